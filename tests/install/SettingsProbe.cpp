// Stands in for the window in the settings test of installed and unpacked copies: takes the
// running program's settings file as the window does (ProgramIniPath), reads it and, given a
// number, saves it as ItemIndex with the main window's and the tool windows' saves, as at
// closing. Prints the file's path and the ItemIndex it read; a failed save is told on
// standard error as the window tells it, and ends with status 1.
// Usage: settings_probe [ITEM_INDEX]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform.h"
#include "Settings.h"

int main(int argc, char** argv)
{
    using namespace zemplo;
    SetSaveFailureReport([](const std::filesystem::path& path, const std::error_code& reason) {
        std::fprintf(stderr, "%s\n", SaveFailureText(path, reason).c_str());
    });
    const std::filesystem::path path = ProgramIniPath();
    std::optional<StoredSettings> settings = LoadSettingsFile(path, false);
    std::printf("%s\n%s\n", PathToUtf8(path).c_str(), settings ? std::to_string(settings->itemIndex).c_str() : "-");
    if (argc < 2)
        return 0;
    StoredSettings saved = settings.value_or(StoredSettings{});
    saved.itemIndex = std::atoi(argv[1]);
    const bool failed = bool(SaveSettingsFile(path, saved));
    SaveToolWindowSettings(path, LoadToolWindowSettings(path));
    return failed ? 1 : 0;
}
