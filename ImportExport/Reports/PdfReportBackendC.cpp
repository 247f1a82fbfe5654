/*
 * Draws a report into a PDF through libharu, at a cursor that counts in points down and right from
 * the margins. OpenDocument tests that the target can be written and loads the fonts; NewPage must
 * then open a page before anything becomes visible. Text, font and colour calls first finish a
 * pending line path. Links and bookmarks are only collected while drawing and are resolved in
 * CloseDocument, when the destinations are known. The result goes to a temporary file that
 * replaces the target only after a complete save.
 */
#include "ImportExport/Reports/PdfReportBackendC.h"

#include "ImportExport/Reports/ReportFile.h"
#include "Platform/DrivePath.h"
#include "Platform/DurableFile.h"

#include <hpdf_doc.h>
#include <hpdf_objects.h>

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

constexpr double LINE_GAP = 2;    // line height = font size + this
constexpr double EM_UNITS = 1000; // libharu's glyph units per em
constexpr double UNDERLINE_WIDTH = 0.5;
constexpr const char* UTF8_ENCODING = "UTF-8";

struct PageSizeC {
    double width;
    double height;
};

// Sizes are in PDF points, 72 to the inch, with the shorter side as the width.
PageSizeC PortraitSize(int sizeId)
{
    switch (sizeId) {
    case PdfReportBackendC::PAGE_A2:
        return {1190, 1684};
    case PdfReportBackendC::PAGE_A3:
        return {842, 1190};
    case PdfReportBackendC::PAGE_A4:
        return {595, 842};
    case PdfReportBackendC::PAGE_A5:
        return {421, 595};
    case PdfReportBackendC::PAGE_LEDGER:
        return {792, 1224};
    // Letter, also used for an unknown id: 612 / 72 = 8.5 inches by 792 / 72 = 11 inches.
    default:
        return {612, 792};
    }
}

// The four face files of a family: regular, bold, italic, bold italic.
std::array<const char*, 4> FaceFiles(int family)
{
    // The place in the array is the style number SetFont uses as its index, so the order has to
    // match the STYLE_ constants.
    switch (family) {
    case ReportBackendC::FAMILY_LUCIDA_CONSOLE:
        return {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
                "LiberationMono-BoldItalic.ttf"};
    case ReportBackendC::FAMILY_TIMES_NEW_ROMAN:
        return {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
                "LiberationSerif-BoldItalic.ttf"};
    default:
        return {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
                "LiberationSans-BoldItalic.ttf"};
    }
}

// The document information takes single-byte texts: Latin-1 where the
// text has it.
std::string InfoText(const std::string& utf8) { return QString::fromUtf8(utf8).toLatin1().toStdString(); }

} // namespace

// Returns null when memory runs out. If only libharu fails to start, the object exists but its
// OpenDocument returns false.
std::unique_ptr<PdfReportBackendC> CreatePdfReportBackend()
{
    std::unique_ptr<PdfReportBackendC> backend(new (std::nothrow) PdfReportBackendC());
    return backend;
}

// libharu keeps this pointer for OnError, so the object must stay at its address as long as m_pdf
// lives.
PdfReportBackendC::PdfReportBackendC()
{
    m_pdf = HPDF_New(&PdfReportBackendC::OnError, this);
    if (m_pdf != nullptr) {
        HPDF_SetCompressionMode(m_pdf, HPDF_COMP_ALL);
        // Makes the UTF-8 encoder available that OpenDocument and MakeLinksAndNames ask for by
        // name; without it the fonts could not be fetched.
        HPDF_UseUTFEncodings(m_pdf);
    }
}

PdfReportBackendC::~PdfReportBackendC()
{
    if (m_pdf != nullptr)
        HPDF_Free(m_pdf);
    // The path is still set only when a document was opened but not closed; the unfinished file is
    // then removed.
    if (!m_temporaryPath.empty())
        Platform::RemoveFile(m_temporaryPath);
}

