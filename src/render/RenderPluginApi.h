#pragma once
// The seam between zemplo-calc and the plot renderer it loads only for --plot and --svg, so
// that its text paths never load Qt. Both sides are built from these sources in one build;
// nothing but plain data and a C function crosses it (no exception, no Qt type).

#include <cstddef>

extern "C" {

struct ZemploRenderJob {
    int abi;  // ZemploRenderAbi of the caller
    bool faults;  // arithmetic faults on, as in the caller
    bool logScale;
    // The range fields as the plot reads them: level min, level max, freq min, freq max.
    const char16_t* range[4];
    std::size_t rangeLength[4];
    const double* table;  // the element table: Type, H, Fo, Q, Fn columns of 32 slots each
    bool png, svg;        // which documents to draw
    // Receives each document drawn, PNG before SVG, while the call runs.
    void* context;
    void (*deliver)(void* context, bool svg, const char* data, std::size_t size);
    // Out: the kind of the arithmetic fault (ZemploRenderFault), or what failed.
    int faultKind;
    char message[512];
};

// Results of the render function.
enum { ZemploRenderDone = 0, ZemploRenderFault = 1, ZemploRenderFailed = 2 };

using ZemploRenderFunction = int (*)(ZemploRenderJob* job);
}

inline constexpr int ZemploRenderAbi = 1;
inline constexpr const char* ZemploRenderSymbol = "zemplo_render_plot";
inline constexpr const char* ZemploRenderModule = "zemplo-render.so";
