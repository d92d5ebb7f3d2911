#pragma once
// What the program keeps between runs, in an INI file beside the executable or in the user's
// configuration folder: the remembered field texts of every circuit, the selected circuit,
// the reverse-movement option and the main window's position.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Circuits.h"
#include "ScreenGeometry.h"

namespace zemplo {

// The executable's path with its extension replaced by ".ini" (appended where it has none).
std::filesystem::path IniPathFor(const std::filesystem::path& executable);

// Reads an environment variable: its value in UTF-8, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Where the settings file is. Beside the executable (IniPathFor) when that file exists or
// its folder is writable: a copy unpacked into a folder of one's own keeps its settings with
// it. Otherwise (installed where its user may not write, as in /usr/bin) the per-user file
// zemplo/zemplo.ini in $XDG_CONFIG_HOME, by default ~/.config (Windows: %APPDATA%); relative
// folders in the environment are ignored, as the XDG rules say. Empty (no settings file) when
// neither place is known. An empty `executable` (not found) has no file beside it.
std::filesystem::path ChooseIniPath(const std::filesystem::path& executable, bool besideExists,
                                    bool folderWritable, const EnvironmentLookup& environment);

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

// Writes every value, keeping whatever else the file holds. Fails silently; the previous
// file stays whole when the write cannot complete. A file without write permission is left
// as it is, as is a file far larger than any the program writes; a symbolic link is saved
// through to its target. An empty path writes nothing.
void SaveSettingsFile(const std::filesystem::path& path, const StoredSettings& settings);

// The section of the tool windows (the windows reached from the main window's menu).
inline constexpr std::u16string_view ToolWindowsSection = u"Windows";

// Where a resizable window was left; unset (and 0 x 0: its own size) until it was shown.
struct WindowPlace {
    int left = UnsetPosition, top = UnsetPosition, width = 0, height = 0;
    bool operator==(const WindowPlace&) const = default;
};

struct ToolWindowSettings {
    WindowPlace phase;   // the phase and delay window
    WindowPlace design;  // the design window, and its fields as typed:
    std::u16string designTarget, designQ, designK, designToleranceR, designToleranceC;
    std::u16string designSeries = u"E24";
    bool operator==(const ToolWindowSettings&) const = default;
};

// Reads the tool windows' section; missing or unreadable values take their defaults. Never
// creates the file (the main window's settings do that).
ToolWindowSettings LoadToolWindowSettings(const std::filesystem::path& path);

// Writes the tool windows' section as SaveSettingsFile writes its own: keeping whatever else
// the file holds, whole or not at all, silently.
void SaveToolWindowSettings(const std::filesystem::path& path, const ToolWindowSettings& settings);

// The monitor work area of the form where it stands now (nullopt) or at a given top-left.
using WorkAreaAt = std::function<ScreenRect(std::optional<ScreenPoint> topLeft)>;

// A restored position kept on screen: unset centres the form in its monitor's work area;
// otherwise the position is clamped into the work area of the monitor it lands on, left,
// bottom, right, top in that order (too wide: right edges meet; too tall: top edges meet).
ScreenPoint ClampFormPos(int top, int left, int formWidth, int formHeight, const WorkAreaAt& workArea);

}  // namespace zemplo
