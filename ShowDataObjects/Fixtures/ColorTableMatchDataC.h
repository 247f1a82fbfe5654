#pragma once
// A fixture's colour-table match data: a measured table that tells which
// cyan, magenta and yellow values give which u'v' chromaticity on that
// fixture. It holds the fixture's gamut (60 points around the boundary of
// the colours it can make), a code table of TinyCMY triples arranged by u'v'
// cells, and the chromaticity of each triple of an 11 x 11 x 11 mixing grid.
//
// Stream layout (little-endian), 7512 bytes at resolution 64:
//   0     uint32 magic 0xFF00FF00
//   4     uint16 version, 1
//   6     60 gamut points, two IEEE doubles each (u', v')
//   966   1942 TinyCMY codes, two bytes each, by code-table row
//   4850  1331 byte pairs: u' = first x 0.0025, v' = second x 0.0025; pair k
//         is the grid point of the mixing indices (k / 121, k / 11 % 11, k % 11)
// The codes and the grid exist (and are in the stream) only at resolution 64.
//
// Reading reports failures by result code and keeps the object unchanged;
// the failure's text is kept for the caller's log. No lock: the owning
// fixture description is used under the context lock.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "ShowDataObjects/Fixtures/ColorTypes.h"
#include "ShowDataObjects/Fixtures/TinyCMY.h"

class ColorTableMatchDataC {
public:
    static constexpr std::uint32_t MAGIC = 0xFF00FF00u;
    static constexpr int VERSION = 1;
    static constexpr int FULL_RESOLUTION = 64;
    static constexpr int GAMUT_POINTS = 60;
    static constexpr int CODE_COUNT = 1942;
    static constexpr int GRID_SIDE = 11;
    static constexpr int GRID_POINTS = GRID_SIDE * GRID_SIDE * GRID_SIDE;
    static constexpr double GRID_SCALE = 0.0025;
    static constexpr std::size_t HEADER_BYTES = 6;
    static constexpr std::size_t GAMUT_BYTES = GAMUT_POINTS * 16;
    static constexpr std::size_t CODE_BYTES = CODE_COUNT * 2;
    static constexpr std::size_t GRID_BYTES = GRID_POINTS * 2;
    // The whole stream at resolution 64.
    static constexpr std::size_t STREAM_BYTES = HEADER_BYTES + GAMUT_BYTES + CODE_BYTES + GRID_BYTES;
    // Code-table rows (v' x 100 at resolution 64).
    static constexpr int FIRST_ROW = 5;
    static constexpr int LAST_ROW = 59;

    // Results of the readers.
    enum ReadResult {
        READ_OK = 0,
        READ_BAD_MAGIC = 1,     // "Failed to read magic number"
        READ_BAD_VERSION = 2,   // "Table match data is invalid (file is version %d, expected version %d)"
        READ_INVALID_CODE = 3,  // "Streamed invalid TinyCMY"
        READ_TRUNCATED = 4,     // "Table match data is truncated"
    };

    explicit ColorTableMatchDataC(int resolution);
    ColorTableMatchDataC(const ColorTableMatchDataC& other);
    ColorTableMatchDataC& operator=(const ColorTableMatchDataC& other);
    virtual ~ColorTableMatchDataC();

    // Reads the stream from at most `length` bytes at `data`; on READ_OK,
    // `consumed` is the number of bytes read. On a failure nothing changes
    // and GetErrorText() says why.
    virtual int ReadFromBuffer(const std::uint8_t* data, std::size_t length, std::size_t& consumed);
    // The same from an input stream (read as far as the layout goes).
    virtual int ReadFromStream(std::istream& input);

    // The mixing triple for a chromaticity, interpolated in the code table;
    // false (triple unchanged) outside the code rows, at the white point
    // itself, without a code table or for a value that is not finite.
    virtual bool FindClosest(const ColorUv& target, ColorTriple& triple) const;
    // The chromaticity of a mixing triple, interpolated trilinearly in the
    // grid. False (output unchanged) only without a grid.
    virtual bool LookupRgb(const ColorTriple& cmy, ColorUv& uv) const;

    int GetResolution() const { return m_resolution; }
    bool HasTables() const { return m_codes != nullptr && m_grid != nullptr; }
    const std::vector<ColorUv>& GetGamut() const { return m_gamut; }
    // Code i (0..1941) and grid point k (0..1330); only with tables.
    TinyCMY CodeAt(int index) const { return m_codes[index]; }
    ColorUv GridAt(int index) const { return m_grid[index]; }
    // The text of the last failed read ("" when none failed).
    const std::string& GetErrorText() const { return m_errorText; }

    // The code-table row r (5..59): the first u and how many more follow,
    // and where its codes start. False for another row.
    static bool RowRange(int row, int& first, int& last, int& offset);
    // Stream bytes for this table (the reader's layout); for tests and tools.
    std::vector<std::uint8_t> WriteToBuffer() const;

private:
    std::size_t StreamBytes() const;
    int Fail(int result, std::string text);
    bool CodeFor(int u, int row, ColorTriple& triple) const;

    std::vector<ColorUv> m_gamut;
    std::unique_ptr<TinyCMY[]> m_codes;
    std::unique_ptr<ColorUv[]> m_grid;
    int m_resolution;
    std::string m_errorText;
};
