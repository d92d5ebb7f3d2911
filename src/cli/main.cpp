// zemplo-calc: the Zemplo calculator for scripts and batch work.
#include <string>
#include <vector>

#include "CalcTool.h"

int main(int argc, char** argv)
{
    return zemplo::cli::Run(std::vector<std::string>(argv + 1, argv + argc));
}
