// Zemplo: the RC filter calculator. The program reads no command line.
#include "Application.h"

int main(int argc, char** argv) { return zemplo::ui::RunProgram(argc, argv); }
