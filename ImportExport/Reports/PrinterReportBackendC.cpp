/*
 * Lays a report out on a QPrinter through a QPainter, keeping its own text cursor in pixels
 * relative to the margins. The constructor fixes page size and margins, Begin starts painting and
 * sets the first font, and the writing calls then move the cursor until End finishes the job.
 * Drawing is skipped while the painter is inactive, yet the cursor still advances, so layout can
 * be computed without output. When the printer writes to a file, m_outputPath holds the final path
 * from Begin until End has committed or discarded the temporary file.
 */
#include "ImportExport/Reports/PrinterReportBackendC.h"

#include "ImportExport/Reports/ReportFile.h"
#include "Platform/DurableFile.h"

#include <QColor>
#include <QFile>
#include <QPen>
#include <QtGlobal>

#include <algorithm>
#include <new>

namespace {

constexpr double COLOUR_SCALE = 255;

// The family names the fonts are asked by (the font configuration maps
// them to the metric-compatible Liberation faces).
const char* FamilyName(int family)
{
    switch (family) {
    case ReportBackendC::FAMILY_LUCIDA_CONSOLE:
        return "Lucida Console";
    case ReportBackendC::FAMILY_TIMES_NEW_ROMAN:
        return "Times New Roman";
    default:
        return "Arial";
    }
}

// A PDF ends with its end-of-file marker within its last bytes; a file cut
// short (a full disk) has none.
constexpr const char PDF_END_MARKER[] = "%%EOF";
// The marker is searched for in this many closing bytes, which leaves room for line ends after it.
constexpr qint64 PDF_TAIL_BYTES = 64;

// Whether the printer's output file was written to its end: not empty, and
// a PDF with its end marker.
bool IsWholeOutput(const std::string& path, bool pdf)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    if (!pdf)
        return true;
    // A file shorter than the tail is read from its start, since the seek position would otherwise
    // be negative.
    const qint64 tail = std::min(file.size(), PDF_TAIL_BYTES);
    return file.seek(file.size() - tail) && file.read(tail).contains(PDF_END_MARKER);
}

} // namespace

std::unique_ptr<PrinterReportBackendC>
CreatePrinterReportBackend(const PrinterReportBackendC::ConfigureFunction& configure)
{
    return std::unique_ptr<PrinterReportBackendC>(new (std::nothrow) PrinterReportBackendC(configure));
}

// Right and bottom compare like edges of the two rectangles, so the inclusive QRect coordinates
// cancel out. The trailing test uses the same limit of 20 but raises to 30: a right margin of 19
// becomes 30, while 20 or 25 stays as it is.
PrinterMarginsC PrinterReportBackendC::MarginsFor(const QRect& paper, const QRect& page)
{
    PrinterMarginsC margins;
    margins.left = page.left();
    margins.top = page.top();
    margins.right = paper.right() - page.right();
    margins.bottom = paper.bottom() - page.bottom();
    if (margins.left < LEAST_LEADING_MARGIN)
        margins.left = LEAST_LEADING_MARGIN;
    if (margins.top < LEAST_LEADING_MARGIN)
        margins.top = LEAST_LEADING_MARGIN;
    if (margins.right < LEAST_LEADING_MARGIN)
        margins.right = RAISED_TRAILING_MARGIN;
    if (margins.bottom < LEAST_LEADING_MARGIN)
        margins.bottom = RAISED_TRAILING_MARGIN;
    return margins;
}

PrinterReportBackendC::PrinterReportBackendC(const ConfigureFunction& configure) : m_printer(QPrinter::ScreenResolution)
{
    if (configure)
        configure(m_printer);
    const QRect paper = m_printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = m_printer.pageRect(QPrinter::DevicePixel).toRect();
    // The full paper extent is kept here; GetPageWidth, GetPageHeight and the line breaks subtract
    // the margins themselves.
    m_pageWidth = paper.right();
    m_pageHeight = paper.bottom();
    m_margins = MarginsFor(paper, page);
    // Metrics exist from here on, so TextWidth works before Begin; the line height stays 0 until a
    // font is set.
    m_metrics = std::make_unique<QFontMetrics>(m_font, &m_printer);
}

PrinterReportBackendC::~PrinterReportBackendC()
{
    // The metrics and the painter both refer to the printer, so they are finished with before it
    // is destroyed.
    m_metrics.reset();
    if (m_painter.isActive())
        m_painter.end();
    // The path is still set only when End did not run to its finish, so this clears the leftovers
    // of an abandoned run and leaves a committed report alone.
    if (!m_outputPath.empty())
        Platform::RemoveFile(m_outputPath + ReportFile::TEMPORARY_SUFFIX);
}

bool PrinterReportBackendC::Begin(int family)
{
    // Printing to a file: the printer writes the temporary file, which End
    // puts in place once it is whole.
    m_outputPath = QFile::encodeName(m_printer.outputFileName()).toStdString();
    // The name has to be changed before the painter begins, because the printer opens its output
    // then.
    if (!m_outputPath.empty())
        m_printer.setOutputFileName(QFile::decodeName((m_outputPath + ReportFile::TEMPORARY_SUFFIX).c_str()));
    const bool started = m_painter.begin(&m_printer);
    if (!started)
        qWarning("Printed report: the printer could not be started");
    m_fontFamily = family;
    // This follows the painter's start so that the painter receives the font, and precedes the
    // cursor set-up because m_y needs the new line height.
    SetFont(STYLE_REGULAR, INITIAL_FONT_SIZE);
    m_x = 0;
    m_y = m_lineHeight;
    return started;
}

