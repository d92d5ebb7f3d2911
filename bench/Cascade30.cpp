/*
 * Supplies the benchmarks' shared inputs: the element list and the sweep frequencies are built on
 * first use and kept in function-local statics, while the global element table is refilled on each
 * load.
 */
#include "Cascade30.h"

#include <cstdlib>

#include "ElementTable.h"
#include "Notation.h"
#include "PlotMath.h"

namespace zemplo::bench {

const std::vector<CascadeElement>& Cascade30()
{
    static const std::vector<CascadeElement> elements = [] {
        // Read on the first call only, so a later change has no effect; a variable set to empty
        // still replaces the built-in path.
        const char* path = std::getenv("ZEMPLO_CASCADE30");
        return cli::ReadElementFile(path ? path : ZEMPLO_CASCADE30);
    }();
    return elements;
}

void LoadCascade30()
{
    cli::LoadElementTable(Cascade30());
    // Must follow the load, as the derived tables come from the elements just stored.
    PrepareDerivedTables();
}

const std::vector<double>& Cascade30Columns()
{
    static const std::vector<double> columns = [] {
        const PlotRangeTexts& r = Cascade30Ranges;
        const PlotMapping map(ParseValue(r.freqMin), ParseValue(r.freqMax), ParseValue(r.levelMin),
                              ParseValue(r.levelMax), PlotLayout::PlotWidth(PlotLayout::ImageWidth),
                              PlotLayout::PlotHeight(PlotLayout::ImageHeight), r.logScale);
        std::vector<double> f;
        // Both edges are included: a plot width of 427 gives 428 frequencies.
        for (int i = 0; i <= map.PlotWidth(); ++i)
            f.push_back(map.ToFreq(i));
        return f;
    }();
    return columns;
}

SynthesisRequirements EllipticBandPass30()
{
    SynthesisRequirements r;
    r.type = FilterType::BandPass;
    r.approximation = Approximation::Elliptic;
    r.ap = 0.0001;
    r.as = 120.0;
    r.ws = 2.0;
    r.frequency = 10e3;
    r.bandwidth = 100e3;
    r.order = 30;
    return r;
}

}  // namespace zemplo::bench
