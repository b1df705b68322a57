// Composition root: the program's start, shared by the program's executable and the copy of it that the
// tests drive.
#pragma once

/// Runs the program with its command line (a refused command line ends it with 255) and returns its exit
/// code.
int RunProgram(int argc, char** argv);
