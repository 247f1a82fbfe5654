#pragma once
// One category row of a channel cell (0 intensity, 1 focus, 2 colour,
// 3 beam): its level text, the pens of the text and of its state letter,
// the background that picks the row's brush, the underline and the state
// code (GetStateLetter). The channel grid's cells, the parameter grids and
// the About Channel page's lines draw a level from it. No lock: GUI thread.

#include <QColor>
#include <QString>

struct CellRowC {
    // The state letter's pen of a cleared row.
    static QColor ClearStateColour() { return QColor(180, 0, 0); }

    QString text;
    QColor textColour = QColor(0, 0, 0);
    QColor background = QColor(0, 0, 0);
    int underline = 0;
    int state = 0;
    QColor stateColour = ClearStateColour();

    // Back to a new row.
    void Clear() { *this = CellRowC(); }
    bool operator==(const CellRowC& other) const
    {
        return text == other.text && textColour == other.textColour && background == other.background &&
               underline == other.underline && state == other.state && stateColour == other.stateColour;
    }
    bool operator!=(const CellRowC& other) const { return !(*this == other); }
};