bool PrinterReportBackendC::End()
{
    if (!m_painter.isActive())
        return false;
    // The printer state is read only after the painter has ended, as ending flushes the last page
    // and can itself fail.
    const bool ended = m_painter.end() && m_printer.printerState() != QPrinter::Error;
    if (m_outputPath.empty())
        return ended;
    const std::string temporary = m_outputPath + ReportFile::TEMPORARY_SUFFIX;
    const bool whole = ended && IsWholeOutput(temporary, m_printer.outputFormat() == QPrinter::PdfFormat);
    if (!whole)
        Platform::RemoveFile(temporary);
    const bool written = whole && ReportFile::Commit(temporary, m_outputPath);
    if (!written)
        qWarning("Printed report: \"%s\" could not be written", m_outputPath.c_str());
    // Clearing the path tells the destructor that no temporary file is left to remove.
    m_outputPath.clear();
    return written;
}

void PrinterReportBackendC::NewPage()
{
    if (m_painter.isActive())
        m_printer.newPage();
    // The tab index is left alone here; NewLine resets it, whether or not it broke the page.
    m_x = 0;
    m_y = m_lineHeight;
}

void PrinterReportBackendC::SetTabStops(double stop1, double stop2, double stop3, double stop4, double stop5)
{
    m_tabs.Set(stop1, stop2, stop3, stop4, stop5);
}

void PrinterReportBackendC::SetFontSize(double size) { SetFont(m_fontStyle, size); }

void PrinterReportBackendC::SetFontStyle(int style) { SetFont(style, m_fontSize); }

void PrinterReportBackendC::SetFont(int style, double size)
{
    m_fontStyle = style;
    m_fontSize = size;
    ApplyFont();
}

void PrinterReportBackendC::ApplyFont()
{
    QFont& font = m_font;
    font = QFont(QString::fromLatin1(FamilyName(m_fontFamily)));
    switch (m_fontStyle) {
    case STYLE_REGULAR:
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        break;
    case STYLE_BOLD:
        font.setWeight(QFont::Bold);
        font.setItalic(false);
        break;
    case STYLE_ITALIC:
        font.setWeight(QFont::Normal);
        font.setItalic(true);
        break;
    case STYLE_BOLD_ITALIC:
        font.setWeight(QFont::Bold);
        font.setItalic(true);
        break;
    default:
        break;
    }
    // Fractions of a point are cut, so 10.7 prints at 10, while GetFontSize still returns 10.7. A
    // size below 1 keeps the default size of the new QFont, since Qt rejects point sizes of 0 or
    // less.
    const int points = static_cast<int>(m_fontSize);
    if (points > 0)
        font.setPointSize(points);
    if (m_painter.isActive())
        m_painter.setFont(font);
    // Metrics are tied to their font and device, so they are rebuilt with each font change;
    // otherwise widths and line breaks would follow the old font.
    m_metrics = std::make_unique<QFontMetrics>(font, &m_printer);
    m_lineHeight = m_metrics->lineSpacing();
}

void PrinterReportBackendC::SetColor(double red, double green, double blue)
{
    // Components are scaled and cut, so 0.5 becomes 127 and 1 becomes 255.
    m_painter.setPen(QColor(static_cast<int>(red * COLOUR_SCALE), static_cast<int>(green * COLOUR_SCALE),
                            static_cast<int>(blue * COLOUR_SCALE), static_cast<int>(COLOUR_SCALE)));
}

void PrinterReportBackendC::SetGray(double gray) { SetColor(gray, gray, gray); }

void PrinterReportBackendC::TabTo(int stop)
{
    if (m_tabs.Select(stop))
        NextTab();
}

void PrinterReportBackendC::NextTab() { m_x = m_tabs.Next(); }

void PrinterReportBackendC::WriteRightAligned(const QString& text)
{
    // With the stop at 300 and a text 40 wide, writing starts at 260 and WriteText leaves the
    // cursor at 300.
    m_x = m_tabs.Next() - TextWidth(text);
    WriteText(text);
}

void PrinterReportBackendC::SetPosition(double x, double y)
{
    m_x = x;
    m_y = y;
}

double PrinterReportBackendC::TextWidth(const QString& text) { return m_metrics->horizontalAdvance(text); }

void PrinterReportBackendC::WriteText(const QString& text)
{
    // Only the painted position is cut to whole pixels; m_x keeps its fraction, so rounding does
    // not build up along a line.
    if (m_painter.isActive())
        m_painter.drawText(static_cast<int>(m_margins.left + m_x), static_cast<int>(m_margins.top + m_y), text);
    m_x += TextWidth(text);
}

void PrinterReportBackendC::NewLine()
{
    const double y = m_y + m_lineHeight;
    // A baseline exactly on the bottom limit still fits. NewLineIfRoom tests the same limit, so
    // its call to NewLine cannot start a page.
    if (y > m_pageHeight - (m_margins.top + m_margins.bottom)) {
        NewPage();
    } else {
        m_x = 0;
        m_y = y;
    }
    m_tabs.Reset();
}

void PrinterReportBackendC::NewLineIfRoom()
{
    if (m_y + m_lineHeight <= m_pageHeight - (m_margins.top + m_margins.bottom))
        NewLine();
}

void PrinterReportBackendC::MoveTo(double x, double y)
{
    m_lineStartX = x;
    m_lineStartY = y;
}

void PrinterReportBackendC::LineTo(double x, double y)
{
    if (m_painter.isActive()) {
        m_painter.drawLine(static_cast<int>(m_margins.left + m_lineStartX),
                           static_cast<int>(m_margins.top + m_lineStartY), static_cast<int>(m_margins.left + x),
                           static_cast<int>(m_margins.top + y));
    }
    // The end becomes the next start, so successive calls draw a connected line after one MoveTo.
    m_lineStartX = x;
    m_lineStartY = y;
}
