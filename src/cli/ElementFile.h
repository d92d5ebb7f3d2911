#pragma once
// The cascade file of --elements (the format is the core's, see CascadeFile.h): read from a
// file or standard input, line by line.

#include <string>
#include <vector>

#include "CascadeFile.h"

namespace zemplo::cli {

// An element as a line of the file gives it.
using ElementLine = CascadeElement;

// Reads FILE ("-" for standard input). Bad lines, no element or more than MaxElements
// throw InputError naming the file and the line.
std::vector<ElementLine> ReadElementFile(const std::string& path);

// Makes the elements the element table: the count in the header, elements from slot 2.
void LoadElementTable(const std::vector<ElementLine>& elements);

}  // namespace zemplo::cli
