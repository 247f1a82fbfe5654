#pragma once
// A log sink that keeps every line, with everything enabled.

#include "Acn/CACNLog.h"

#include <mutex>
#include <string>
#include <vector>

class RecordingLogC : public CACNLog {
public:
    struct Line {
        int32_t level;
        uint32_t category;
        uint32_t kind;
        std::string text;
    };

    RecordingLogC()
    {
        SetEnabled(true);
        SetLevels(5, 0xFFFFFFFF, 0xFFFFFFFF);
    }

    void Write(void*, int32_t level, uint32_t category, uint32_t kind, const char* text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back({level, category, kind, text});
    }

    std::vector<Line> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

    // The texts of the lines, in order.
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> texts;
        for (const Line& line : m_lines)
            texts.push_back(line.text);
        return texts;
    }

    // A line with exactly this text was written.
    bool Contains(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Line& line : m_lines)
            if (line.text == text)
                return true;
        return false;
    }

private:
    std::mutex m_mutex;
    std::vector<Line> m_lines;
};
