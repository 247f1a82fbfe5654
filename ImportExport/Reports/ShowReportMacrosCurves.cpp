// What the macro and curve listings write under their headings: a macro's
// keys flowing along the line (a new line after each Enter), a curve as a
// red line on a grid of 20 by 10 cells with its inputs and outputs listed
// beside it.

#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ReportFormat.h"
#include "ImportExport/Reports/ShowReportC.h"

#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/CurveC.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr int CURVE_TEXT_INPUT = 126;
constexpr int CURVE_TEXT_OUTPUT = 127;
constexpr char ENTER_MARK = '\r';
constexpr const char* ENTER_TEXT = "[Enter]";
// Key names are stored with "__" for each blank, so that a name is one
// word on the command line.
constexpr const char* STORED_BLANK = "__";
// The grid, in graph units, and where the table beside it starts.
constexpr int CURVE_GRID_COLUMNS = 20;
constexpr int CURVE_GRID_ROWS = 10;
constexpr double CURVE_TABLE_COLUMN = 22;
constexpr double PERCENT = 0.01;

// One curve point while a curve is written: its input and output as whole
// percents and the width of the wider of the two.
struct ReportCurvePoint {
    double width = 0;
    int input = 0;
    int output = 0;
};

std::string CurveNumber(const char* format, int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The key's text as the operator knows it.
std::string KeyText(const char* stored)
{
    if (stored == nullptr)
        return "";
    if (stored[0] == ENTER_MARK)
        return ENTER_TEXT;
    std::string text(stored);
    for (std::size_t at = text.find(STORED_BLANK); at != std::string::npos; at = text.find(STORED_BLANK, at + 1))
        text.replace(at, 2, " ");
    return text;
}

} // namespace

void ShowReportC::WriteMacroKeys(const CommandItemListC& macro)
{
    const double gap = m_unitWidth * 0.5;
    m_output->NewLine();
    double x = m_unitWidth;
    for (const CommandItemC& item : macro.Items()) {
        const std::string text = KeyText(item.GetText());
        const double width = m_output->TextWidth(text) + gap;
        if (x + width >= m_usableWidth) {
            m_output->NewLine();
            x = m_unitWidth;
        }
        m_output->SetX(x);
        m_output->WriteText(text);
        x += width;
        if (item.GetText()[0] == ENTER_MARK) {
            m_output->NewLine();
            x = m_unitWidth;
        }
    }
}

void ShowReportC::WriteCurveGraph(const CurveC& curve)
{
    const double u = m_graphUnit;
    m_output->NewLineIfRoom();
    const double y0 = DrawGraphGrid(CURVE_GRID_COLUMNS, CURVE_GRID_ROWS);

    const CurvePointListC& points = curve.Points();
    const std::size_t count = points.Count();
    if (count == 0)
        return;
    const std::unique_ptr<ReportCurvePoint[]> records(new (std::nothrow) ReportCurvePoint[count]);
    if (records == nullptr)
        return;
    std::size_t n = 0;
    for (const CurvePointC* point = points.First(); point != nullptr && n < count;
         point = points.FindAfter(point->GetNumber()), ++n) {
        ReportCurvePoint& record = records[n];
        record.input = static_cast<int>(point->GetNumber());
        record.output = static_cast<int>(point->GetLevel());
        record.width = std::max(m_output->TextWidth(CurveNumber(" %2d", record.input)),
                                m_output->TextWidth(CurveNumber(" %2d", record.output)));
    }

    const double base = y0 + CURVE_GRID_ROWS * u;
    m_output->SetColor(1, 0, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const double px = u * (records[i].input * PERCENT) * CURVE_GRID_COLUMNS;
        const double py = base - records[i].output * PERCENT * u * CURVE_GRID_ROWS;
        if (i == 0)
            m_output->MoveTo(px, py);
        else
            m_output->LineTo(px, py);
    }
    m_output->Stroke();
    m_output->SetGray(0);

    // The table: rows of inputs over rows of outputs, each number ending
    // at its column's right edge, as many columns as fit beside the graph
    // (at least one), then the next pair of rows after a blank line.
    const double x0 = CURVE_TABLE_COLUMN * u;
    const double top = m_output->GetY();
    const QString inputLabel = ReportText(CURVE_TEXT_INPUT) + QLatin1Char(':');
    const QString outputLabel = ReportText(CURVE_TEXT_OUTPUT) + QLatin1Char(':');
    const double valuesX = x0 + std::max(TextWidthOf(inputLabel), TextWidthOf(outputLabel));
    std::size_t i = 0;
    while (i < n) {
        const std::size_t start = i;
        std::size_t end = start;
        const auto row = [&](const QString& label, bool inputs) {
            m_output->NewLine();
            m_output->SetX(x0);
            WriteQText(label);
            double x = valuesX;
            std::size_t k = start;
            while (k < n && (k == start || x + records[k].width < m_usableWidth)) {
                x += records[k].width;
                const std::string text = CurveNumber("%d", inputs ? records[k].input : records[k].output);
                m_output->SetX(x - m_output->TextWidth(text));
                m_output->WriteText(text);
                ++k;
            }
            end = k;
        };
        row(inputLabel, true);
        row(outputLabel, false);
        i = end;
        if (i < n)
            m_output->NewLineIfRoom();
    }
    const double y = m_output->GetY();
    if (y > top && y < base)
        m_output->SetY(base);
    m_output->NewLineIfRoom();
}
