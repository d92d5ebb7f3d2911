#include "PlotFiles.h"

#include <array>
#include <cstring>
#include <new>
#include <stdexcept>

#include "CliPlatform.h"
#include "ElementTable.h"
#include "Exit.h"
#include "FpFault.h"
#include "Platform.h"
#include "ProgramPath.h"
#include "RenderPluginApi.h"
#include "TextFile.h"
#include "Text.h"

namespace zemplo::cli {

namespace {

// The path's bytes as given (a file name need not be valid UTF-8). Written beside the
// target and renamed over it: a failed write leaves the previous file as it was.
void WriteFile(const std::string& path, const std::string& content)
{
    if (const std::error_code error = WriteFileAtomically(PathFromUtf8(path), content))
        throw OutputError("cannot write " + Quoted(path) + ": " + error.message());
}

// The renderer beside the program (a build) or in the installed module folder (an installed
// copy: ../lib/zemplo from bin). When neither loads, the message names both folders, so that
// a user can see which file is missing.
ZemploRenderFunction LoadRenderer()
{
#if defined(ZEMPLO_WITHOUT_RENDERER)
    throw RendererMissing(std::string("this zemplo-calc was built without Qt: pictures need the Qt build "
                                      "and its plot renderer ") + ZemploRenderModule);
#else
    const std::filesystem::path folder = ExecutablePath().parent_path();
    if (folder.empty())
        throw RendererMissing(std::string("cannot load the plot renderer ") + ZemploRenderModule +
                              ": the program's own folder is unknown");
    const std::filesystem::path folders[] = {folder, (folder / ZEMPLO_RENDER_DIR_FROM_BIN).lexically_normal()};
    std::string reasons;
    for (const std::filesystem::path& place : folders) {
        const std::filesystem::path candidate = place / ZemploRenderModule;
        std::error_code error;
        if (!std::filesystem::exists(candidate, error))
            continue;
        std::string reason;
        if (const ZemploRenderFunction render = LoadRenderModule(candidate, reason))
            return render;
        reasons += "; " + reason;
    }
    throw RendererMissing(std::string("cannot load the plot renderer ") + ZemploRenderModule + ": looked in " +
                          Quoted(PathToUtf8(folders[1])) + " and " + Quoted(PathToUtf8(folders[0])) + reasons);
#endif
}

struct Documents {
    std::string png, svg;
    bool outOfMemory = false;
};

// Called from inside the module: no exception may cross back into it.
void Receive(void* context, bool svg, const char* data, std::size_t size) noexcept
{
    auto& documents = *static_cast<Documents*>(context);
    try {
        (svg ? documents.svg : documents.png).assign(data, size);
    } catch (const std::bad_alloc&) {
        documents.outOfMemory = true;
    }
}

}  // namespace

void WritePlotFiles(const std::optional<std::string>& pngPath, const std::optional<std::string>& svgPath,
                    const PlotRangeTexts& ranges)
{
    if (!pngPath && !svgPath)
        return;
    const ZemploRenderFunction render = LoadRenderer();

    std::array<double, 5 * SlotCount> table;
    auto slot = table.begin();
    for (const SlotColumn* column : {&ElementTable.Type, &ElementTable.H, &ElementTable.Fo, &ElementTable.Q,
                                     &ElementTable.Fn})
        slot = std::copy(column->begin(), column->end(), slot);

    Documents documents;
    ZemploRenderJob job{};
    job.abi = ZemploRenderAbi;
    job.faults = ArithmeticFaultsOn();
    job.logScale = ranges.logScale;
    const std::u16string_view texts[] = {ranges.levelMin, ranges.levelMax, ranges.freqMin, ranges.freqMax};
    for (int i = 0; i < 4; ++i) {
        job.range[i] = texts[i].data();
        job.rangeLength[i] = texts[i].size();
    }
    job.table = table.data();
    job.png = pngPath.has_value();
    job.svg = svgPath.has_value();
    job.context = &documents;
    job.deliver = Receive;

    switch (render(&job)) {
    case ZemploRenderDone:
        break;
    case ZemploRenderFault:
        throw ArithmeticFault(static_cast<FaultKind>(job.faultKind));
    default:
        throw std::runtime_error(job.message);
    }
    if (documents.outOfMemory)
        throw std::bad_alloc();
    if (pngPath)
        WriteFile(*pngPath, documents.png);
    if (svgPath)
        WriteFile(*svgPath, documents.svg);
}

}  // namespace zemplo::cli
