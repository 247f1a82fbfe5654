#pragma once
// Runs a system command to its end and keeps what it writes to its standard
// output: argv[0] looked up in PATH, no shell, its errors dropped. For the
// short queries of system tools (systemctl, nmcli). The caller's thread;
// no lock.

#include <string>
#include <vector>

namespace Platform {

// The exit status (0..255) with the output appended, or -errno when it
// could not be started, -EINTR when a signal ended it.
int RunCaptured(const std::vector<std::string>& argv, std::string& output);

} // namespace Platform
