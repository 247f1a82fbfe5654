#pragma once
// The fader kinds and targets of a group of ten fader pages (page row r,
// fader i at index 10 r + i) and the row flags the summary and the
// timeline mark beside each page: a fader that is neither a playback nor a
// submaster (a grand master, "none" or an unknown type: the red mark), a
// submaster of the show whose full flag is set (red) or clear (green).
// GUI thread only.

#include "Console/Displays/Faders/IFaderSourceC.h"

#include <array>

class QPainter;

class FaderPageRowsC {
public:
    static constexpr int ROWS = 10;
    static constexpr int FADERS = 10;
    static constexpr int MARKED = 2;

    // Reads the ten pages from basePage; true when a row flag changed.
    bool Load(const IFaderSourceC& source, int basePage);
    // The submaster row flags; true when one changed.
    bool UpdateSubFlags(const IFaderSourceC& source);

    int Kind(int row, int fader) const { return m_FaderKinds.at(Index(row, fader)); }
    int Target(int row, int fader) const { return m_FaderTargets.at(Index(row, fader)); }
    bool RowOther(int row) const { return m_RowOther.at(static_cast<std::size_t>(row)) != 0; }
    bool RowSubFull(int row) const { return m_RowSubFull.at(static_cast<std::size_t>(row)) == MARKED; }
    bool RowSubActive(int row) const { return m_RowSubActive.at(static_cast<std::size_t>(row)) == MARKED; }

    // The two marks of a row (13 x 12 at x, y and x, y + 17), the upper
    // green for an active submaster, the lower red for a full submaster or
    // any other fader.
    void PaintRowMarks(QPainter& painter, int row, int x, int y) const;

private:
    static std::size_t Index(int row, int fader) { return static_cast<std::size_t>(FADERS) * static_cast<std::size_t>(row) + static_cast<std::size_t>(fader); }

    std::array<int, ROWS * FADERS> m_FaderKinds{};
    std::array<int, ROWS * FADERS> m_FaderTargets{};
    std::array<unsigned char, ROWS> m_RowOther{};
    std::array<int, ROWS> m_RowSubFull{};
    std::array<int, ROWS> m_RowSubActive{};
};
