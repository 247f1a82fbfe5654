/*
 * Gives report tests an output whose cursor follows plain arithmetic, so that positions can be
 * compared exactly. The call list gets page breaks, texts and line breaks; fonts, colours, tabs
 * and drawn lines leave no entry in it. Setting a font still matters, because it changes the line
 * height that later line and page breaks move by.
 */
#pragma once
// A report output that records what it is asked, one line per call that
// writes or moves ("text Label", "newline", "font 1 14"), with a fixed
// text width of 6 per character and a line height of size + 2.

#include "ImportExport/Reports/ReportBackendC.h"

#include <string>
#include <vector>

class RecordingBackendC : public ReportBackendC {
public:
    static constexpr double CHARACTER_WIDTH = 6;

    using ReportBackendC::TextWidth;
    using ReportBackendC::WriteRightAligned;
    using ReportBackendC::WriteText;

    void NewPage() override
    {
        Record("newpage");
        m_y = m_lineHeight;
        m_x = 0;
    }
    // Tab stops and tab moves do nothing here, so texts on both sides of a tab follow each other
    // directly.
    void SetTabStops(double, double, double, double, double) override {}
    void SetFontSize(double size) override { SetFont(m_style, size); }
    void SetFontStyle(int style) override { SetFont(style, m_size); }
    void SetFont(int style, double size) override
    {
        m_style = style;
        m_size = size;
        m_lineHeight = size + 2;
    }
    void SetColor(double, double, double) override {}
    void SetGray(double) override {}
    double GetLineHeight() override { return m_lineHeight; }
    double GetPageWidth() override { return 600; }
    // High enough for over 7000 lines at the default line height of 14, so ordinary listings meet
    // no page end.
    double GetPageHeight() override { return 100000; }
    void TabTo(int) override {}
    void NextTab() override {}
    // Goes through the virtual WriteText, so a derived class that overrides it sees these texts
    // too. The text starts at the current x and is not moved left.
    void WriteRightAligned(const QString& text) override { WriteText(text); }
    void MoveRight(double dx) override { m_x += dx; }
    void SetPosition(double x, double y) override
    {
        m_x = x;
        m_y = y;
    }
    void SetX(double x) override { m_x = x; }
    void SetY(double y) override { m_y = y; }
    double GetX() override { return m_x; }
    double GetY() override { return m_y; }
    double TextWidth(const QString& text) override { return CHARACTER_WIDTH * text.size(); }
    void WriteText(const QString& text) override
    {
        Record("text " + text.toStdString());
        // A text of 5 characters moves the cursor by 30.
        m_x += TextWidth(text);
    }
    void NewLine() override
    {
        Record("newline");
        m_y += m_lineHeight;
        m_x = 0;
    }
    void NewLineIfRoom() override { NewLine(); }
    void MoveTo(double, double) override {}
    void LineTo(double, double) override {}

    std::vector<std::string> calls;

private:
    void Record(const std::string& call) { calls.push_back(call); }

    int m_style = 0;
    double m_size = 12;
    double m_lineHeight = 14;
    double m_x = 0;
    double m_y = 0;
};