// Counts the errors so that CloseDocument can tell whether saving raised any. The reset is needed
// because libharu otherwise keeps the error state and refuses further work. An error during
// HPDF_New can arrive before m_pdf is assigned, hence the null test.
void PdfReportBackendC::OnError(HPDF_STATUS error, HPDF_STATUS detail, void* self)
{
    auto* backend = static_cast<PdfReportBackendC*>(self);
    if (backend->m_errors++ == 0)
        backend->m_firstError = error;
    qWarning("PDF report: libharu error 0x%04lX (detail %lu)", static_cast<unsigned long>(error),
             static_cast<unsigned long>(detail));
    // Like a library that returns instead of raising: later calls go on.
    if (backend->m_pdf != nullptr)
        HPDF_ResetError(backend->m_pdf);
}

// Both measuring and drawing pass through here, so a text's width matches what is shown.
std::string PdfReportBackendC::Printable(const QString& text)
{
    QString clean = text;
    for (QChar& character : clean) {
        // Each control character becomes one space: those below 0x20, such as a tab, and 0x7F to
        // 0x9F. The no-break space 0xA0 stays.
        const char16_t code = character.unicode();
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            character = QLatin1Char(' ');
    }
    return clean.toUtf8().toStdString();
}

// ---- document --------------------------------------------------------------------------------

bool PdfReportBackendC::OpenDocument(const std::string& path, int family, const std::string& creator,
                                     const std::string& author, const std::string& title)
{
    if (m_pdf == nullptr || m_documentOpen)
        return false;
    const std::string temporary = path + TEMPORARY_SUFFIX;
    // Creating the file now reveals an unwritable target before a whole report has been drawn. The
    // member paths are set only after this succeeds, so a refused open leaves nothing for the
    // destructor to remove.
    std::FILE* probe = std::fopen(Platform::MapDrivePath(temporary).c_str(), "wb");
    if (probe == nullptr) {
        qWarning("PDF report: cannot create \"%s\"", temporary.c_str());
        return false;
    }
    std::fclose(probe);
    m_path = path;
    m_temporaryPath = temporary;

    HPDF_SetInfoAttr(m_pdf, HPDF_INFO_CREATOR, InfoText(creator).c_str());
    HPDF_SetInfoAttr(m_pdf, HPDF_INFO_AUTHOR, InfoText(author).c_str());
    HPDF_SetInfoAttr(m_pdf, HPDF_INFO_TITLE, InfoText(title).c_str());

    const std::array<const char*, 4> files = FaceFiles(family);
    for (std::size_t face = 0; face < files.size(); ++face) {
        const std::string file = std::string(FONT_FOLDER) + files[face];
        // HPDF_TRUE embeds the font, so the PDF does not depend on fonts installed where it is
        // read.
        const char* name = HPDF_LoadTTFontFromFile(m_pdf, file.c_str(), HPDF_TRUE);
        m_fonts[face] = name != nullptr ? HPDF_GetFont(m_pdf, name, UTF8_ENCODING) : nullptr;
        if (m_fonts[face] == nullptr)
            qWarning("PDF report: cannot load the font \"%s\"", file.c_str());
    }
    // The regular face is the one that cannot be missing, because it stands in for the other three
    // below.
    if (m_fonts[STYLE_REGULAR] == nullptr) {
        Platform::RemoveFile(m_temporaryPath);
        m_temporaryPath.clear();
        return false;
    }
    for (HPDF_Font& font : m_fonts) {
        if (font == nullptr)
            font = m_fonts[STYLE_REGULAR];
    }
    // A style chosen before opening takes effect here. SetFont stores style numbers unchecked, so
    // the clamp keeps the index within the four faces.
    m_currentFont = m_fonts[std::clamp(m_fontStyle, 0, 3)];
    m_documentOpen = true;
    // Resets the page to portrait Letter, so a caller's own size has to be set after opening.
    SetPageSize(PAGE_LETTER, false);
    return true;
}

