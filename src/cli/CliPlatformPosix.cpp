// zemplo-calc's system seam on POSIX systems.
#include "CliPlatform.h"

#include <dlfcn.h>
#include <unistd.h>

namespace zemplo::cli {

std::vector<std::string> PrepareConsole(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

ZemploRenderFunction LoadRenderModule(const std::filesystem::path& path, std::string& error)
{
    // Loaded once and kept: Qt does not unload cleanly.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        error = ::dlerror();
        return nullptr;
    }
    if (void* entry = ::dlsym(module, ZemploRenderSymbol))
        return reinterpret_cast<ZemploRenderFunction>(entry);
    error = path.string() + " has no " + ZemploRenderSymbol;
    return nullptr;
}

}  // namespace zemplo::cli
