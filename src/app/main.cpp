// Zemplo: the RC filter calculator. Of the command line it reads only --version and --help,
// which print and end before any window opens; the rest is Qt's (-platform, -style, ...).
#include <cstdio>
#include <string>
#include <string_view>

#include "Application.h"
#include "Version.h"

namespace {

constexpr std::string_view HelpText =
    "usage: zemplo [--help | --version]\n"
    "\n"
    "Opens Zemplo's window: seven RC filter circuits computed from their component values,\n"
    "their amplitude response plotted. The calculator for scripts is zemplo-calc.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "Settings: $XDG_CONFIG_HOME/zemplo/zemplo.ini (~/.config/zemplo/zemplo.ini), or zemplo.ini\n"
    "beside a copy that is not installed, in a folder of its user's own.\n";

bool Print(std::string_view text) { return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0; }

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version")
            return Print("zemplo " + zemplo::VersionText() + "\n") ? 0 : 1;
        if (arg == "--help" || arg == "-h")
            return Print(HelpText) ? 0 : 1;
    }
    return zemplo::ui::RunProgram(argc, argv);
}
