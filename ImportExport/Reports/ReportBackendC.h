#pragma once
// The page-layout interface the show report writes through: a text cursor
// (x to the right, y downwards, relative to the top-left corner inside the
// margins; y is the baseline of the current line), five tab stops and
// automatic page breaks. A new page puts the cursor at one line height.
// Texts given as 8-bit strings are UTF-8.
//
// One report run uses one back end on one thread (the GUI thread); no lock.

#include <QString>

#include <string>

class ReportBackendC {
public:
    static constexpr int TAB_STOP_COUNT = 5;

    // Font styles.
    enum FontStyle {
        STYLE_REGULAR = 0,
        STYLE_BOLD = 1,
        STYLE_ITALIC = 2,
        STYLE_BOLD_ITALIC = 3,
    };
    // Font families (any other number: Arial).
    enum FontFamily {
        FAMILY_ARIAL = 0,
        FAMILY_LUCIDA_CONSOLE = 1,
        FAMILY_TIMES_NEW_ROMAN = 2,
    };

    virtual ~ReportBackendC() = default;

    virtual void NewPage() = 0;
    virtual void SetTabStops(double stop1, double stop2, double stop3, double stop4, double stop5) = 0;
    virtual void SetFontSize(double size) = 0;
    virtual void SetFontStyle(int style) = 0;
    virtual void SetFont(int style, double size) = 0;
    // Components 0..1.
    virtual void SetColor(double red, double green, double blue) = 0;
    virtual void SetGray(double gray) = 0;
    virtual double GetLineHeight() = 0;
    virtual double GetPageWidth() = 0;
    virtual double GetPageHeight() = 0;
    // Stops 1..5; any other number does nothing.
    virtual void TabTo(int stop) = 0;
    virtual void NextTab() = 0;
    // The text ends at the current tab stop; the index advances.
    virtual void WriteRightAligned(const QString& text) = 0;
    virtual void MoveRight(double dx) = 0;
    virtual void SetPosition(double x, double y) = 0;
    virtual void SetX(double x) = 0;
    virtual void SetY(double y) = 0;
    virtual double GetX() = 0;
    virtual double GetY() = 0;
    virtual double TextWidth(const QString& text) = 0;
    // Writes at the cursor and moves the cursor to the end of the text.
    virtual void WriteText(const QString& text) = 0;
    // Next line; a new page when the line would pass the bottom limit.
    virtual void NewLine() = 0;
    // NewLine when the next line fits on the page; else nothing.
    virtual void NewLineIfRoom() = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void Stroke() {}

    // The 8-bit forms (UTF-8).
    void WriteRightAligned(const std::string& text) { WriteRightAligned(QString::fromUtf8(text)); }
    double TextWidth(const std::string& text) { return TextWidth(QString::fromUtf8(text)); }
    void WriteText(const std::string& text) { WriteText(QString::fromUtf8(text)); }
    void WriteText(const char* text) { WriteText(QString::fromUtf8(text != nullptr ? text : "")); }
    double TextWidth(const char* text) { return TextWidth(QString::fromUtf8(text != nullptr ? text : "")); }
};