bool PdfReportBackendC::CloseDocument()
{
    if (!m_documentOpen)
        return false;
    m_documentOpen = false;
    EndPage();
    // Only errors from here on decide the outcome; those raised while drawing were logged but do
    // not discard the report.
    const int errorsBefore = m_errors;
    bool written = MakeLinksAndNames();
    if (written && m_pageCount == 0)
        HPDF_AddPage(m_pdf); // a document needs one page
    const std::string mapped = Platform::MapDrivePath(m_temporaryPath);
    // The count is compared as well because MakeLinksAndNames can return true although libharu
    // raised an error for a single link or bookmark.
    written = written && HPDF_SaveToFile(m_pdf, mapped.c_str()) == HPDF_OK && m_errors == errorsBefore;
    if (!written)
        Platform::RemoveFile(m_temporaryPath);
    // Skipped after a failed save, so the file at m_path is not replaced by an incomplete one.
    written = written && ReportFile::Commit(m_temporaryPath, m_path);
    if (!written)
        qWarning("PDF report: \"%s\" could not be written", m_path.c_str());
    // Cleared on success and failure alike, so the destructor does not try to remove the file
    // again.
    m_temporaryPath.clear();
    return written;
}

// Runs at closing because a link may point to a destination on a later page. A link without its
// destination is logged and remains plain drawn text; false is returned only when the name tree
// cannot be built.
bool PdfReportBackendC::MakeLinksAndNames()
{
    for (const LinkC& link : m_links) {
        const auto found = m_destinations.find(link.destination);
        if (found == m_destinations.end()) {
            qWarning("PDF report: no destination \"%s\" for a link", link.destination.c_str());
            continue;
        }
        HPDF_Annotation annotation = HPDF_Page_CreateLinkAnnot(link.page, link.rect, found->second);
        if (annotation != nullptr)
            HPDF_LinkAnnot_SetBorderStyle(annotation, 0, 0, 0);
    }
    HPDF_Encoder utf8 = HPDF_GetEncoder(m_pdf, UTF8_ENCODING);
    for (const BookmarkC& bookmark : m_bookmarks) {
        const auto found = m_destinations.find(bookmark.destination);
        if (found == m_destinations.end())
            continue;
        // The null parent puts each bookmark at the top level, in the order of the AddBookmark
        // calls.
        HPDF_Outline outline = HPDF_CreateOutline(m_pdf, nullptr, bookmark.title.c_str(), utf8);
        if (outline != nullptr)
            HPDF_Outline_SetDestination(outline, found->second);
    }
    if (m_destinations.empty())
        return true;
    // The catalogue's name tree of destinations: one leaf, names sorted (the
    // map's order is byte order, as the tree wants).
    HPDF_MMgr memory = m_pdf->mmgr;
    HPDF_Array names = HPDF_Array_New(memory);
    HPDF_Dict dests = HPDF_Dict_New(memory);
    HPDF_Dict nameDictionary = HPDF_Dict_New(memory);
    if (names == nullptr || dests == nullptr || nameDictionary == nullptr)
        return false;
    // Names and destinations alternate in one array: for "a" and "b" it holds a, its destination,
    // b, its destination.
    for (const auto& [name, destination] : m_destinations) {
        HPDF_String key = HPDF_String_New(memory, name.c_str(), nullptr);
        if (key == nullptr || HPDF_Array_Add(names, key) != HPDF_OK || HPDF_Array_Add(names, destination) != HPDF_OK)
            return false;
    }
    // Nested from the inside out: the catalogue's Names holds Dests, whose own Names is the array.
    return HPDF_Dict_Add(dests, "Names", names) == HPDF_OK &&
           HPDF_Dict_Add(nameDictionary, "Dests", dests) == HPDF_OK &&
           HPDF_Dict_Add(m_pdf->catalog, "Names", nameDictionary) == HPDF_OK;
}

