#pragma once
// A virtual X server (Xvfb) of the test's own, ended with the test (its
// ChildProcessC). It takes a display number no other server holds: a free
// one is tried from a place that depends on the test's process id, and
// when another server took it in the meantime (Xvfb ends at once) the next
// is tried; it is ready once it wrote its number (-displayfd). Needs
// Support/Network/ChildProcessC.cpp in the test executable.

#include "Support/Network/ChildProcessC.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class VirtualScreenC {
public:
    // Starts the server with one screen of that size ("1920x1080", depth
    // 24) and the further options given (e.g. "-noreset"); false when none
    // could be started (Why()).
    bool Start(const std::string& size = "1920x1080", const std::vector<std::string>& options = {})
    {
        for (int number = FIRST_DISPLAY + (::getpid() % DISPLAY_SPREAD); number < LAST_DISPLAY; ++number) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            m_server = std::make_unique<ChildProcessC>();
            m_name = ":" + std::to_string(number);
            std::vector<std::string> command = {"Xvfb", m_name, "-screen", "0", size + "x24", "-nolisten", "tcp",
                                                "-displayfd", "2"};
            command.insert(command.end(), options.begin(), options.end());
            if (!m_server->Start(command)) {
                m_why = "Xvfb could not be started";
                m_server.reset();
                break;
            }
            // The number on a line of its own ("... for display 305" is
            // the refusal of a display another server holds).
            const std::string line = std::to_string(number) + "\n";
            if (m_server->WaitForError(line, READY_LIMIT) &&
                (m_server->ErrorText().rfind(line, 0) == 0 || m_server->WaitForError("\n" + line, READY_LIMIT)))
                return true;
            m_why = m_server->ErrorText();
            m_server.reset();
        }
        m_name.clear();
        return false;
    }
    // ":<number>"; empty before a start succeeded.
    const std::string& Name() const { return m_name; }
    std::string Why() const { return m_server ? m_server->ErrorText() : m_why; }
    // Ends the server now (before a connection to it is closed, Xlib ends
    // the process: close connections first).
    void Stop() { m_server.reset(); }

private:
    static constexpr int FIRST_DISPLAY = 300;
    static constexpr int DISPLAY_SPREAD = 1200;
    static constexpr int LAST_DISPLAY = 2000;
    // Xvfb's start on a busy machine.
    static constexpr std::chrono::seconds READY_LIMIT{60};

    std::unique_ptr<ChildProcessC> m_server;
    std::string m_name;
    std::string m_why;
};
