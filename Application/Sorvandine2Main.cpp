// Sorvandine2: the program's entry point; everything else lives in the application library.
#include "app/ProgramEntry.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
