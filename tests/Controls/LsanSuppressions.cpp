// Fontconfig keeps its configuration cache to the end of the process; not a
// leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
