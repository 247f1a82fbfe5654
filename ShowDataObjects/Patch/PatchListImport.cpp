/*
 * Reads a tab-separated patch list and replaces the show's patch with its rows. ImportPatchList
 * runs the steps in order: ReadPatchListLines loads the file, ParsePatchList turns the lines after
 * the header into records, and WouldImport decides whether anything is worth importing. Only then
 * is the show cleared and an entry added for each record still marked as imported. Reading and
 * parsing come before the clear so that an unreadable or unusable file leaves the show as it was.
 */
#include "ShowDataObjects/Patch/PatchListImport.h"

#include "Acn/Ids/CUUID.h"
#include "Common/AssertHandler.h"
#include "Platform/DrivePath.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Patch/DmxAddresses.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace PatchListImport {

namespace {

// The order must match kColumnNames, since one index serves both; COLUMN_COUNT stays last because
// it sizes the arrays.
enum Column { DEVICE_TYPE, CHANNEL, DIMMER, PURPOSE, CIRCUIT_NAME, CIRCUIT_NUMBER, COLOR, TEMPLATE, COLUMN_COUNT };

constexpr const char* kColumnNames[COLUMN_COUNT] = {"Device Type", "Channel", "Dimmer", "Purpose",
                                                     "Circuit Name", "Circuit#", "Color", "Template"};

// Splits a line at single tabs into cells of at most CELL_LENGTH characters.
// With a count, exactly that many cells (extra ones dropped, missing ones
// empty); otherwise as many as the line holds.
std::vector<std::string> SplitCells(const std::string& line, std::size_t count)
{
    std::vector<std::string> cells;
    std::string::size_type start = 0;
    while (true) {
        // Adjacent tabs give an empty cell, so later cells keep their column. An empty line still
        // yields one empty cell, so the result is never empty.
        const std::string::size_type tab = line.find('\t', start);
        const std::string cell = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        cells.push_back(cell.substr(0, CELL_LENGTH));
        if (tab == std::string::npos || (count != 0 && cells.size() == count))
            break;
        start = tab + 1;
    }
    if (count != 0)
        cells.resize(count);
    return cells;
}

} // namespace

bool ReadPatchListLines(const char* path, std::vector<std::string>& lines)
{
    // Emptied before the first return, so a failed open never leaves the caller with lines from an
    // earlier file.
    lines.clear();
    if (path == nullptr)
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(Platform::MapDrivePath(path).c_str(), "r"),
                                                         &std::fclose);
    if (!file)
        return false;
    // The extra byte is for fgets' terminator. A line longer than LINE_PIECE arrives in several
    // reads, each of which becomes a line of its own.
    std::vector<char> buffer(LINE_PIECE + 1);
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), file.get()) != nullptr) {
        std::string line(buffer.data());
        // The newline goes first because the carriage return of a "\r\n" ending stands before it
        // and only then becomes the last character.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    // fgets returns null both at the end of the file and on a read error; ferror tells them apart.
    // After an error the lines read so far stay in the vector.
    return std::ferror(file.get()) == 0;
}

bool WouldImport(const std::vector<PatchListRecordC>& records, bool validHeader)
{
    if (!validHeader)
        return false;
    for (const PatchListRecordC& record : records) {
        if (record.imported)
            return true;
    }
    return false;
}

std::vector<PatchListRecordC> ParsePatchList(const std::vector<std::string>& lines, bool& validHeader)
{
    validHeader = false;
    std::vector<PatchListRecordC> records;
    if (lines.empty())
        return records;

    const std::vector<std::string> header = SplitCells(lines.front(), 0);
    // A column the header does not name keeps index 0 and reads the row's first cell. One known
    // name is enough for a valid header, and the first of two equal names counts.
    std::size_t columns[COLUMN_COUNT] = {};
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == kColumnNames[c]) {
                columns[c] = i;
                validHeader = true;
                break;
            }
        }
    }

    for (std::size_t l = 1; l < lines.size(); ++l) {
        // Cutting or padding each row to the header's width keeps every column index in range,
        // even for a short or blank row.
        const std::vector<std::string> cells = SplitCells(lines[l], header.size());
        PatchListRecordC record;
        record.imported = cells[columns[DEVICE_TYPE]] == "Light";
        if (record.imported) {
            record.channel = ParsePatchListAddress(cells[columns[CHANNEL]].c_str());
            record.dimmer = ParsePatchListAddress(cells[columns[DIMMER]].c_str());
            record.purpose = cells[columns[PURPOSE]];
            record.circuitName = cells[columns[CIRCUIT_NAME]];
            record.circuitNumber = cells[columns[CIRCUIT_NUMBER]];
            record.color = cells[columns[COLOR]];
            record.templateName = cells[columns[TEMPLATE]];
            // The import casts the channel to unsigned, where -1 would become 4294967295, so
            // negative channels stop here. A dimmer of zero or less passes and is imported without
            // an address.
            if (record.channel < 0) {
                AssertLog("patch list row with a negative channel", __FILE__, __LINE__);
                record.imported = false;
            } else if (record.dimmer > 0 && !IsStorableDmxAddress(static_cast<std::uint32_t>(record.dimmer))) {
                // The patch refuses such an entry: the row would clear the
                // show and add nothing.
                AssertLog("patch list row with a dimmer beyond the highest output address", __FILE__, __LINE__);
                record.imported = false;
            }
        }
        // Rejected rows are kept too, so record i always belongs to line i + 1.
        records.push_back(std::move(record));
    }

    // A later row with the channel and dimmer of an imported one repeats it.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].imported)
            continue;
        for (std::size_t j = i + 1; j < records.size(); ++j) {
            // Compares the parsed numbers, so dimmers written "2/1" and "513" on the same channel
            // are repeats. The first row wins.
            if (records[j].channel == records[i].channel && records[j].dimmer == records[i].dimmer)
                records[j].imported = false;
        }
    }
    return records;
}

} // namespace PatchListImport

