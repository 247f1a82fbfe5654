/*
 * Keeps a table of what each fader in a group of ten pages controls, and from it derives the flags
 * behind the marks beside each page. Load fills the table and the flag for other faders;
 * UpdateSubFlags reads the table to find the submasters, so it must come after Load. Both report
 * whether a flag changed, which lets the caller repaint only then.
 */
#include "Console/Displays/Faders/FaderPageRowsC.h"

#include "Console/Displays/Faders/FaderTargetC.h"

#include <QPainter>

namespace {

constexpr int kMarksMarkWidth = 13;
constexpr int kMarksMarkHeight = 12;
constexpr int kMarksLowerMarkOffset = 17;
constexpr double kMarksMarkRadius = 3.0;
const QColor kMarksGreen(0, 128, 0);
const QColor kMarksRed(180, 0, 0);

} // namespace

bool FaderPageRowsC::Load(const IFaderSourceC& source, int basePage)
{
    bool changed = false;
    for (int r = 0; r < ROWS; ++r) {
        unsigned char other = 0;
        for (int i = 0; i < FADERS; ++i) {
            const FaderTargetC target = FaderTargetC::FromEntry(source.Entry(basePage + r, i));
            m_FaderKinds.at(Index(r, i)) = target.kind;
            m_FaderTargets.at(Index(r, i)) = target.target;
            // A grand master, "none" and an unknown type alike.
            if (target.kind != FaderTargetC::KIND_PLAYBACK && target.kind != FaderTargetC::KIND_SUBMASTER)
                other = 1;
        }
        unsigned char& flag = m_RowOther.at(static_cast<std::size_t>(r));
        // Compared before the flag is overwritten; the result stays true once one row differs,
        // while later rows are still stored.
        changed = changed || flag != other;
        flag = other;
    }
    return changed;
}

bool FaderPageRowsC::UpdateSubFlags(const IFaderSourceC& source)
{
    bool changed = false;
    for (int r = 0; r < ROWS; ++r) {
        // Two separate flags, so a page with both sorts of submaster gets both marks.
        int full = 0;
        int active = 0;
        for (int i = 0; i < FADERS; ++i) {
            if (Kind(r, i) != FaderTargetC::KIND_SUBMASTER)
                continue;
            const SubmasterCacheC::RecordC* record = source.Submaster(Target(r, i));
            // A submaster without a record, or one not in the show, marks nothing.
            if (record == nullptr || !record->m_exists)
                continue;
            (record->m_inhibitive ? full : active) = MARKED;
        }
        int& fullFlag = m_RowSubFull.at(static_cast<std::size_t>(r));
        int& activeFlag = m_RowSubActive.at(static_cast<std::size_t>(r));
        changed = changed || fullFlag != full || activeFlag != active;
        fullFlag = full;
        activeFlag = active;
    }
    return changed;
}

void FaderPageRowsC::PaintRowMarks(QPainter& painter, int row, int x, int y) const
{
    painter.setPen(Qt::NoPen);
    if (RowSubActive(row)) {
        painter.setBrush(kMarksGreen);
        painter.drawRoundedRect(QRect(x, y, kMarksMarkWidth, kMarksMarkHeight), kMarksMarkRadius, kMarksMarkRadius);
    }
    // Two reasons share the one red mark. With y at 60 it covers 77 to 89, 5 below the end of the
    // green one.
    if (RowSubFull(row) || RowOther(row)) {
        painter.setBrush(kMarksRed);
        painter.drawRoundedRect(QRect(x, y + kMarksLowerMarkOffset, kMarksMarkWidth, kMarksMarkHeight), kMarksMarkRadius, kMarksMarkRadius);
    }
}
