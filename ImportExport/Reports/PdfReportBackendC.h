#pragma once
// The report output as a PDF file, over libharu. Points of 1/72 inch; the
// cursor is kept here (y downwards from the top margin, as the interface
// has it) and flipped when it reaches the page. The regular, bold, italic
// and bold italic faces of the family are embedded; texts are UTF-8.
//
// The file is written under a temporary name in the target folder (the
// path with ".part" added) and renamed to the path when the document
// closes, so that a failed run leaves no file or the previous one.
//
// Links point forward to destinations not yet added: each link records its
// page, rectangle and destination name, and the link annotations, the
// catalogue's named destinations and the outline (one entry per bookmark,
// in the order added) are made when the document closes.
//
// One run on one thread; no lock.

#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ReportFile.h"
#include "ImportExport/Reports/ReportTabStopsC.h"

#include <hpdf.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PdfReportBackendC : public ReportBackendC {
public:
    // Page size ids.
    enum PageSizeId {
        PAGE_A2 = 0,     // 1190 x 1684
        PAGE_A3 = 1,     // 842 x 1190
        PAGE_A4 = 2,     // 595 x 842
        PAGE_A5 = 3,     // 421 x 595
        PAGE_LETTER = 4, // 612 x 792 (also every unknown id)
        PAGE_LEDGER = 5, // 792 x 1224
    };
    static constexpr const char* TEMPORARY_SUFFIX = ReportFile::TEMPORARY_SUFFIX;
    // Where the Liberation faces that stand in for Arial, "Lucida Console"
    // and "Times New Roman" are.
    static constexpr const char* FONT_FOLDER = "/usr/share/fonts/truetype/liberation2/";

    PdfReportBackendC();
    ~PdfReportBackendC() override;
    PdfReportBackendC(const PdfReportBackendC&) = delete;
    PdfReportBackendC& operator=(const PdfReportBackendC&) = delete;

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
    double GetPageWidth() override { return m_pageWidth; }
    double GetPageHeight() override { return m_pageHeight; }
    void TabTo(int stop) override;
    void NextTab() override;
    void WriteRightAligned(const QString& text) override;
    void MoveRight(double dx) override;
    void SetPosition(double x, double y) override;
    void SetX(double x) override;
    void SetY(double y) override;
    double GetX() override { return m_x; }
    double GetY() override { return m_y; }
    double TextWidth(const QString& text) override;
    void WriteText(const QString& text) override;
    void NewLine() override;
    void NewLineIfRoom() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void Stroke() override;

    // Prepares the document for the path (Windows form; mapped under
    // VEK_ROOT): the temporary file must be creatable and the family's
    // regular face loadable, else false (the reason is logged) and only
    // destruction follows. Creator, author and title go into the document
    // information.
    bool OpenDocument(const std::string& path, int family, const std::string& creator, const std::string& author,
                      const std::string& title);
    // Ends an open page, makes links, destinations and outline, writes the
    // temporary file and renames it to the path. False (logged; no file
    // left under either name) when any of it fails.
    bool CloseDocument();
    void EndPage();
    // For the pages begun afterwards; landscape swaps width and height.
    void SetPageSize(int sizeId, bool landscape);
    void SetMargins(double left, double right, double top, double bottom);
    // The text in blue, underlined, at the cursor, which ends at the end of
    // the text; its rectangle links to the destination of that name.
    void WriteLink(const std::string& destination, const QString& text);
    // A named destination at the top of the current line.
    void AddDestination(const std::string& name);
    // An outline entry with the title that opens the destination.
    void AddBookmark(const std::string& destination, const QString& title);

    // ---- what a test reads back ----
    int GetFontStyle() const { return m_fontStyle; }
    double GetFontSize() const { return m_fontSize; }
    HPDF_Font GetCurrentFontHandle() const { return m_currentFont; }
    int GetTabIndex() const { return m_tabs.Index(); }
    int GetPageCount() const { return m_pageCount; }
    // The top of the last destination as handed to the document ("%1.2f").
    const std::string& GetLastDestinationTop() const { return m_lastDestinationTop; }

private:
    struct LinkC {
        HPDF_Page page;
        HPDF_Rect rect;
        std::string destination;
    };
    struct BookmarkC {
        std::string destination;
        std::string title; // UTF-8
    };

    static void OnError(HPDF_STATUS error, HPDF_STATUS detail, void* self);
    void ShowText(const std::string& utf8);
    void FinishPath();
    void ApplyFont();
    bool MakeLinksAndNames();
    // The text as UTF-8 the fonts can show: invalid sequences and control
    // characters become replacement characters and blanks.
    static std::string Printable(const QString& text);
    double PageY(double y) const { return m_pageHeight - (y + m_marginTop); }

    double m_pageWidth = 612;
    double m_pageHeight = 792;
    double m_lineHeight = 0;
    double m_fontSize = 12;
    int m_fontStyle = STYLE_REGULAR;
    HPDF_Font m_currentFont = nullptr;
    double m_marginLeft = 0;
    double m_marginRight = 0;
    double m_marginTop = 0;
    double m_marginBottom = 0;
    ReportTabStopsC m_tabs;
    bool m_pageOpen = false;
    HPDF_Doc m_pdf = nullptr;
    std::array<HPDF_Font, 4> m_fonts{};
    HPDF_Page m_page = nullptr;
    double m_x = 0;
    double m_y = 0;
    bool m_pathOpen = false;
    int m_pageCount = 0;
    int m_errors = 0;
    unsigned long m_firstError = 0;
    std::string m_path;          // Windows form
    std::string m_temporaryPath; // Windows form
    bool m_documentOpen = false;
    std::map<std::string, HPDF_Destination> m_destinations;
    std::vector<LinkC> m_links;
    std::vector<BookmarkC> m_bookmarks;
    std::string m_lastDestinationTop;
};

// Null when the back end cannot be made.
std::unique_ptr<PdfReportBackendC> CreatePdfReportBackend();
