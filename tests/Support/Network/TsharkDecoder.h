#pragma once
// Decodes datagrams with tshark's ACN dissector for the cross-check tests:
// each datagram goes through text2pcap as UDP 5568 -> 5568 from 10.0.0.1,
// and tshark's detail lines come back trimmed. Tests first ask for the
// tools with VEK_REQUIRE_PEER_TOOLS (Support/PeerTools.h).

#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TsharkDecoder {

inline std::string Run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char chunk[4096];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, n);
    pclose(pipe);
    return output;
}

// tshark's detail output (-V) as one list of trimmed lines per frame.
inline std::vector<std::vector<std::string>> SplitFrames(const std::string& text)
{
    std::vector<std::vector<std::string>> frames;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Frame ", 0) == 0)
            frames.emplace_back();
        const size_t first = line.find_first_not_of(' ');
        const size_t last = line.find_last_not_of(' ');
        if (first != std::string::npos && !frames.empty())
            frames.back().push_back(line.substr(first, last - first + 1));
    }
    return frames;
}

// tshark's detail lines of each datagram to destination, trimmed, one list
// per datagram (decoded together by one tshark run). options: further
// tshark options ("-o name:value ...").
inline std::vector<std::vector<std::string>> DecodeEach(const std::vector<std::vector<uint8_t>>& datagrams,
                                                        const std::string& destination,
                                                        const std::string& options = "")
{
    TempVekRoot root;
    const std::string hexFile = root.Path() + "/packets.txt";
    const std::string pcapFile = root.Path() + "/packets.pcap";
    {
        // Offsets start again at 0 for each datagram: text2pcap's packet break.
        std::ofstream hex(hexFile);
        for (const std::vector<uint8_t>& datagram : datagrams) {
            for (size_t i = 0; i < datagram.size(); i += 16) {
                char line[80];
                std::snprintf(line, sizeof line, "%06zx", i);
                hex << line;
                for (size_t j = i; j < i + 16 && j < datagram.size(); ++j) {
                    std::snprintf(line, sizeof line, " %02x", datagram[j]);
                    hex << line;
                }
                hex << '\n';
            }
        }
    }
    Run("text2pcap -q -4 10.0.0.1," + destination + " -u 5568,5568 '" + hexFile + "' '" + pcapFile +
        "' 2>/dev/null");
    const std::string text =
        Run("tshark -r '" + pcapFile + "' --enable-heuristic acn -V " + options + " 2>/dev/null");
    return SplitFrames(text);
}

// The same for one datagram.
inline std::vector<std::string> Decode(const std::vector<uint8_t>& datagram, const std::string& destination,
                                       const std::string& options = "")
{
    std::vector<std::vector<std::string>> frames = DecodeEach({datagram}, destination, options);
    return frames.empty() ? std::vector<std::string>() : frames.front();
}

// The slot values of tshark's DMX data rows ("001-020:  0  7 14 ... | ..."),
// in order (decoded with acn.dmx_enable, the decimal view and zeros shown).
inline std::vector<int> SlotValues(const std::vector<std::string>& lines)
{
    std::vector<int> values;
    for (const std::string& line : lines) {
        int from = 0, to = 0;
        char colon = 0;
        if (std::sscanf(line.c_str(), "%3d-%3d%c", &from, &to, &colon) != 3 || colon != ':')
            continue;
        std::istringstream in(line.substr(line.find(':') + 1));
        for (std::string word; in >> word;) {
            if (word != "|")
                values.push_back(std::atoi(word.c_str()));
        }
    }
    return values;
}

// Each expected line must appear, in this order (other lines may lie between).
inline void ExpectLinesInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    size_t at = 0;
    bool complete = true;
    for (const std::string& want : expected) {
        size_t found = at;
        while (found < lines.size() && lines[found] != want)
            ++found;
        if (found == lines.size()) {
            ADD_FAILURE() << "tshark did not show \"" << want << "\" after line " << at;
            complete = false;
            continue;
        }
        at = found + 1;
    }
    if (!complete) {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        ADD_FAILURE() << "tshark output:\n" << all;
    }
}

} // namespace TsharkDecoder
