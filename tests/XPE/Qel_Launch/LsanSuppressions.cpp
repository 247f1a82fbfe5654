// Fontconfig keeps its configuration cache to the end of the process, and
// on the xcb platform (tools/screenshots) D-Bus keeps its connection data;
// not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
