// zemplo-calc: the Zemplo calculator for scripts and batch work.
#include <string>
#include <vector>

#include "CalcTool.h"
#include "CliPlatform.h"

int main(int argc, char** argv)
{
    return zemplo::cli::Run(zemplo::cli::PrepareConsole(argc, argv));
}