// The path must be finished before m_pageOpen is cleared, since FinishPath strokes only on an open
// page.
void PdfReportBackendC::EndPage()
{
    if (m_pageOpen)
        FinishPath();
    m_pageOpen = false;
}

// The page already open keeps its size in the PDF, but NewLine and destinations use the new height
// at once. Landscape swaps the sides: A4 becomes 842 by 595.
void PdfReportBackendC::SetPageSize(int sizeId, bool landscape)
{
    const PageSizeC size = PortraitSize(sizeId);
    m_pageWidth = landscape ? size.height : size.width;
    m_pageHeight = landscape ? size.width : size.height;
}

void PdfReportBackendC::SetMargins(double left, double right, double top, double bottom)
{
    m_marginLeft = left;
    m_marginRight = right;
    m_marginTop = top;
    m_marginBottom = bottom;
}

// Draws the text in blue with an underline and notes its rectangle for MakeLinksAndNames. ShowText
// leaves the cursor alone, so it is moved at the end.
void PdfReportBackendC::WriteLink(const std::string& destination, const QString& text)
{
    const std::string utf8 = Printable(text);
    const double width = TextWidth(text);
    SetColor(0, 0, 1);
    const double left = m_x + m_marginLeft;
    const double baseline = PageY(m_y);
    ShowText(utf8);
    if (m_pageOpen && m_currentFont != nullptr) {
        // Font measures are thousandths of the font size: an ascent of 900 at size 10 is 9 points.
        // The descent is negative, so -200 puts the rectangle's bottom 2 points below the baseline
        // and the underline 1 point below.
        const double ascent = HPDF_Font_GetAscent(m_currentFont) * m_fontSize / EM_UNITS;
        const double descent = HPDF_Font_GetDescent(m_currentFont) * m_fontSize / EM_UNITS;
        const double underline = baseline + descent / 2;
        HPDF_Page_SetLineWidth(m_page, UNDERLINE_WIDTH);
        HPDF_Page_MoveTo(m_page, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(underline));
        HPDF_Page_LineTo(m_page, static_cast<HPDF_REAL>(left + width), static_cast<HPDF_REAL>(underline));
        HPDF_Page_Stroke(m_page);
        HPDF_Page_SetLineWidth(m_page, 1);
        const HPDF_Rect rect{static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(baseline + descent),
                             static_cast<HPDF_REAL>(left + width), static_cast<HPDF_REAL>(baseline + ascent)};
        m_links.push_back({m_page, rect, destination});
    }
    // Returns to black, not to the colour that was set before the link.
    SetGray(0);
    m_x += width;
}

void PdfReportBackendC::AddDestination(const std::string& name)
{
    // m_y is a baseline, so one line height is taken off to reach the top of the line. PDF counts
    // upwards from the bottom: with height 792, top margin 36 and both m_y and line height 12, the
    // result is 756.
    const double top = m_pageHeight - (m_y - m_lineHeight + m_marginTop);
    char text[32];
    std::snprintf(text, sizeof text, "%1.2f", top);
    m_lastDestinationTop = text;
    if (!m_pageOpen)
        return;
    if (m_destinations.count(name) != 0) {
        qWarning("PDF report: destination \"%s\" added twice; the first stays", name.c_str());
        return;
    }
    HPDF_Destination destination = HPDF_Page_CreateDestination(m_page);
    if (destination == nullptr)
        return;
    // [page /XYZ null top null]: left and zoom as the reader has them
    // (libharu's own call writes numbers for both).
    HPDF_MMgr memory = m_pdf->mmgr;
    // Refilled in place, so the object stored below is still the one libharu created for this
    // page.
    HPDF_Array_Clear(destination);
    HPDF_Array_Add(destination, m_page);
    HPDF_Array_AddName(destination, "XYZ");
    HPDF_Array_Add(destination, HPDF_Null_New(memory));
    HPDF_Array_AddReal(destination, static_cast<HPDF_REAL>(top));
    HPDF_Array_Add(destination, HPDF_Null_New(memory));
    m_destinations.emplace(name, destination);
}

