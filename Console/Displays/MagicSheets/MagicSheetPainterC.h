#pragma once
// Draws magic sheet items: lines, boxes and labels in their plain form,
// channel symbols plainly (edit mode: image and number) or live (image,
// number, four rows, markers and the lower indicator), and whole sheets.
// Positions are the items' rectangles shifted by the origin (the view's
// centre). A channel symbol takes its size from the image drawn, so a
// loaded symbol becomes hittable once it was drawn. GUI thread.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>

#include <functional>

class MagicSheetC;
class MagicSheetChannelC;
class MagicSheetItemC;
class MagicSheetLiveRecordC;
class MagicSheetSkinsC;
class QPainter;
struct MagicSheetFontC;

class MagicSheetPainterC {
public:
    static constexpr qreal PEN_WIDTH = 4.0;

    // intensityOnly answers whether a channel shows the first image (out of
    // range, unpatched or intensity-only); null: every channel does.
    MagicSheetPainterC(MagicSheetSkinsC& skins, std::function<bool(int)> intensityOnly);

    void DrawItem(QPainter& painter, MagicSheetItemC& item, QPoint origin, bool selected) const;
    // The decoration items in item order; then, when edit is set, the
    // channel items plainly.
    void DrawSheet(QPainter& painter, MagicSheetC& sheet, QPoint origin, bool edit) const;
    // The live symbol with the record's rows; returns its rectangle on the
    // image.
    QRect DrawLive(QPainter& painter, MagicSheetChannelC& item, QPoint origin,
                   const MagicSheetLiveRecordC& record) const;

    static QFont Font(const MagicSheetFontC& font);
    // Where the lower indicator ("t") of a live symbol goes: 96 pixels
    // below the top, 65 for an intensity-only channel (two rows).
    static QRect LowerIndicator(const QRect& symbol, bool intensityOnly);

private:
    void DrawChannel(QPainter& painter, MagicSheetChannelC& item, QPoint origin, bool selected) const;

    MagicSheetSkinsC& m_skins;
    std::function<bool(int)> m_intensityOnly;
};
