// zemplo-calc's system seam on Windows.
#include "CliPlatform.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "Platform.h"
#include "TextFile.h"

namespace zemplo::cli {

bool StandardErrorIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }

std::vector<std::string> PrepareConsole(int, char**)
{
    // The C runtime's text mode would turn "\n" into "\r\n" on output and end input at a
    // Ctrl-Z.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // Messages are UTF-8 (the Japanese ones too); a console shows them as such.
    ::SetConsoleOutputCP(CP_UTF8);

    // argv holds the arguments in the ANSI code page, which cannot carry every file name.
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return args;
    for (int i = 1; i < count; ++i) {
        const std::wstring_view arg(wide[i]);
        args.push_back(Utf16ToUtf8(std::u16string(arg.begin(), arg.end())));
    }
    ::LocalFree(wide);
    return args;
}

ZemploRenderFunction LoadRenderModule(const std::filesystem::path& path, std::string& error)
{
    // Loaded once and kept: Qt does not unload cleanly.
    const HMODULE module = ::LoadLibraryW(path.c_str());
    if (!module) {
        error = PathToUtf8(path) + ": " + std::system_category().message(int(::GetLastError()));
        return nullptr;
    }
    if (const FARPROC entry = ::GetProcAddress(module, ZemploRenderSymbol))
        return reinterpret_cast<ZemploRenderFunction>(reinterpret_cast<void*>(entry));
    error = PathToUtf8(path) + " has no " + ZemploRenderSymbol;
    return nullptr;
}

}  // namespace zemplo::cli
