#pragma once
// The folder of the running program's executable, for what a program keeps
// beside itself (the shell's translations and its fall-back log folder).

#include <string>

namespace Platform {

// The folder with a trailing '/'; empty when it cannot be found. Any thread.
std::string ExecutableDirectory();

} // namespace Platform
