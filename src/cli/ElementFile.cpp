#include "ElementFile.h"

#include "ElementTable.h"
#include "TextLines.h"

namespace zemplo::cli {

std::vector<CascadeElement> ReadElementFile(const std::string& path)
{
    TextLines file(path);
    CascadeReader reader;
    std::string line;
    while (file.Next(line))
        if (const CascadeProblem problem = reader.ReadLine(line))
            file.Fail(CascadeProblemText(problem));
    if (const CascadeProblem problem = reader.Finish())
        file.FailFile(CascadeProblemText(problem));
    return reader.Content().elements;
}

void LoadElementTable(const std::vector<CascadeElement>& elements)
{
    // Only the elements: the level table does not depend on the requirements.
    ElementTable = CascadeTable({elements, {}});
}

}  // namespace zemplo::cli
