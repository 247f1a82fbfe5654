#pragma once
// A placing report output that also keeps what is drawn (each line with its
// colour and page) and the box of each text, and breaks pages at a page
// height of its own, so that a test can see where drawings and texts lie.
// Its tab stops work as the real outputs' do.

#include "PlacingBackendC.h"

#include "ImportExport/Reports/ReportTabStopsC.h"

#include <string>
#include <vector>

class DrawingBackendC : public PlacingBackendC {
public:
    using PlacingBackendC::WriteText;

    struct SegmentC {
        int page;
        std::string color;
        double x1;
        double y1;
        double x2;
        double y2;
    };
    struct TextBoxC {
        int page;
        std::string text;
        double left;
        double right;
        double top;
        double bottom;
    };
    // A rectangle that holds lines of the same stroke.
    struct AreaC {
        int page = 0;
        double left = 0;
        double right = 0;
        double top = 0;
        double bottom = 0;
    };

    explicit DrawingBackendC(double pageHeight = 100000) : m_pageHeight(pageHeight) {}

    double GetPageHeight() override { return m_pageHeight; }
    void NewPage() override
    {
        ++m_page;
        PlacingBackendC::NewPage();
    }
    void NewLine() override
    {
        PlacingBackendC::NewLine();
        m_tabs.Reset();
        if (GetY() > m_pageHeight)
            NewPage();
    }
    void SetTabStops(double stop1, double stop2, double stop3, double stop4, double stop5) override
    {
        m_tabs.Set(stop1, stop2, stop3, stop4, stop5);
    }
    void NextTab() override { SetX(m_tabs.Next()); }
    void TabTo(int stop) override
    {
        if (m_tabs.Select(stop))
            NextTab();
    }
    void WriteRightAligned(const QString& text) override
    {
        SetX(m_tabs.Next() - TextWidth(text));
        WriteText(text);
    }
    void SetColor(double red, double green, double blue) override
    {
        m_color = red == 1 && green == 0 && blue == 0   ? "red"
                  : red == 0 && green == 0 && blue == 1 ? "blue"
                                                        : "other";
    }
    void SetGray(double gray) override { m_color = gray == 0 ? "black" : "gray"; }
    void MoveTo(double x, double y) override
    {
        m_atX = x;
        m_atY = y;
        m_pathOpen = true;
    }
    void LineTo(double x, double y) override
    {
        if (m_pathOpen)
            segments.push_back({m_page, m_color, m_atX, m_atY, x, y});
        m_atX = x;
        m_atY = y;
    }
    void Stroke() override
    {
        calls.push_back("stroke");
        m_pathOpen = false;
    }
    void WriteText(const QString& text) override
    {
        const double x = GetX();
        const double y = GetY();
        // The glyphs reach from the ascent above the baseline to a
        // descent of one unit below it.
        boxes.push_back({m_page, text.toStdString(), x, x + TextWidth(text), y - (GetLineHeight() - 2), y + 1});
        PlacingBackendC::WriteText(text);
    }

    // The segments of a colour.
    std::vector<SegmentC> Segments(const std::string& color) const
    {
        std::vector<SegmentC> found;
        for (const SegmentC& segment : segments) {
            if (segment.color == color)
                found.push_back(segment);
        }
        return found;
    }
    // The boxes around each run of black segments (one grid each) on one
    // page, a run ending at the next segment of another colour.
    std::vector<AreaC> Grids() const
    {
        std::vector<AreaC> grids;
        bool open = false;
        for (const SegmentC& segment : segments) {
            if (segment.color != "black") {
                open = false;
                continue;
            }
            if (!open || grids.back().page != segment.page) {
                grids.push_back({segment.page, segment.x1, segment.x1, segment.y1, segment.y1});
                open = true;
            }
            AreaC& grid = grids.back();
            for (const double x : {segment.x1, segment.x2}) {
                grid.left = std::min(grid.left, x);
                grid.right = std::max(grid.right, x);
            }
            for (const double y : {segment.y1, segment.y2}) {
                grid.top = std::min(grid.top, y);
                grid.bottom = std::max(grid.bottom, y);
            }
        }
        return grids;
    }
    int GetPage() const { return m_page; }

    std::vector<SegmentC> segments;
    std::vector<TextBoxC> boxes;

private:
    ReportTabStopsC m_tabs;
    double m_pageHeight;
    int m_page = 0;
    std::string m_color = "black";
    double m_atX = 0;
    double m_atY = 0;
    bool m_pathOpen = false;
};
