#pragma once
// Runs the PDF tools a test checks a report with and hands back what they
// print.

#include <cstdio>
#include <string>

inline std::string RunAndRead(const std::string& command)
{
    std::string output;
    if (std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, count);
        ::pclose(pipe);
    }
    return output;
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }
