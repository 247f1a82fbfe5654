// vek: the console application with its workspace. It takes no options of
// its own (the arguments go to Qt); vek.ini and the show files come from
// VEK_ROOT (see the project README), the translations from the working
// directory. The start-up's steps are VekProgram::Run's.
//
//     VEK_ROOT=<dir> vek

#include "Console/App/VekProgram.h"

// For a build with the leak checker: the libraries under Qt's X11 platform
// (fontconfig, D-Bus) keep allocations to the end of the process; they are
// not the console's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

int main(int argc, char** argv) { return VekProgram::Run(argc, argv); }
