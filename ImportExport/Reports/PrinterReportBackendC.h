#pragma once
// The report output on a printer: paints with a QPainter on a QPrinter in
// screen-resolution mode (positions in device pixels, font sizes in
// points), the cursor relative to the top-left corner inside the margins.
// The margins come from the printer's page inside its paper, at least 20
// left and top and 30 right and bottom where the printer's are smaller.
//
// A test (or a "print to file" set-up) hands a configure function that
// prepares the printer before the margins are read, e.g. PDF output to a
// file. GUI thread; no lock.

#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ReportTabStopsC.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QRect>

#include <array>
#include <functional>
#include <memory>
#include <string>

struct PrinterMarginsC {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

class PrinterReportBackendC : public ReportBackendC {
public:
    static constexpr double LEAST_LEADING_MARGIN = 20;   // left, top
    static constexpr double RAISED_TRAILING_MARGIN = 30; // right, bottom below 20 become this
    static constexpr double INITIAL_FONT_SIZE = 12;

    using ConfigureFunction = std::function<void(QPrinter&)>;

    // configure: null for the system's default printer as it is.
    explicit PrinterReportBackendC(const ConfigureFunction& configure = nullptr);
    ~PrinterReportBackendC() override;
    PrinterReportBackendC(const PrinterReportBackendC&) = delete;
    PrinterReportBackendC& operator=(const PrinterReportBackendC&) = delete;

    using ReportBackendC::TextWidth;
    using ReportBackendC::WriteRightAligned;
    using ReportBackendC::WriteText;

    void NewPage() override;
    void SetTabStops(double stop1, double stop2, double stop3, double stop4, double stop5) override;
    void SetFontSize(double size) override;
    void SetFontStyle(int style) override;
    void SetFont(int style, double size) override;
    void SetColor(double red, double green, double blue) override;
    void SetGray(double gray) override;
    double GetLineHeight() override { return m_lineHeight; }
    // The usable width and height (inside the margins).
    double GetPageWidth() override { return m_pageWidth - m_margins.left - m_margins.right; }
    double GetPageHeight() override { return m_pageHeight - m_margins.top - m_margins.bottom; }
    void TabTo(int stop) override;
    void NextTab() override;
    void WriteRightAligned(const QString& text) override;
    void MoveRight(double dx) override { m_x += dx; }
    void SetPosition(double x, double y) override;
    void SetX(double x) override { m_x = x; }
    void SetY(double y) override { m_y = y; }
    double GetX() override { return m_x; }
    double GetY() override { return m_y; }
    double TextWidth(const QString& text) override;
    void WriteText(const QString& text) override;
    void NewLine() override;
    void NewLineIfRoom() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;

    // Starts the painter on the printer and sets the family's regular
    // 12-point font. False (logged) when the painter could not start:
    // nothing will be printed.
    bool Begin(int family);
    // Ends the painter, which sends the pages; false when that failed. When
    // printing to a file, the printer wrote it under the temporary name
    // (ReportFile.h) since Begin: it is put in place when the printer
    // reports no error and the file is whole (a PDF to its end marker),
    // and removed otherwise.
    bool End();

    // The margins for a paper and a page rectangle (edge coordinates).
    static PrinterMarginsC MarginsFor(const QRect& paper, const QRect& page);

    // ---- what a test reads back ----
    const PrinterMarginsC& GetMargins() const { return m_margins; }
    double GetFontSize() const { return m_fontSize; }
    int GetFontPointSize() const { return m_font.pointSize(); }
    int GetTabIndex() const { return m_tabs.Index(); }
    bool IsActive() const { return m_painter.isActive(); }

private:
    void ApplyFont();

    double m_pageWidth = 0;
    double m_pageHeight = 0;
    double m_lineHeight = 0;
    int m_fontFamily = FAMILY_ARIAL;
    int m_fontStyle = STYLE_REGULAR;
    double m_fontSize = INITIAL_FONT_SIZE;
    PrinterMarginsC m_margins;
    ReportTabStopsC m_tabs;
    double m_x = 0;
    double m_y = 0;
    QPrinter m_printer;
    QPainter m_painter;
    QFont m_font; // the painter's while it is active
    std::unique_ptr<QFontMetrics> m_metrics;
    double m_lineStartX = 0;
    double m_lineStartY = 0;
    std::string m_outputPath; // the file printed to, between Begin and End ("" on a printer)
};

// Null when the back end cannot be made.
std::unique_ptr<PrinterReportBackendC>
CreatePrinterReportBackend(const PrinterReportBackendC::ConfigureFunction& configure = nullptr);
