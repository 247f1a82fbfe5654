// vek: the console application with its workspace. It takes no options of
// its own (the arguments go to Qt); vek.ini and the show files come from
// VEK_ROOT (see the project README), the translations from the working
// directory. The start-up's steps are VekProgram::Run's.
//
//     VEK_ROOT=<dir> vek

#include "Console/App/VekProgram.h"

int main(int argc, char** argv) { return VekProgram::Run(argc, argv); }
