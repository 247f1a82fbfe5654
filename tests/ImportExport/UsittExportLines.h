#pragma once
// The USITT ASCII export of a show as its lines, for the tests that read
// what the writer wrote.

#include "ImportExport/Usitt/UsittAsciiOutputC.h"
#include "ImportExport/Usitt/UsittAsciiWriterC.h"
#include "Support/ShowUnderTestC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace UsittExportLines {

class LineRecorderC : public UsittAsciiOutputC {
public:
    bool WriteLine(const char* text, std::size_t length) override
    {
        lines.emplace_back(text, length);
        return true;
    }
    std::vector<std::string> lines;
};

// The lines of the show's export (program version "0.1").
inline std::vector<std::string> Export(ShowUnderTestC& show)
{
    LineRecorderC out;
    UsittAsciiWriterC writer({"0.1"});
    EXPECT_TRUE(writer.Export(out, show));
    return out.lines;
}

// The lines as a file: each ended in CR LF.
inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The file as a console that does not know this one's records reads it:
// its CONSOLE line names another console.
inline std::string AsOtherConsole(std::string text)
{
    const std::string console = "Console Vek";
    text.replace(text.find(console), console.size(), "Console Other");
    return text;
}

} // namespace UsittExportLines
