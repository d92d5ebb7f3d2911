/*
 * Decides where the settings file lives, loads and saves the main window's and the tool windows'
 * values in it, and fits a window position into a work area. Loading parses the file and gives
 * each missing value its default. Saving parses the file afresh, replaces the caller's own keys
 * and writes the whole text, so the two groups of settings can share one file. An empty path
 * stands for having no settings file: nothing is read, and a save reports no error. The failure
 * callback and the list of files already told of are shared by all saves.
 */
#include "Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

#include "IniFile.h"
#include "Platform.h"
#include "ProgramPath.h"
#include "TextFile.h"

namespace zemplo {

namespace {

constexpr std::u16string_view OptionSection = u"Option";

// The program writes about 1 KB. A file of megabytes is not one it wrote: its start is read
// for the values there, and it is never rewritten (reading all of it would stall start-up,
// and a save would have to parse it all to keep it).
constexpr std::uintmax_t SettingsSizeLimit = 4 << 20;

// A size that cannot be found counts as not oversized, so a file that does not exist yet can still
// be saved. Exactly 4 MiB (4194304 bytes) is still accepted.
bool Oversized(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size > SettingsSizeLimit;
}

// A decimal integer, blanks around it allowed; anything else is unreadable.
std::optional<int> ParseInteger(std::u16string_view text)
{
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    // The length is tested after trimming, so blanks around the number do not count. The test for
    // empty text also makes it valid to look at the first character below.
    if (text.empty() || text.size() > 32)
        return std::nullopt;
    std::string ascii;
    for (char16_t c : text) {
        if (c > 0x7F)
            return std::nullopt;
        ascii.push_back(char(c));
    }
    const char* first = ascii.data();
    // from_chars accepts a minus sign but no plus, so a plus is stepped over: "+5" reads as 5. A
    // plus alone leaves nothing to read and is refused.
    if (*first == '+')
        ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, ascii.data() + ascii.size(), value);
    // The number must reach the end of the text: "12px" stops early and is unreadable, as is a
    // number too large for int.
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

int ReadInteger(const IniFile& ini, std::u16string_view key, int fallback)
{
    const auto text = ini.Read(OptionSection, key);
    // A missing key and an unreadable number both end in the fallback.
    return text ? ParseInteger(*text).value_or(fallback) : fallback;
}

std::u16string IntegerText(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    // Digits and a minus sign are ASCII, so widening each char gives the right UTF-16.
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::filesystem::path IniPathFor(const std::filesystem::path& executable)
{
    std::filesystem::path path = executable;
    // An extension is replaced and a missing one added: zemplo.exe and zemplo both give
    // zemplo.ini.
    path.replace_extension(".ini");
    return path;
}

ProgramPlace ProgramPlaceOf(const std::filesystem::path& executable)
{
    ProgramPlace place;
    place.executable = executable;
    if (executable.empty())
        return place;
    const std::filesystem::path folder = executable.parent_path();
    std::error_code error;
    // For <prefix>/bin/zemplo this looks for the folder <prefix>/lib/zemplo. A failed lookup
    // counts as not installed.
    place.installed = std::filesystem::is_directory(folder.parent_path() / "lib" / "zemplo", error);
    const std::filesystem::path beside = IniPathFor(executable);
    // symlink_status looks at a link itself, so even a link whose target is missing counts as
    // existing and has to pass the ownership test below.
    const bool besideExists = std::filesystem::exists(std::filesystem::symlink_status(beside, error));
    // A settings file that does not exist yet needs no owner; the folder's owner and write
    // permission decide alone.
    place.besideIsOwn = OwnedByUser(folder) && FolderWritable(folder) && (!besideExists || OwnedByUser(beside));
    return place;
}

std::filesystem::path ChooseIniPath(const ProgramPlace& place, const EnvironmentLookup& environment)
{
    // The file beside the program is chosen only for a copy that is not installed and whose place
    // belongs to the user. Otherwise the user's configuration folder is looked up.
    if (!place.executable.empty() && !place.installed && place.besideIsOwn)
        return IniPathFor(place.executable);
    const auto folder = [&](const char* name) -> std::filesystem::path {
        const std::optional<std::string> value = environment(name);
        std::filesystem::path path = value ? PathFromUtf8(*value) : std::filesystem::path();
        // A relative value is treated as unset, since it would mean a different folder for each
        // working folder.
        return path.is_absolute() ? path : std::filesystem::path();
    };
    std::filesystem::path config = folder("XDG_CONFIG_HOME");
#if defined(_WIN32)
    if (config.empty())
        config = folder("APPDATA");
#endif
    if (config.empty()) {
        const std::filesystem::path home = folder("HOME");
        // With no usable variable left, the empty path tells the callers to do without a settings
        // file.
        if (home.empty())
            return {};
        config = home / ".config";
    }
    // With HOME=/home/u and the earlier variables unset, this gives
    // /home/u/.config/zemplo/zemplo.ini.
    return config / "zemplo" / "zemplo.ini";
}

std::filesystem::path ProgramIniPath()
{
    const std::filesystem::path executable = ExecutablePath();
    const std::filesystem::path path = ChooseIniPath(ProgramPlaceOf(executable), EnvironmentValue);
    std::error_code error;
    // The program's own folder exists already; only a path in the configuration folder may need
    // its folders made.
    if (!path.empty() && path != IniPathFor(executable))
        std::filesystem::create_directories(path.parent_path(), error);  // a failure shows when the file is read
    return path;
}

namespace {

SaveFailureReport saveFailureReport;
std::vector<std::filesystem::path> failedSaves;  // the files whose failure was told

std::error_code Reported(const std::filesystem::path& path, std::error_code error)
{
    // Each file is told of once, though the error is returned every time. The path is noted before
    // the callback runs, so a save of the same file from within the callback does not report
    // again. Without a callback nothing is noted.
    if (error && saveFailureReport && std::find(failedSaves.begin(), failedSaves.end(), path) == failedSaves.end()) {
        failedSaves.push_back(path);
        saveFailureReport(path, error);
    }
    return error;
}

// Saves the section(s) `write` puts into the file at `path`, keeping the rest of it.
template <class Write>
std::error_code SaveInto(const std::filesystem::path& path, Write&& write)
{
    // No settings file is a valid state, not a failure, so there is nothing to tell.
    if (path.empty())
        return {};
    if (Oversized(path))
        return Reported(path, std::make_error_code(std::errc::file_too_large));
    try {
        // The file is read again at each save, so keys that `write` does not touch keep what the
        // file holds now. One that does not exist yet starts as empty text.
        IniFile ini = IniFile::Parse(ReadTextFile(path).value_or(u""));
        write(ini);
        return Reported(path, WriteTextFileAtomically(path, ini.Text()));
    } catch (...) {
        // Settings are a convenience: a failed save must never stop the program closing.
        return Reported(path, std::make_error_code(std::errc::not_enough_memory));
    }
}

}  // namespace

void SetSaveFailureReport(SaveFailureReport report)
{
    saveFailureReport = std::move(report);
    // Files told of to the earlier callback may be reported again to the new one.
    failedSaves.clear();
}

std::string SaveFailureText(const std::filesystem::path& path, const std::error_code& reason)
{
    return "設定を保存できませんでした。\n" + PathToUtf8(path) + "\n" + reason.message();
}

InputTextEntry InputTextSetting(int index)
{
    for (const CircuitInfo& circuit : Circuits) {
        // The input texts are numbered in one run through the circuits. For a circuit whose run
        // starts at 4 and holds 3 texts, index 5 gives i = 1.
        const int i = index - circuit.firstInputText;
        if (i >= 0 && i < circuit.inputTextCount) {
            const Field field = circuit.remembered[i];
            // Entry's result is used without a test, so each remembered field must have an entry
            // in its circuit.
            return {circuit.section, FieldSettingsKey(field), circuit.Entry(field)->defaultText};
        }
    }
    // An index that belongs to no circuit gives an empty entry.
    return {};
}

std::optional<StoredSettings> LoadSettingsFile(const std::filesystem::path& path, bool currentReverse)
{
    if (path.empty())
        return std::nullopt;  // no settings file: never one in the working folder
    std::error_code error;
    // The first start creates the file, so a place that cannot be written shows here already: the
    // caller then gets no settings at all.
    if (!std::filesystem::exists(path, error) && !CreateEmptyTextFile(path))
        return std::nullopt;
    // An unreadable file reads as an empty one: every value takes its default.
    const IniFile ini = IniFile::Parse(ReadTextFile(path, SettingsSizeLimit).value_or(u""));

    StoredSettings settings;
    // The caller's present state is the default here; any number but 0 means true.
    settings.reverse = ReadInteger(ini, u"Reverse", currentReverse ? 1 : 0) != 0;
    for (int i = 0; i < InputTextCount; ++i) {
        const InputTextEntry entry = InputTextSetting(i);
        settings.inputTexts[i] = ini.Read(entry.section, entry.key).value_or(std::u16string(entry.defaultText));
    }
    settings.itemIndex = ReadInteger(ini, u"ItemIndex", 0);
    // UnsetPosition makes ClampFormPos centre the window.
    settings.top = ReadInteger(ini, u"MainTop", UnsetPosition);
    settings.left = ReadInteger(ini, u"MainLeft", UnsetPosition);
    return settings;
}

std::error_code SaveSettingsFile(const std::filesystem::path& path, const StoredSettings& settings)
{
    return SaveInto(path, [&](IniFile& ini) {
        ini.Write(OptionSection, u"Reverse", settings.reverse ? u"1" : u"0");
        for (int i = 0; i < InputTextCount; ++i) {
            // The same lookup as in LoadSettingsFile, so a text is written under the section and
            // key it is read from.
            const InputTextEntry entry = InputTextSetting(i);
            ini.Write(entry.section, entry.key, settings.inputTexts[i]);
        }
        ini.Write(OptionSection, u"ItemIndex", IntegerText(settings.itemIndex));
        ini.Write(OptionSection, u"MainTop", IntegerText(settings.top));
        ini.Write(OptionSection, u"MainLeft", IntegerText(settings.left));
    });
}

namespace {

// The keys of one window's place: "<Window>Left", "<Window>Top", ...
struct PlaceKeys {
    std::u16string left, top, width, height;
};

PlaceKeys KeysOf(std::u16string_view window)
{
    const std::u16string name(window);
    return {name + u"Left", name + u"Top", name + u"Width", name + u"Height"};
}

int ReadToolInteger(const IniFile& ini, std::u16string_view key, int fallback)
{
    const auto text = ini.Read(ToolWindowsSection, key);
    return text ? ParseInteger(*text).value_or(fallback) : fallback;
}

WindowPlace ReadPlace(const IniFile& ini, std::u16string_view window)
{
    const PlaceKeys keys = KeysOf(window);
    WindowPlace place;
    place.left = ReadToolInteger(ini, keys.left, UnsetPosition);
    place.top = ReadToolInteger(ini, keys.top, UnsetPosition);
    // A negative size reads as 0, just like a missing or unreadable one.
    place.width = std::max(0, ReadToolInteger(ini, keys.width, 0));
    place.height = std::max(0, ReadToolInteger(ini, keys.height, 0));
    return place;
}

void WritePlace(IniFile& ini, std::u16string_view window, const WindowPlace& place)
{
    const PlaceKeys keys = KeysOf(window);
    ini.Write(ToolWindowsSection, keys.left, IntegerText(place.left));
    ini.Write(ToolWindowsSection, keys.top, IntegerText(place.top));
    ini.Write(ToolWindowsSection, keys.width, IntegerText(place.width));
    ini.Write(ToolWindowsSection, keys.height, IntegerText(place.height));
}

// The design window's fields by key.
std::array<std::pair<std::u16string_view, std::u16string*>, 12> DesignTexts(ToolWindowSettings& settings)
{
    // The pointers lead into `settings`, which must outlive them. Loading, saving and
    // ToolWindowTexts share this table, so a new field needs its row here and a larger array size
    // to take part in all three.
    return {{{u"DesignTarget", &settings.designTarget},
             {u"DesignQ", &settings.designQ},
             {u"DesignK", &settings.designK},
             {u"DesignGain", &settings.designGain},
             {u"DesignToleranceR", &settings.designToleranceR},
             {u"DesignToleranceC", &settings.designToleranceC},
             {u"DesignSeriesR", &settings.designSeriesR},
             {u"DesignSeriesC", &settings.designSeriesC},
             {u"DesignMinR", &settings.designMinR},
             {u"DesignMaxR", &settings.designMaxR},
             {u"DesignMinC", &settings.designMinC},
             {u"DesignMaxC", &settings.designMaxC}}};
}

// The circuit window's fields by key.
std::array<std::pair<std::u16string_view, std::u16string*>, 7> CircuitTexts(ToolWindowSettings& settings)
{
    // As with the design fields, the pointers are good only while `settings` lives.
    return {{{u"CircuitSeriesR", &settings.circuitSeriesR},
             {u"CircuitSeriesC", &settings.circuitSeriesC},
             {u"CircuitMinR", &settings.circuitMinR},
             {u"CircuitMaxR", &settings.circuitMaxR},
             {u"CircuitMinC", &settings.circuitMinC},
             {u"CircuitMaxC", &settings.circuitMaxC},
             {u"CircuitGbw", &settings.circuitGbw}}};
}

constexpr std::u16string_view PhaseStepKey = u"PhaseStep";

// The one series both kinds of part came from before they had their own.
constexpr std::u16string_view OldDesignSeries = u"DesignSeries";

}  // namespace

std::vector<std::u16string*> ToolWindowTexts(ToolWindowSettings& settings)
{
    // The design window's 12 texts come first, then the circuit window's 7, each as a pointer
    // through which the caller can change the field.
    std::vector<std::u16string*> texts;
    for (const auto& [key, text] : DesignTexts(settings))
        texts.push_back(text);
    for (const auto& [key, text] : CircuitTexts(settings))
        texts.push_back(text);
    return texts;
}

ToolWindowSettings LoadToolWindowSettings(const std::filesystem::path& path)
{
    ToolWindowSettings settings;
    if (path.empty())
        return settings;
    const IniFile ini = IniFile::Parse(ReadTextFile(path, SettingsSizeLimit).value_or(u""));
    settings.phase = ReadPlace(ini, u"Phase");
    settings.phaseStep = ReadToolInteger(ini, PhaseStepKey, 0) != 0;
    settings.design = ReadPlace(ini, u"Design");
    // The old key must be read before the separate ones, which then override it. With
    // DesignSeries=E24 and DesignSeriesR=E96, R gets E96 and C keeps E24.
    if (const auto both = ini.Read(ToolWindowsSection, OldDesignSeries))
        settings.designSeriesR = settings.designSeriesC = *both;
    for (auto [key, text] : DesignTexts(settings))
        *text = ini.Read(ToolWindowsSection, key).value_or(*text);
    settings.circuit = ReadPlace(ini, u"Circuit");
    // A missing key leaves the text the field already has, which is its default.
    for (auto [key, text] : CircuitTexts(settings))
        *text = ini.Read(ToolWindowsSection, key).value_or(*text);
    return settings;
}

std::error_code SaveToolWindowSettings(const std::filesystem::path& path, const ToolWindowSettings& settings)
{
    return SaveInto(path, [&](IniFile& ini) {
        WritePlace(ini, u"Phase", settings.phase);
        ini.Write(ToolWindowsSection, PhaseStepKey, IntegerText(settings.phaseStep ? 1 : 0));
        WritePlace(ini, u"Design", settings.design);
        // The key tables need a changeable object, so they work on a copy; it lives until both
        // loops are done with its pointers.
        ToolWindowSettings texts = settings;
        for (const auto& [key, text] : DesignTexts(texts))
            ini.Write(ToolWindowsSection, key, *text);
        WritePlace(ini, u"Circuit", settings.circuit);
        for (const auto& [key, text] : CircuitTexts(texts))
            ini.Write(ToolWindowsSection, key, *text);
    });
}

ScreenPoint ClampFormPos(int top, int left, int formWidth, int formHeight, const WorkAreaAt& workArea)
{
    ScreenRect area;
    // One unset coordinate is enough to centre the window in both directions; the other saved
    // value is then ignored.
    if (top == UnsetPosition || left == UnsetPosition) {
        area = workArea(std::nullopt);
        // In an area from 0 to 1040, a form 600 high gets top 220.
        top = area.top + (area.Height() - formHeight) / 2;
        left = area.left + (area.Width() - formWidth) / 2;
    } else {
        area = workArea(ScreenPoint{left, top});
    }
    // The order decides what a form larger than the area does, as the later test wins. In an area
    // 800 by 600, a form 1000 by 700 ends at left -200, its right edge in view, and at top 0, its
    // upper edge in view.
    if (left < area.left)
        left = area.left;
    if (top > area.bottom - formHeight)
        top = area.bottom - formHeight;
    if (left > area.right - formWidth)
        left = area.right - formWidth;
    if (top < area.top)
        top = area.top;
    // The point takes left first, while the parameters have top first.
    return {left, top};
}

}  // namespace zemplo
