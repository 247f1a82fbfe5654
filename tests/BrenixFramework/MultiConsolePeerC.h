#pragma once
// The test's side of a multi-console peer: this test program started again
// in a network namespace as MultiConsolePeer.RunsAsAPeer (see
// MultiConsolePeerProgram.cpp), with its settings in the environment. The
// test gives it commands, one a line, through a script file the peer reads
// on every pass, and reads what it reports ("peer: ..." lines) from its
// standard output file. Kill ends it at once, as a crash or a power cut
// would; Quit lets it shut down in order.

#include "Support/Network/ChildProcessC.h"
#include "Support/Network/NetNamespaceC.h"
#include "NetworkPeerHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class MultiConsolePeerC {
public:
    // The environment that makes the test program a peer.
    static constexpr const char* SCRIPT_VARIABLE = "VEK_MC_PEER_SCRIPT";
    static constexpr const char* INI_VARIABLE = "VEK_MC_PEER_INI";
    static constexpr const char* CID_VARIABLE = "VEK_MC_PEER_CID";
    static constexpr const char* NAME_VARIABLE = "VEK_MC_PEER_NAME";
    static constexpr const char* PLAIN_VARIABLE = "VEK_MC_PEER_PLAIN";

    struct SettingsC {
        std::string name;          // the console's (component's) name
        std::string componentCid;  // the framework's component CID
        // [MultiConsole] keys and values written before the start.
        std::vector<std::pair<std::string, std::string>> multiConsole;
        // Publish the framework's component under another fixed name: a plain
        // ACN component, not a console.
        bool plainComponent = false;
    };

    // Starts the peer inside space; folder holds its script and output.
    bool Start(NetNamespaceC& space, const SettingsC& settings, const std::string& folder)
    {
        m_name = settings.name;
        m_script = folder + "/" + settings.name + ".script";
        m_output = folder + "/" + settings.name + ".out";
        std::ofstream(m_script, std::ios::trunc).flush();
        std::string ini;
        for (const auto& [key, value] : settings.multiConsole)
            ini += key + "=" + value + "\n";
        NetNamespaceC::EnterC inside(space);
        if (!inside.Entered())
            return false;
        setenv(SCRIPT_VARIABLE, m_script.c_str(), 1);
        setenv(INI_VARIABLE, ini.c_str(), 1);
        setenv(CID_VARIABLE, settings.componentCid.c_str(), 1);
        setenv(NAME_VARIABLE, settings.name.c_str(), 1);
        if (settings.plainComponent)
            setenv(PLAIN_VARIABLE, "1", 1);
        const bool started = m_process.Start(
            {OwnExecutable(), "--gtest_filter=MultiConsolePeer.RunsAsAPeer", "--gtest_color=no"}, m_output);
        for (const char* variable : {SCRIPT_VARIABLE, INI_VARIABLE, CID_VARIABLE, NAME_VARIABLE, PLAIN_VARIABLE})
            unsetenv(variable);
        return started && WaitFor("peer: ready", std::chrono::seconds(60));
    }

    // One command for the peer's next pass.
    void Say(const std::string& line)
    {
        std::ofstream script(m_script, std::ios::app);
        script << line << '\n';
    }

    // Everything the peer printed so far.
    std::string Output() const
    {
        std::ifstream file(m_output);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Lines of the output that contain text.
    int Count(const std::string& text) const
    {
        std::istringstream lines(Output());
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // Until at least count lines contain text; false after the limit, and at
    // once when the peer has ended (a failure that names its exit status
    // and shows its standard error, where a crash or a sanitizer's report
    // goes).
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit, int count = 1)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Count(text) < count) {
            if (!m_ended && m_process.WaitForExit(std::chrono::milliseconds(0))) {
                m_ended = true;
                if (Count(text) >= count)
                    return true;
                ADD_FAILURE() << m_name << " ended (wait status " << m_process.ExitStatus() << ") while waiting for \""
                              << text << "\"; its standard error:\n"
                              << m_process.ErrorText();
            }
            if (m_ended || std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The last line that starts with prefix ("" when none).
    std::string LastLine(const std::string& prefix) const
    {
        std::istringstream lines(Output());
        std::string found;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(prefix, 0) == 0)
                found = line;
        return found;
    }

    // Asks for the peer's status and returns its line.
    std::string Status()
    {
        const int before = Count("peer: status ");
        Say("status");
        return WaitFor("peer: status ", std::chrono::seconds(10), before + 1) ? LastLine("peer: status ") : "";
    }

    void Kill()
    {
        m_process.Stop();
        m_ended = true;
    }
    bool Quit()
    {
        Say("quit");
        return m_process.WaitForExit(std::chrono::seconds(30));
    }
    const std::string& ErrorText() const { return m_process.ErrorText(); }

private:
    ChildProcessC m_process;
    bool m_ended = false;
    std::string m_name;
    std::string m_script;
    std::string m_output;
};
