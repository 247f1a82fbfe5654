/*
 * Formats change entries into a fixed array of lines: Build writes entry after entry until the
 * lines run out, and CellText and Column turn each cell into text of one exact width.
 */
#include "Console/Workspace/CIAChangeTableC.h"

namespace {

constexpr int kCategories = 4;
// The row labels, 17 characters each.
constexpr std::array<const char*, kCategories> kRowLabels = {
    "Int              ",
    "Foc              ",
    "Col              ",
    "Beam             ",
};

// Pads short text and cuts long text, so the columns of all rows stay aligned.
QString Column(const QString& text)
{
    return text.leftJustified(CIAChangeTableC::COLUMN_WIDTH, QLatin1Char(' '), true);
}

} // namespace

QString CIAChangeTableC::CellText(const CIAChangeCellC& cell)
{
    QString text = !cell.source.isEmpty() ? cell.source : cell.hasParameters ? QStringLiteral("+") : QStringLiteral(" ");
    if (cell.mixed)
        text += QLatin1Char('+');
    return text;
}

std::array<QString, CIAChangeTableC::LINES> CIAChangeTableC::Build(const std::vector<CIAChangeEntryC>& entries)
{
    std::array<QString, LINES> lines;
    int line = 0;
    for (const CIAChangeEntryC& entry : entries) {
        if (line >= LINES)
            break;
        // Guards the width on its own, whatever number of channels the caller passes.
        const int channels = std::min(static_cast<int>(entry.channels.size()), MAX_CHANNELS);
        QString header = entry.label.leftJustified(LABEL_WIDTH, QLatin1Char(' '));
        for (int c = 0; c < channels; ++c)
            header += Column(QString::number(entry.channels[static_cast<std::size_t>(c)].channel));
        lines[static_cast<std::size_t>(line++)] = header;
        // The row loop stops when the lines run out: with 15 lines, two entries take 12 and a
        // third gets its header, Int and Foc.
        for (int row = 0; row < kCategories && line < LINES; ++row) {
            QString text = QString::fromLatin1(kRowLabels[static_cast<std::size_t>(row)]);
            for (int c = 0; c < channels; ++c)
                text += Column(CellText(entry.channels[static_cast<std::size_t>(c)].cells[static_cast<std::size_t>(row)]));
            lines[static_cast<std::size_t>(line++)] = text;
        }
        if (line < LINES)
            lines[static_cast<std::size_t>(line++)] = QString();
    }
    return lines;
}
