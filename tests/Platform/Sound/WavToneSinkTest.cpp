// The WAV tone sink: a readable WAV file of the tones it was given (checked
// by sox where present), unplayable frequencies left out, and the wait on
// its clock.

#include "Platform/FakeClockC.h"
#include "Platform/Sound/WavToneSinkC.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

namespace {

// Collects what the command prints to its standard output. The exit status is dropped and a failed
// popen gives an empty string, so callers judge by the text alone.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"); pipe != nullptr) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// The name goes into the pattern as a regex, so callers escape parentheses themselves. A missing
// field gives -1.0, far outside the tolerance of either check below.
double Field(const std::string& stat, const std::string& name)
{
    std::smatch match;
    const std::regex pattern(name + R"(:\s*(-?[0-9.]+))");
    return std::regex_search(stat, match, pattern) ? std::stod(match[1].str()) : -1.0;
}

TEST(WavToneSink, WritesTheTonesAndWaitsOnItsClock)
{
    TempVekRoot root;
    Platform::FakeClockC clock;
    const std::string path = root.Path() + "/tone.wav";
    {
        Platform::WavToneSinkC sink(path, clock, 22050);
        ASSERT_TRUE(sink.IsOpen());
        sink.Play(0, 300);
        sink.Play(40000, 300);
        sink.Play(440, 500);
        EXPECT_EQ(clock.Milliseconds(), 500u) << "only the playable tone waits";
        // Half a second at 22050 samples per second is 11025 samples; frequencies 0 and 40000 add
        // none.
        EXPECT_EQ(sink.SampleCount(), 22050u / 2);
        EXPECT_EQ(sink.Calls().size(), 3u);
    }
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // A 44-byte WAV header, then 11025 samples of two bytes each. The sink's scope has ended, so
    // its destructor has run before the size is read.
    EXPECT_EQ(static_cast<long>(file.tellg()), 44L + 22050L);
}

TEST(WavToneSink, SoxHearsTheToneItsFrequencyAndLength)
{
    VEK_REQUIRE_PEER_TOOLS("sox", "sox");
    TempVekRoot root;
    Platform::FakeClockC clock;
    const std::string path = root.Path() + "/tone.wav";
    {
        Platform::WavToneSinkC sink(path, clock);
        sink.Play(440, 1000);
    }
    // sox prints its stat report to standard error while popen reads standard output, hence the
    // redirect.
    const std::string stat = RunCommand("sox '" + path + "' -n stat 2>&1");
    EXPECT_NEAR(Field(stat, "Length \\(seconds\\)"), 1.0, 0.001) << stat;
    EXPECT_NEAR(Field(stat, "Rough\\s+frequency"), 440.0, 10.0) << stat;
}

} // namespace
