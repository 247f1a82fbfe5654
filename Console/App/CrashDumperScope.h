#pragma once
// The crash dumper for the lifetime of the program entry: made in its second
// step with the application's name, released on every way out of it. The
// dumper itself arrives with its own code; until then this scope installs
// nothing.

class CrashDumperScope {
public:
    explicit CrashDumperScope(const char* applicationName) { (void)applicationName; }
    CrashDumperScope(const CrashDumperScope&) = delete;
    CrashDumperScope& operator=(const CrashDumperScope&) = delete;
};
