#pragma once
// The import of a tab-separated patch list: a spreadsheet export of a
// dimmer and circuit schedule whose first line names the columns and whose
// further lines are rows. The rows that describe lights ("Device Type" is
// exactly "Light") become the new show's patch, one entry per row: the row's
// channel patched to the row's dimmer as a single-slot address, with the
// row's texts.
//
// The whole file is read and checked before the show is touched: the show is
// replaced only when the header names at least one known column and at least
// one row is a light; otherwise the import fails and the show stays as it
// was.
//
// Columns (found by their exact header text; a name that is missing takes the
// first column): "Device Type", "Channel", "Dimmer", "Purpose" (the notes),
// "Circuit Name", "Circuit#", "Color", "Template" (texts 0 to 3).
//
// Runs on the GUI thread with the context lock held, like every change of
// the show.

#include <cstdint>
#include <string>
#include <vector>

class IShowDataC;

namespace PatchListImport {

// Cells are cut to this many characters.
constexpr std::size_t CELL_LENGTH = 39;
// Lines are read in pieces of at most this many characters.
constexpr std::size_t LINE_PIECE = 9999;
// The fixture type every imported entry gets.
constexpr const char* IMPORT_FIXTURE_TYPE = "1631553D-CE8B-416F-B9C8-D8269CBA7F43";

// One row of the list as the import takes it.
struct PatchListRecordC {
    bool imported = false; // a light, and not a repeat of an earlier row's channel and dimmer
    int channel = 0;
    int dimmer = 0;
    std::string purpose;
    std::string circuitName;
    std::string circuitNumber;
    std::string color;
    std::string templateName;
};

// Reads the file at path (Windows form) as text mode gives it: lines in
// pieces of at most LINE_PIECE characters, without the newline (nor the
// carriage return of a CR LF pair). False when it cannot be opened or read.
bool ReadPatchListLines(const char* path, std::vector<std::string>& lines);

// The rows of a list read from text, in file order, with repeats dropped.
// validHeader tells whether the header named at least one known column.
std::vector<PatchListRecordC> ParsePatchList(const std::vector<std::string>& lines, bool& validHeader);

// True when the records would replace the show: the header was valid and at
// least one row is imported.
bool WouldImport(const std::vector<PatchListRecordC>& records, bool validHeader);

} // namespace PatchListImport

// A "Channel" or "Dimmer" cell as a number: a cell holding "/" is universe
// and address ("%d/%d", a missing part counting 0) and gives universe * 512
// + address - 512; any other cell is read as a decimal number (leading
// blanks and a sign, then digits; 0 when there are none). A value outside
// the int range gives 0.
int ParsePatchListAddress(const char* cell);

// Reads the patch list at path (Windows form) and, when it holds a valid
// header and at least one light, clears the show (ClearShow with false) and
// adds one patch entry per imported row. False, with the show untouched,
// when the file cannot be opened, holds no valid header or no light, or the
// show has no patch.
bool ImportPatchList(const char* path, IShowDataC* showData);
