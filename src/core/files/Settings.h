#pragma once
// What the program keeps between runs, in the user's configuration folder or (a copy of
// one's own, not installed) in an INI file beside the executable: the remembered field texts of every circuit, the selected circuit,
// the reverse-movement option and the main window's position.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <string_view>
#include <system_error>

#include "Circuits.h"
#include "ScreenGeometry.h"

namespace zemplo {

// The executable's path with its extension replaced by ".ini" (appended where it has none).
std::filesystem::path IniPathFor(const std::filesystem::path& executable);

// Reads an environment variable: its value in UTF-8, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// What decides where a program keeps its settings.
struct ProgramPlace {
    std::filesystem::path executable;  // empty when it cannot be found
    // The install layout: a folder lib/zemplo beside the program's folder (/usr/bin,
    // /usr/local/bin, ~/.local/bin), whoever runs it.
    bool installed = false;
    // The running user owns the program's folder and may write it, and owns the file beside
    // the program where there is one.
    bool besideIsOwn = false;
};

// The facts of the program at `executable`, taken from the system.
ProgramPlace ProgramPlaceOf(const std::filesystem::path& executable);

// Where the settings file is. Beside the executable (IniPathFor) only for a copy that is not
// installed and whose folder and file are the running user's: a folder unpacked by hand or a
// build keeps its settings with it, and no user ever reads or writes a file another left
// there. Otherwise the per-user file zemplo/zemplo.ini in $XDG_CONFIG_HOME, by default
// ~/.config (Windows: %APPDATA%); relative folders in the environment are ignored, as the XDG
// rules say. Empty (no settings file) when neither place is known.
std::filesystem::path ChooseIniPath(const ProgramPlace& place, const EnvironmentLookup& environment);

// ChooseIniPath for the running program, with the facts taken from the system. Creates the
// folder of the per-user file when that is chosen.
std::filesystem::path ProgramIniPath();

// A window position that was never stored.
inline constexpr int UnsetPosition = 2147483647;

struct StoredSettings {
    bool reverse = false;
    std::array<std::u16string, InputTextCount> inputTexts{};
    int itemIndex = 0;
    int top = UnsetPosition, left = UnsetPosition;
};

// Section, key and default text of InputTexts entry `index` (0..28).
struct InputTextEntry {
    std::u16string_view section, key, defaultText;
};
InputTextEntry InputTextSetting(int index);

// Reads the file at `path`, creating it (just a byte-order mark) when it is missing. Missing
// keys and unreadable numbers take their defaults; `currentReverse` is Reverse's default.
// Nothing when the missing file cannot be created, or `path` is empty (no settings file):
// then nothing is to be applied.
std::optional<StoredSettings> LoadSettingsFile(const std::filesystem::path& path, bool currentReverse);

// Writes every value, keeping whatever else the file holds; the previous file stays whole
// when the write cannot complete. A file without write permission is left as it is, as is a
// file far larger than any the program writes; a symbolic link is saved through to its
// target. An empty path writes nothing. A failure is returned and reported (SetSaveFailureReport).
std::error_code SaveSettingsFile(const std::filesystem::path& path, const StoredSettings& settings);

// Told when a save fails: the file and the reason. Each file's first failure is told, never a
// second one, so that the saves at closing (the main window's, the tool windows') give one
// message. Setting a report (none: nobody is told) starts afresh.
using SaveFailureReport = std::function<void(const std::filesystem::path& path, const std::error_code& reason)>;
void SetSaveFailureReport(SaveFailureReport report);

// The message for a failed save, naming the file and the reason.
std::string SaveFailureText(const std::filesystem::path& path, const std::error_code& reason);

// The section of the tool windows (the windows reached from the main window's menu).
inline constexpr std::u16string_view ToolWindowsSection = u"Windows";

// Where a resizable window was left; unset (and 0 x 0: its own size) until it was shown.
struct WindowPlace {
    int left = UnsetPosition, top = UnsetPosition, width = 0, height = 0;
    bool operator==(const WindowPlace&) const = default;
};

struct ToolWindowSettings {
    WindowPlace phase;   // the phase and delay window, and whether it shows the step plot
    bool phaseStep = false;
    WindowPlace design;  // the design window, and its fields as typed:
    std::u16string designTarget, designQ, designK, designGain, designToleranceR, designToleranceC;
    // The resistors' and the capacitors' series and windows. A file from before they were
    // apart holds one series (DesignSeries), read for both.
    std::u16string designSeriesR = u"E24", designSeriesC = u"E12";
    std::u16string designMinR = u"100", designMaxR = u"1M", designMinC = u"100p", designMaxC = u"10u";
    // The circuit window, and its fields as typed (the GBW empty: ideal op-amps).
    WindowPlace circuit;
    std::u16string circuitSeriesR = u"E24", circuitSeriesC = u"E12";
    std::u16string circuitMinR = u"1k", circuitMaxR = u"1M", circuitMinC = u"1n", circuitMaxC = u"1u";
    std::u16string circuitGbw;
    bool operator==(const ToolWindowSettings&) const = default;
};

// Every field the tool windows keep as typed: the design window's, then the circuit window's.
std::vector<std::u16string*> ToolWindowTexts(ToolWindowSettings& settings);

// Reads the tool windows' section; missing or unreadable values take their defaults. Never
// creates the file (the main window's settings do that).
ToolWindowSettings LoadToolWindowSettings(const std::filesystem::path& path);

// Writes the tool windows' section as SaveSettingsFile writes its own: keeping whatever else
// the file holds, whole or not at all, a failure returned and reported.
std::error_code SaveToolWindowSettings(const std::filesystem::path& path, const ToolWindowSettings& settings);

// The monitor work area of the form where it stands now (nullopt) or at a given top-left.
using WorkAreaAt = std::function<ScreenRect(std::optional<ScreenPoint> topLeft)>;

// A restored position kept on screen: unset centres the form in its monitor's work area;
// otherwise the position is clamped into the work area of the monitor it lands on, left,
// bottom, right, top in that order (too wide: right edges meet; too tall: top edges meet).
ScreenPoint ClampFormPos(int top, int left, int formWidth, int formHeight, const WorkAreaAt& workArea);

}  // namespace zemplo
