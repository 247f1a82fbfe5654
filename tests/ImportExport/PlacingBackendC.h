#pragma once
// A recording report output that also notes where each text starts and on
// which line, and joins the texts of each line.

#include "RecordingBackendC.h"

#include <algorithm>
#include <string>
#include <vector>

class PlacingBackendC : public RecordingBackendC {
public:
    using RecordingBackendC::WriteText;

    struct PlacedC {
        int line;
        double x;
        std::string text;
    };

    void WriteText(const QString& text) override
    {
        placed.push_back({m_line, GetX(), text.toStdString()});
        RecordingBackendC::WriteText(text);
    }
    void NewLine() override
    {
        ++m_line;
        RecordingBackendC::NewLine();
    }

    // The first placed text equal to text, or end.
    std::vector<PlacedC>::const_iterator Find(const std::string& text) const
    {
        return std::find_if(placed.begin(), placed.end(), [&](const PlacedC& entry) { return entry.text == text; });
    }
    // Where the n-th (0-based) text equal to text starts; -1 when absent.
    double XOf(const std::string& text, int n = 0) const
    {
        for (const PlacedC& entry : placed) {
            if (entry.text == text && n-- == 0)
                return entry.x;
        }
        return -1;
    }
    int CountOf(const std::string& text) const
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), "text " + text));
    }
    // The texts of the line that holds text, joined.
    std::string LineOf(const std::string& text) const
    {
        const auto found = Find(text);
        std::string line;
        for (const PlacedC& entry : placed) {
            if (found != placed.end() && entry.line == found->line)
                line += entry.text;
        }
        return line;
    }

    std::vector<PlacedC> placed;

private:
    int m_line = 0;
};

// The recorded texts joined into their lines (a new line at each
// "newline"; other calls add nothing).
inline std::vector<std::string> RecordedLines(const std::vector<std::string>& calls)
{
    std::vector<std::string> lines(1);
    for (const std::string& call : calls) {
        if (call == "newline")
            lines.emplace_back();
        else if (call.rfind("text ", 0) == 0)
            lines.back() += call.substr(5);
    }
    return lines;
}