namespace {

// A decimal number as "%d" reads it: blanks, an optional sign, digits.
// False when there are no digits; value saturates beyond the int64 range.
bool ScanNumber(const char*& p, long long& value)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // The limit leaves room for one more digit without overflow. Past it the value sticks at
        // half the maximum, far outside the int range, so callers still see it as too large;
        // negating it cannot overflow either.
        if (magnitude < (LLONG_MAX - 9) / 10)
            magnitude = magnitude * 10 + (*p - '0');
        else
            magnitude = LLONG_MAX / 2;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

int InIntRange(long long value)
{
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}

} // namespace

int ParsePatchListAddress(const char* cell)
{
    if (cell == nullptr)
        return 0;
    if (std::strchr(cell, '/') != nullptr) {
        long long universe = 0;
        long long address = 0;
        const char* p = cell;
        // "2/1" gives 2 * 512 + 1 - 512 = 513, and "1/" gives 0. With no number before the slash
        // both parts stay 0 and the result is -512, which drops a row when it is the channel and
        // means no address when it is the dimmer.
        if (ScanNumber(p, universe) && *p == '/') {
            ++p;
            if (!ScanNumber(p, address))
                address = 0;
        }
        // Holding both parts to the int range first keeps the multiplication below from
        // overflowing 64 bits; InIntRange then checks the result.
        if (universe > INT_MAX || universe < INT_MIN || address > INT_MAX || address < INT_MIN)
            return 0;
        return InIntRange(universe * 512 + address - 512);
    }
    long long value = 0;
    const char* p = cell;
    // Anything after the digits is ignored, so "12abc" reads as 12; a cell without a leading
    // number reads as 0.
    if (!ScanNumber(p, value))
        return 0;
    return InIntRange(value);
}

bool ImportPatchList(const char* path, IShowDataC* showData)
{
    using namespace PatchListImport;
    if (path == nullptr || showData == nullptr)
        return false;
    std::vector<std::string> lines;
    if (!ReadPatchListLines(path, lines))
        return false;

    bool validHeader = false;
    const std::vector<PatchListRecordC> records = ParsePatchList(lines, validHeader);
    // The last check before the show is cleared: returns up to here change nothing.
    if (!WouldImport(records, validHeader) || showData->GetPatch() == nullptr)
        return false;

    // The list replaces the show.
    showData->ClearShow(false);
    // Fetched anew instead of reusing a pointer from before the clear. A false from here on means
    // the old show is already gone.
    PatchCollectionC* patch = showData->GetPatch();
    if (patch == nullptr)
        return false;
    // One entry serves all rows. The loop sets every field that varies, including empty texts, so
    // nothing carries over from the row before.
    PatchDefC entry;
    entry.SetFixtureType(CUUID::CUUIDFromText(IMPORT_FIXTURE_TYPE));
    for (const PatchListRecordC& record : records) {
        if (!record.imported)
            continue;
        const std::uint32_t address = record.dimmer > 0 ? static_cast<std::uint32_t>(record.dimmer) : 0;
        entry.SetAddress(address);
        // Start and end are equal, so each row takes a single address and FormatAddress shows no
        // range.
        entry.SetEndAddress(address);
        entry.SetChannel(static_cast<std::uint32_t>(record.channel));
        entry.SetNotes(record.purpose.c_str());
        // An empty cell is stored as an empty string, not as null, so the text counts as set.
        entry.SetText(0, record.circuitName.c_str());
        entry.SetText(1, record.circuitNumber.c_str());
        entry.SetText(2, record.color.c_str());
        entry.SetText(3, record.templateName.c_str());
        patch->AddEntry(entry);
    }
    return true;
}
