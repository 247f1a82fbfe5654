/*
 * Keeps the keypad's captions and key ids in one fixed table and looks them up by row and
 * position. Both lookups go through Find, which checks the position against the row's own length,
 * so a bad one yields an empty caption or VIRTUAL_KEY_NONE instead of a read outside the table.
 */
#include "Console/Displays/Dialogs/VirtualKeypadTable.h"

namespace {

struct VirtualKeyC {
    const char* label;
    int id;
};

constexpr VirtualKeyC BLANK = {"", VIRTUAL_KEY_NONE};

// Must match the entries written in each row of KEYS. Shorter rows are filled up with a null label
// and id 0, which is also the id of the "0" key, so a length set too large would expose false
// keys.
constexpr int ROW_LENGTHS[VIRTUAL_KEY_ROWS] = {12, 10, 12, 12, 10, 10, 9, 9};

// Captions are not unique: "Time" has id 92 in row 3 and id 18 in row 6, so only the id tells keys
// apart.
constexpr VirtualKeyC KEYS[VIRTUAL_KEY_ROWS][VIRTUAL_KEY_MAX_POSITIONS] = {
    {BLANK, {"Help", 78}, {"Learn", 21}, {"Query", 34}, {"Copy To", 71}, {"Recall From", 70}, {"Label", 11}, BLANK,
     {"About", 106}, {"Park", 20}, {"Live", 44}, {"Blind", 45}},
    {{"Delete", 37}, {"Path", 43}, {"RCE", 118}, {"Goto Cue", 66}, {"Block", 142}, {"Assert", 63}, {"Undo", 12},
     {"Relate", 14}, BLANK, {"Capture", 81}},
    {{"Part", 25}, {"Cue", 26}, {"Record", 27}, {"+", 41}, {"Thru", 29}, {"-", 40}, {"/", 57}, {"Mark", 22},
     {"Sneak", 23}, {"Select Last", 86}, {"Format", 210}, {"Flexi", 211}},
    {{"Int Palette", 116}, {"Focus Palette", 117}, {"Record Only", 35}, {"7", 7}, {"8", 8}, {"9", 9},
     {"Rem Dim", 17}, {"+10", 104}, {"Home", 608}, {"Select Manual", 87}, {"Time", 92}, {"Data", 380}},
    {{"Color Palette", 114}, {"Beam Palette", 115}, {"Update", 30}, {"4", 4}, {"5", 5}, {"6", 6}, {"Out", 24},
     {"-10", 105}, {"Trace", 19}, {"Select Active", 93}},
    {{"Preset", 119}, {"Sub", 28}, {"Group", 16}, {"1", 1}, {"2", 2}, {"3", 3}, {"Full", 15}, {"Level", 31},
     {"Cue Only", 228}, {"Last", 77}},
    {{"Follow Hang", 32}, {"Delay", 13}, {"Time", 18}, {"Clear", 36}, {"0", 0}, {".", 39}, {"At", 10},
     {"Enter", 38}, {"Next", 76}},
    {{"Displays", 354}, {"Snapshots", 103}, {"Macro", 102}, {"More SK", 232}, {"Custom", 367}, {"Color", 363},
     {"Shutter", 364}, {"Image", 365}, {"Form", 366}},
};

// Null for a row or a position outside the table.
const VirtualKeyC* Find(int row, int position)
{
    // A bad row has length 0, so this test rejects it as well.
    if (position < 0 || position >= VirtualKeyRowLength(row))
        return nullptr;
    return &KEYS[row][position];
}

} // namespace

int VirtualKeyRowLength(int row) { return row < 0 || row >= VIRTUAL_KEY_ROWS ? 0 : ROW_LENGTHS[row]; }

QString GetVirtualKeyLabel(int row, int position)
{
    const VirtualKeyC* key = Find(row, position);
    return key != nullptr ? QString::fromLatin1(key->label) : QString();
}

int GetVirtualKeyId(int row, int position)
{
    const VirtualKeyC* key = Find(row, position);
    return key != nullptr ? key->id : VIRTUAL_KEY_NONE;
}
