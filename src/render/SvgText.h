#pragma once
// Texts of SVG documents, shared by the plot's and the charts' SVG canvases.

#include <cstdio>
#include <string>
#include <string_view>

#include "Canvas.h"

namespace zemplo::render {

// "#rrggbb".
inline std::string SvgColor(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Text as XML character data or an attribute value.
inline std::string SvgEscaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // XML 1.0 takes no control characters but tab, line feed and return.
            out += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') ? '?' : c;
        }
    }
    return out;
}

}  // namespace zemplo::render
