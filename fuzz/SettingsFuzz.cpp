// The settings file: random bytes as the file found at start-up, then values of any
// characters (line breaks, NULs, lone surrogates included) saved over it, the main window's
// and the tool windows' sections each by its own writer. What must hold: the file loads
// whatever it holds, every value saved reads back unchanged but for the line breaks the
// writer leaves out, neither writer disturbs the other's section, and saving the same values
// again writes the same bytes.
#include <algorithm>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "Settings.h"
#include "TextFile.h"

namespace zemplo::fuzz {
namespace {

std::u16string ConsumeText(FuzzedDataProvider& in)
{
    const std::string bytes = in.ConsumeRandomLengthString(64);
    return in.ConsumeBool() ? Utf8ToUtf16(bytes) : RawUtf16(bytes);
}

int ConsumePosition(FuzzedDataProvider& in, int loaded)
{
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: return loaded;
    case 1: return in.ConsumeIntegralInRange(-3000, 3000);
    default: return in.ConsumeIntegral<int>();
    }
}

void PrintText(const char* name, const std::u16string& text)
{
    std::fprintf(stderr, "%s:", name);
    for (char16_t c : text)
        std::fprintf(stderr, " %04X", unsigned(c));
    std::fprintf(stderr, "\n");
}

// A value as the file keeps it: a line break would end its line, so the writer leaves them out.
std::u16string AsKept(std::u16string text)
{
    std::erase(text, u'\r');
    std::erase(text, u'\n');
    return text;
}

// Every key of `read` as `written`; a difference names the key.
void CheckSame(const StoredSettings& written, const StoredSettings& read)
{
    for (int i = 0; i < InputTextCount; ++i) {
        const std::u16string kept = AsKept(written.inputTexts[i]);
        if (kept == read.inputTexts[i])
            continue;
        const InputTextEntry entry = InputTextSetting(i);
        std::fprintf(stderr, "[%s] %s does not read back\n", Utf16ToUtf8(entry.section).c_str(),
                     Utf16ToUtf8(entry.key).c_str());
        PrintText("written", written.inputTexts[i]);
        PrintText("read", read.inputTexts[i]);
        FUZZ_CHECK(kept == read.inputTexts[i]);
    }
    FUZZ_CHECK(written.reverse == read.reverse);
    FUZZ_CHECK(written.itemIndex == read.itemIndex);
    FUZZ_CHECK(written.top == read.top);
    FUZZ_CHECK(written.left == read.left);
}

WindowPlace ConsumePlace(FuzzedDataProvider& in, const WindowPlace& loaded)
{
    WindowPlace place = loaded;
    if (in.ConsumeBool()) {
        place.left = ConsumePosition(in, loaded.left);
        place.top = ConsumePosition(in, loaded.top);
        // Sizes as a window has them: none (never shown) or its own.
        place.width = in.ConsumeIntegralInRange(0, 1 << 16);
        place.height = in.ConsumeIntegralInRange(0, 1 << 16);
    }
    return place;
}

// What the tool windows hold when the program closes: some fields as loaded, others typed.
ToolWindowSettings ChangedTools(FuzzedDataProvider& in, ToolWindowSettings tools)
{
    tools.phase = ConsumePlace(in, tools.phase);
    tools.design = ConsumePlace(in, tools.design);
    tools.circuit = ConsumePlace(in, tools.circuit);
    if (in.ConsumeBool())
        tools.phaseStep = !tools.phaseStep;
    for (std::u16string* text : ToolWindowTexts(tools))
        if (in.ConsumeBool())
            *text = ConsumeText(in);
    return tools;
}

// The tool windows' values as the file keeps them.
ToolWindowSettings ToolsAsKept(ToolWindowSettings tools)
{
    for (std::u16string* text : ToolWindowTexts(tools))
        *text = AsKept(*text);
    return tools;
}

}  // namespace
}  // namespace zemplo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zemplo;
    using namespace zemplo::fuzz;
    static const ScratchFolder folder;
    const std::filesystem::path path = folder.File("zemplo.ini");
    // The last byte says how many bytes before it are choices (values typed anew, positions);
    // the bytes ahead of those are the file as found.
    if (size == 0)
        return 0;
    const std::size_t choices = std::min<std::size_t>(data[size - 1], size - 1);
    const std::size_t fileSize = size - 1 - choices;
    WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), fileSize));
    FuzzedDataProvider in(data + fileSize, choices);

    const bool currentReverse = in.ConsumeBool();
    const std::optional<StoredSettings> loaded = LoadSettingsFile(path, currentReverse);
    FUZZ_CHECK(loaded.has_value());
    const ToolWindowSettings tools = ChangedTools(in, LoadToolWindowSettings(path));

    // What the window holds when it closes: some values as loaded, others typed anew.
    StoredSettings settings = *loaded;
    if (in.ConsumeBool())
        settings.reverse = !settings.reverse;
    for (std::u16string& text : settings.inputTexts)
        if (in.ConsumeBool())
            text = ConsumeText(in);
    settings.itemIndex = ConsumePosition(in, settings.itemIndex);
    settings.top = ConsumePosition(in, settings.top);
    settings.left = ConsumePosition(in, settings.left);

    // As the program closes: the main window's section, then the tool windows'.
    SaveSettingsFile(path, settings);
    FUZZ_CHECK(!SaveToolWindowSettings(path, tools));
    const std::string firstSave = ReadBytes(path);
    const std::optional<StoredSettings> reread = LoadSettingsFile(path, !currentReverse);
    FUZZ_CHECK(reread.has_value());
    CheckSame(settings, *reread);
    FUZZ_CHECK(LoadToolWindowSettings(path) == ToolsAsKept(tools));

    SaveSettingsFile(path, settings);
    FUZZ_CHECK(!SaveToolWindowSettings(path, tools));
    FUZZ_CHECK(ReadBytes(path) == firstSave);
    return 0;
}