// The destination need not exist yet; if it is still unknown at closing, the bookmark is left out
// silently.
void PdfReportBackendC::AddBookmark(const std::string& destination, const QString& title)
{
    m_bookmarks.push_back({destination, Printable(title)});
}

// ---- pages, fonts, colours -------------------------------------------------------------------

void PdfReportBackendC::NewPage()
{
    EndPage();
    if (m_documentOpen) {
        m_page = HPDF_AddPage(m_pdf);
        if (m_page != nullptr) {
            HPDF_Page_SetWidth(m_page, static_cast<HPDF_REAL>(m_pageWidth));
            HPDF_Page_SetHeight(m_page, static_cast<HPDF_REAL>(m_pageHeight));
            m_pageOpen = true;
            ++m_pageCount;
        }
    }
    // A new PDF page starts without a font, so the current one is applied again. This also sets
    // the line height that the next line uses: at size 10 the first baseline lies 12 points below
    // the top margin.
    SetFont(m_fontStyle, m_fontSize);
    SetPosition(0, m_lineHeight);
    SetGray(0);
    if (m_pageOpen)
        HPDF_Page_SetLineCap(m_page, HPDF_PROJECTING_SCUARE_END);
    m_tabs.Reset();
}

void PdfReportBackendC::SetTabStops(double stop1, double stop2, double stop3, double stop4, double stop5)
{
    m_tabs.Set(stop1, stop2, stop3, stop4, stop5);
}

void PdfReportBackendC::SetFontSize(double size) { SetFont(m_fontStyle, size); }

void PdfReportBackendC::SetFontStyle(int style) { SetFont(style, m_fontSize); }

// An unknown style keeps the font in use, though its number is stored. Without an open page the
// values are only remembered until NewPage applies them.
void PdfReportBackendC::SetFont(int style, double size)
{
    if (style >= STYLE_REGULAR && style <= STYLE_BOLD_ITALIC && m_fonts[style] != nullptr)
        m_currentFont = m_fonts[style];
    m_fontStyle = style;
    m_fontSize = size;
    m_lineHeight = size + LINE_GAP;
    ApplyFont();
}

void PdfReportBackendC::ApplyFont()
{
    if (m_pageOpen && m_currentFont != nullptr) {
        FinishPath();
        HPDF_Page_SetFontAndSize(m_page, m_currentFont, static_cast<HPDF_REAL>(m_fontSize));
        HPDF_Page_SetTextLeading(m_page, static_cast<HPDF_REAL>(m_lineHeight));
    }
}

// Fill colours the text and stroke the lines, so both are set. Finishing the path first lets lines
// already begun keep their old colour. Components run from 0 to 1.
void PdfReportBackendC::SetColor(double red, double green, double blue)
{
    if (!m_pageOpen)
        return;
    FinishPath();
    const auto r = static_cast<HPDF_REAL>(red);
    const auto g = static_cast<HPDF_REAL>(green);
    const auto b = static_cast<HPDF_REAL>(blue);
    HPDF_Page_SetRGBFill(m_page, r, g, b);
    HPDF_Page_SetRGBStroke(m_page, r, g, b);
}

void PdfReportBackendC::SetGray(double gray)
{
    if (!m_pageOpen)
        return;
    FinishPath();
    HPDF_Page_SetGrayFill(m_page, static_cast<HPDF_REAL>(gray));
    HPDF_Page_SetGrayStroke(m_page, static_cast<HPDF_REAL>(gray));
}

// ---- cursor and text -------------------------------------------------------------------------

void PdfReportBackendC::TabTo(int stop)
{
    if (m_tabs.Select(stop))
        NextTab();
}

void PdfReportBackendC::NextTab() { SetPosition(m_tabs.Next(), m_y); }

