// Fontconfig (under Qt's fonts and printing) keeps caches it never frees;
// they are not the report's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
