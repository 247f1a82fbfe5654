#pragma once
// One item of a magic sheet: a line, a box, a text label (decoration) or a
// channel symbol. Every item holds a rectangle with inclusive corners in
// pixels from the sheet's centre (x right, y down; width = right - left + 1,
// so width 0 is right = left - 1), a selection and a foreground colour
// (kept but never edited, stored or drawn other than in their defaults).
//
// What an item does not support it ignores: the base's virtual operations
// change nothing. Geometry changes that the operator makes on the sheet
// (MoveBy, StretchH, StretchV of lines and boxes) report a change of the
// magic sheets through the sheet that holds the item; Resize and
// SetProperty report nothing. Drawing belongs to the screens
// (Console/Displays/MagicSheets). GUI thread.

#include <QDomDocument>
#include <QDomElement>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class MagicSheetC;
class MagicSheetSymbolC;

// The rows of the property grid an item fills: row 0 is the header, rows 1
// to 4 left, top, width and height, rows 5 to 8 the kind's own.
struct MagicSheetPropertyC {
    QString name;
    QString value;
    bool editable = false;
};
using MagicSheetPropertiesC = std::array<MagicSheetPropertyC, 9>;

using MagicSheetSymbolTableC = std::map<QString, std::unique_ptr<MagicSheetSymbolC>>;

class MagicSheetItemC {
public:
    enum class KindC { LINE, BOX, LABEL, CHANNEL };
    static constexpr int FIRST_OWN_ROW = 5;
    // Coordinates and sizes read from a file are held within this range, so
    // that no corner arithmetic overflows.
    static constexpr int COORDINATE_LIMIT = 1000000;
    static constexpr std::uint32_t DEFAULT_SELECT_COLOR = 0xD29F26; // 210, 159, 38
    static constexpr std::uint32_t DEFAULT_COLOR = 0xFFFFFF;

    MagicSheetItemC() = default;
    virtual ~MagicSheetItemC() = default;
    MagicSheetItemC(const MagicSheetItemC&) = delete;
    MagicSheetItemC& operator=(const MagicSheetItemC&) = delete;

    virtual KindC Kind() const = 0;
    virtual bool HitTest(QPoint point) const;
    virtual bool IsDecoration() const { return true; }
    virtual void SetSelectColor(std::uint32_t rgb) { (void)rgb; }
    virtual void SetColor(std::uint32_t rgb) { (void)rgb; }
    virtual void SetFillColor(std::uint32_t rgb) { (void)rgb; }
    virtual void SetText(const QString& text) { (void)text; }
    virtual void SetSymbol(const MagicSheetSymbolC* symbol) { (void)symbol; }
    virtual void StretchH(int step) { (void)step; }
    virtual void StretchV(int step) { (void)step; }
    virtual void Resize(int step) { (void)step; }
    // Writes rows 1 to 4 and clears every row from 5 on (not editable).
    virtual void FillProperties(MagicSheetPropertiesC& rows) const;
    virtual void SetProperty(int row, const QString& text)
    {
        (void)row;
        (void)text;
    }
    // Save: appends the item's element to the parent. Load: reads the
    // item's children from the element.
    virtual void Serialise(bool load, QDomDocument& document, QDomElement& element,
                           const MagicSheetSymbolTableC& symbols);

    // Shifts the rectangle (size unchanged) and reports a change.
    void MoveBy(int dx, int dy);

    const QRect& Rect() const { return m_rect; }
    void SetRect(const QRect& rect) { m_rect = rect; }
    std::uint32_t SelectColor() const { return m_selectColor; }
    std::uint32_t Color() const { return m_color; }
    // The sheet that reports the item's changes (null: none).
    void SetSheet(MagicSheetC* sheet) { m_sheet = sheet; }

    // Helpers of the kinds' file reading and writing.
    static int ReadInt(const QDomElement& item, const QString& name, int missing, bool* found = nullptr);
    static QString ReadText(const QDomElement& item, const QString& name, const QString& missing);
    static void AppendChild(QDomDocument& document, QDomElement& item, const QString& name, const QString& text);
    static int ClampCoordinate(long long value);

protected:
    void ReportChange();
    // The rectangle of a box or line: read from its x, y, width and height
    // (each held to the coordinate limit), or written as those four.
    void ReadRect(const QDomElement& element, int defaultWidth, int defaultHeight);
    void AppendRect(QDomDocument& document, QDomElement& item) const;

    QRect m_rect;
    std::uint32_t m_selectColor = DEFAULT_SELECT_COLOR;
    std::uint32_t m_color = DEFAULT_COLOR;

private:
    MagicSheetC* m_sheet = nullptr;
};