void PdfReportBackendC::WriteRightAligned(const QString& text)
{
    // The text ends at the tab stop: with a stop at 200 and a width of 45 it starts at 155, and
    // WriteText leaves the cursor at 200.
    SetPosition(m_tabs.Next() - TextWidth(text), m_y);
    WriteText(text);
}

void PdfReportBackendC::MoveRight(double dx) { SetPosition(m_x + dx, m_y); }

void PdfReportBackendC::SetPosition(double x, double y)
{
    m_x = x;
    m_y = y;
}

void PdfReportBackendC::SetX(double x) { SetPosition(x, m_y); }

void PdfReportBackendC::SetY(double y) { SetPosition(m_x, y); }

// libharu returns thousandths of the font size: 5000 units at size 10 are 50 points. Without a
// font the width is 0.
double PdfReportBackendC::TextWidth(const QString& text)
{
    if (m_currentFont == nullptr || text.isEmpty())
        return 0;
    const std::string utf8 = Printable(text);
    const HPDF_TextWidth width = HPDF_Font_TextWidth(m_currentFont, reinterpret_cast<const HPDF_BYTE*>(utf8.data()),
                                                     static_cast<HPDF_UINT>(utf8.size()));
    return width.width * m_fontSize / EM_UNITS;
}

// The cursor moves on even when no page is open and nothing is drawn.
void PdfReportBackendC::WriteText(const QString& text)
{
    const double width = TextWidth(text);
    ShowText(Printable(text));
    m_x += width;
}

// Draws at the cursor without moving it; WriteText and WriteLink advance it themselves.
void PdfReportBackendC::ShowText(const std::string& utf8)
{
    if (!m_pageOpen || utf8.empty())
        return;
    FinishPath();
    HPDF_Page_BeginText(m_page);
    HPDF_Page_TextOut(m_page, static_cast<HPDF_REAL>(m_x + m_marginLeft), static_cast<HPDF_REAL>(PageY(m_y)),
                      utf8.c_str());
    HPDF_Page_EndText(m_page);
}

void PdfReportBackendC::NewLine()
{
    const double y = m_y + m_lineHeight;
    // With height 792 and margins of 36 each the limit is 720: a baseline at 720 still fits, while
    // 732 starts a new page, which places the cursor itself.
    if (y > m_pageHeight - (m_marginTop + m_marginBottom)) {
        NewPage();
    } else {
        SetPosition(0, y);
    }
    m_tabs.Reset();
}

void PdfReportBackendC::NewLineIfRoom()
{
    // The same limit as in NewLine, so the call below cannot start a new page.
    if (m_y + m_lineHeight <= m_pageHeight - (m_marginTop + m_marginBottom))
        NewLine();
}

// ---- lines -----------------------------------------------------------------------------------

void PdfReportBackendC::MoveTo(double x, double y)
{
    if (!m_pageOpen)
        return;
    HPDF_Page_MoveTo(m_page, static_cast<HPDF_REAL>(x + m_marginLeft), static_cast<HPDF_REAL>(PageY(y)));
    // Marks that a path awaits its stroke; further MoveTo and LineTo calls extend the same path.
    m_pathOpen = true;
}

void PdfReportBackendC::LineTo(double x, double y)
{
    // A line needs a starting point, so without a MoveTo since the last stroke the call does
    // nothing.
    if (!m_pageOpen || !m_pathOpen)
        return;
    HPDF_Page_LineTo(m_page, static_cast<HPDF_REAL>(x + m_marginLeft), static_cast<HPDF_REAL>(PageY(y)));
}

void PdfReportBackendC::Stroke() { FinishPath(); }

// PDF allows no text, font or colour operators between building a path and painting it, so the
// methods that emit those call this first. Without a pending path it does nothing, which makes
// repeated calls harmless.
void PdfReportBackendC::FinishPath()
{
    if (m_pageOpen && m_pathOpen)
        HPDF_Page_Stroke(m_page);
    m_pathOpen = false;
}
