#pragma once
// The change table of the update advisory: what each pending update entry
// changes, per channel and parameter category, in 15 lines of fixed-width
// text. Six lines per entry (a header with the entry's label and the
// channel numbers, the rows "Int", "Foc", "Col" and "Beam", a blank line)
// while lines remain; labels are 17 characters wide, each channel column 10.
// A plain function of its input; no lock.

#include <QString>

#include <array>
#include <vector>

struct CIAChangeCellC {
    // The short name of the kept source; empty when the category took none.
    QString source;
    // The category had parameters.
    bool hasParameters = false;
    // Parameters of the category came from different sources.
    bool mixed = false;
};

struct CIAChangeChannelC {
    int channel = 0;
    // Intensity, focus, colour, beam.
    std::array<CIAChangeCellC, 4> cells;
};

struct CIAChangeEntryC {
    // The entry's command text, or "Unowned".
    QString label;
    std::vector<CIAChangeChannelC> channels;
};

class CIAChangeTableC {
public:
    static constexpr int LINES = 15;
    static constexpr int LABEL_WIDTH = 17;
    static constexpr int COLUMN_WIDTH = 10;
    static constexpr int MAX_CHANNELS = 12;
    static constexpr int LINES_PER_ENTRY = 6;

    static std::array<QString, LINES> Build(const std::vector<CIAChangeEntryC>& entries);
    // The text of one cell: the source, "+" when there were parameters but
    // no source, else a space; a further "+" when mixed.
    static QString CellText(const CIAChangeCellC& cell);
};
