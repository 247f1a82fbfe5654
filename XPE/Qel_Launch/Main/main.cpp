// Qel_Launch: the console's shell. "-terminate" closes a running shell;
// "-notouch" skips the touch screens.
#include "XPE/Qel_Launch/ShellStart.h"

int main(int argc, char** argv) { return QelLaunchMain(argc, argv); }
