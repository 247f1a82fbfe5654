/*
 * Builds the default fader table at compile time. The builder walks pages and faders counted from
 * 1, picks a type and a target number for each, and SetRow writes both as text into the row's
 * fixed buffers. Other code reads the finished constant through the header's declaration.
 */
#include "ShowDataObjects/Objects/DefaultFaderPageTable.h"

namespace {

constexpr int FIRST_HIGH_SUBMASTER_PAGE = 7;
constexpr int PAGE_SEVEN_FIRST_SUBMASTER = 40;

constexpr void CopyText(char* destination, const char* source)
{
    int i = 0;
    // One place is kept for the terminator, so a longer text is cut.
    for (; source[i] != '\0' && i < FADER_TEXT_LENGTH - 1; ++i)
        destination[i] = source[i];
    destination[i] = '\0';
}

constexpr void WriteNumber(char* destination, int value)
{
    char digits[12] = {};
    int count = 0;
    // Digits come out lowest first and are reversed below: 280 is gathered as 0, 8, 2. The do loop
    // runs once even for 0, and the value must not be negative.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = 0; i < count; ++i)
        destination[i] = digits[count - 1 - i];
    destination[count] = '\0';
}

constexpr void SetRow(DefaultFaderRowC& row, const char* typeName, int number)
{
    CopyText(row.typeName, typeName);
    WriteNumber(row.targetText, number);
}

constexpr DefaultFaderPageTableC BuildDefaultFaderPageTable()
{
    DefaultFaderPageTableC table{};
    for (int p = 1; p <= NUM_OF_SLIDER_PAGES; ++p) {
        for (int k = 1; k <= NUM_OF_SLIDERS_PER_PAGE; ++k) {
            DefaultFaderRowC& row = table.rows[p - 1][k - 1];
            if (p == 1 || p == 2) {
                SetRow(row, "playback", NUM_OF_SLIDERS_PER_PAGE * (p - 1) + k);
            } else if (p == 6) {
                if (k <= 4)
                    SetRow(row, "playback", k);
                else if (k <= 9)
                    SetRow(row, "submaster", k - 4);
                else
                    SetRow(row, "grandmaster", 1);
            } else if (p == FIRST_HIGH_SUBMASTER_PAGE && k == 1) {
                // The first fader of page 7 carries submaster 40, not 41.
                SetRow(row, "submaster", PAGE_SEVEN_FIRST_SUBMASTER);
            } else {
                // Pages 3..5 and 7..30; page 6 takes the place of
                // submasters 31..40.
                SetRow(row, "submaster", NUM_OF_SLIDERS_PER_PAGE * (p - 3) + k);
            }
        }
    }
    return table;
}

} // namespace

// constinit makes the build fail if the table cannot be computed at compile time.
constinit const DefaultFaderPageTableC DefaultFaderPageTable = BuildDefaultFaderPageTable();
