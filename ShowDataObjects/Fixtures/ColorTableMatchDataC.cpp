/*
 * Keeps a fixture's colour measurements: the gamut polygon, a code table over u'v' and a grid of
 * chromaticities over cyan, magenta and yellow. ReadFromBuffer fills all three from a
 * little-endian stream and WriteToBuffer produces the same layout. FindClosest goes from
 * chromaticity to a triple through the code table, LookupRgb from a triple to chromaticity through
 * the grid. Codes and grid exist only at full resolution, so both lookups first check for them.
 * The code table stores just the used columns of each row, which RowRange and CodeFor turn into an
 * index.
 */
#include "ShowDataObjects/Fixtures/ColorTableMatchDataC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ShowDataObjects/Fixtures/ColorConversion.h"

namespace {

// last is a count, not a column: {22, 4} covers columns 22 to 26, five codes.
struct Row {
    int first;
    int last;
};

// Rows 5 to 59 of the code table: the first u and how many more follow.
constexpr Row ROWS[] = {
    {22, 4},  {21, 5},  {20, 7},  {20, 8},  {19, 10}, {18, 11}, {18, 12}, {17, 14}, {16, 16}, {16, 16}, {15, 18},
    {15, 19}, {14, 21}, {14, 21}, {13, 23}, {12, 25}, {12, 26}, {11, 27}, {11, 28}, {10, 30}, {10, 31}, {9, 32},
    {9, 33},  {8, 35},  {8, 35},  {7, 37},  {7, 38},  {6, 40},  {6, 40},  {5, 42},  {5, 43},  {5, 44},  {4, 45},
    {4, 46},  {3, 48},  {3, 49},  {2, 50},  {2, 51},  {2, 52},  {1, 54},  {1, 54},  {1, 55},  {0, 57},  {0, 58},
    {0, 58},  {0, 59},  {0, 59},  {0, 59},  {0, 55},  {0, 48},  {0, 41},  {0, 35},  {0, 28},  {0, 21},  {1, 14},
};
constexpr int ROW_COUNT = sizeof ROWS / sizeof ROWS[0];
// Ties the table to the row limits in the header, so that changing one alone fails to compile.
static_assert(ROW_COUNT == ColorTableMatchDataC::LAST_ROW - ColorTableMatchDataC::FIRST_ROW + 1);

struct Offsets {
    int start[ROW_COUNT];
    int total;
};

// Adds up the row lengths at compile time: row 5 starts at 0 and holds five codes, so row 6 starts
// at 5 and, with six codes, row 7 at 11.
constexpr Offsets MakeOffsets()
{
    Offsets offsets{};
    int next = 0;
    for (int i = 0; i < ROW_COUNT; ++i) {
        offsets.start[i] = next;
        next += ROWS[i].last + 1;
    }
    offsets.total = next;
    return offsets;
}
constexpr Offsets OFFSETS = MakeOffsets();
static_assert(OFFSETS.total == ColorTableMatchDataC::CODE_COUNT);

// Assembled byte by byte, so the result does not depend on the machine's byte order or on
// alignment.
std::uint32_t LoadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

double LoadDouble(const std::uint8_t* p)
{
    std::uint64_t bits = 0;
    // Byte 7 is the most significant, so it goes in first and is shifted up by the rest.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void StoreDouble(std::vector<std::uint8_t>& out, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Within +-1e6 and finite: safe to floor into an int.
bool Usable(double x)
{
    return std::isfinite(x) && x > -1e6 && x < 1e6;
}

} // namespace

ColorTableMatchDataC::ColorTableMatchDataC(int resolution) : m_resolution(resolution) {}

// Copies the tables themselves, so that each object owns its own; the error text is not taken
// over.
ColorTableMatchDataC::ColorTableMatchDataC(const ColorTableMatchDataC& other)
    : m_gamut(other.m_gamut), m_resolution(other.m_resolution)
{
    if (m_resolution == FULL_RESOLUTION && other.HasTables()) {
        m_codes = std::make_unique<TinyCMY[]>(CODE_COUNT);
        m_grid = std::make_unique<ColorUv[]>(GRID_POINTS);
        std::copy(other.m_codes.get(), other.m_codes.get() + CODE_COUNT, m_codes.get());
        std::copy(other.m_grid.get(), other.m_grid.get() + GRID_POINTS, m_grid.get());
    }
}

ColorTableMatchDataC& ColorTableMatchDataC::operator=(const ColorTableMatchDataC& other)
{
    if (this != &other) {
        // All tables are copied before anything is swapped, so a failed allocation leaves this
        // object as it was. The error text follows separately because the copy constructor omits
        // it.
        ColorTableMatchDataC copy(other);
        m_gamut.swap(copy.m_gamut);
        m_codes.swap(copy.m_codes);
        m_grid.swap(copy.m_grid);
        m_resolution = copy.m_resolution;
        m_errorText = other.m_errorText;
    }
    return *this;
}

ColorTableMatchDataC::~ColorTableMatchDataC() = default;

std::size_t ColorTableMatchDataC::StreamBytes() const
{
    // The resolution set at construction decides the expected length; the stream is not asked for
    // it.
    return m_resolution == FULL_RESOLUTION ? STREAM_BYTES : HEADER_BYTES + GAMUT_BYTES;
}

int ColorTableMatchDataC::Fail(int result, std::string text)
{
    m_errorText = std::move(text);
    return result;
}

int ColorTableMatchDataC::ReadFromBuffer(const std::uint8_t* data, std::size_t length, std::size_t& consumed)
{
    if (data == nullptr || length < 4)
        return Fail(READ_TRUNCATED, "Table match data is truncated");
    // Tested before the full header length, so short foreign data reports a wrong magic number
    // rather than truncation.
    if (LoadU32(data) != MAGIC)
        return Fail(READ_BAD_MAGIC, "Failed to read magic number");
    if (length < HEADER_BYTES)
        return Fail(READ_TRUNCATED, "Table match data is truncated");
    const int version = data[4] | (data[5] << 8);
    if (version != VERSION) {
        char text[96];
        std::snprintf(text, sizeof text, "Table match data is invalid (file is version %d, expected version %d)",
                      version, VERSION);
        return Fail(READ_BAD_VERSION, text);
    }
    if (length < StreamBytes())
        return Fail(READ_TRUNCATED, "Table match data is truncated");

    const std::uint8_t* p = data + HEADER_BYTES;
    // Everything is read into locals first. A failure, such as an invalid code halfway through,
    // leaves the earlier tables in place and changes only the error text.
    std::vector<ColorUv> gamut(GAMUT_POINTS);
    for (ColorUv& point : gamut) {
        point.u = LoadDouble(p);
        point.v = LoadDouble(p + 8);
        p += 16;
    }
    std::unique_ptr<TinyCMY[]> codes;
    std::unique_ptr<ColorUv[]> grid;
    if (m_resolution == FULL_RESOLUTION) {
        codes = std::make_unique<TinyCMY[]>(CODE_COUNT);
        for (int i = 0; i < CODE_COUNT; ++i, p += 2) {
            codes[i] = TinyCMY(p[0], p[1]);
            if (!codes[i].IsValid())
                return Fail(READ_INVALID_CODE, TinyCMY::INVALID_STREAM_TEXT);
        }
        grid = std::make_unique<ColorUv[]>(GRID_POINTS);
        for (int k = 0; k < GRID_POINTS; ++k, p += 2) {
            grid[k].u = p[0] * GRID_SCALE;
            grid[k].v = p[1] * GRID_SCALE;
        }
    }
    // Below full resolution the local codes and grid are null, so the swap drops any tables held
    // before.
    m_gamut.swap(gamut);
    m_codes.swap(codes);
    m_grid.swap(grid);
    m_errorText.clear();
    consumed = static_cast<std::size_t>(p - data);
    return READ_OK;
}

int ColorTableMatchDataC::ReadFromStream(std::istream& input)
{
    std::vector<std::uint8_t> bytes(StreamBytes());
    input.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read passes its real length on and so fails as truncated; the bytes taken from the
    // stream are not put back.
    const std::size_t got = static_cast<std::size_t>(input.gcount());
    std::size_t consumed = 0;
    return ReadFromBuffer(bytes.data(), got, consumed);
}

std::vector<std::uint8_t> ColorTableMatchDataC::WriteToBuffer() const
{
    std::vector<std::uint8_t> out;
    out.reserve(StreamBytes());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(MAGIC >> (8 * i)));
    out.push_back(VERSION & 0xFF);
    out.push_back(0);
    for (int i = 0; i < GAMUT_POINTS; ++i) {
        // Missing gamut points and tables are filled with default ones, so the output length
        // depends on the resolution alone.
        const ColorUv point = i < static_cast<int>(m_gamut.size()) ? m_gamut[i] : ColorUv{};
        StoreDouble(out, point.u);
        StoreDouble(out, point.v);
    }
    if (m_resolution == FULL_RESOLUTION) {
        for (int i = 0; i < CODE_COUNT; ++i) {
            const TinyCMY code = HasTables() ? m_codes[i] : TinyCMY();
            out.push_back(code.First());
            out.push_back(code.Second());
        }
        for (int k = 0; k < GRID_POINTS; ++k) {
            const ColorUv point = HasTables() ? m_grid[k] : ColorUv{};
            // Rounding undoes the multiplication by GRID_SCALE on reading; truncating could lose
            // one step when the quotient falls just below the byte.
            out.push_back(static_cast<std::uint8_t>(std::lround(point.u / GRID_SCALE)));
            out.push_back(static_cast<std::uint8_t>(std::lround(point.v / GRID_SCALE)));
        }
    }
    return out;
}

bool ColorTableMatchDataC::RowRange(int row, int& first, int& last, int& offset)
{
    // Outside the table's rows the outputs stay untouched.
    if (row < FIRST_ROW || row > LAST_ROW)
        return false;
    first = ROWS[row - FIRST_ROW].first;
    last = ROWS[row - FIRST_ROW].last;
    offset = OFFSETS.start[row - FIRST_ROW];
    return true;
}

bool ColorTableMatchDataC::CodeFor(int u, int row, ColorTriple& triple) const
{
    int first = 0;
    int last = 0;
    int offset = 0;
    if (!RowRange(row, first, last, offset) || u < first || u > first + last)
        return false;
    // Column 24 of row 6 is index 5 + 24 - 21 = 8. The caller must have made sure that the codes
    // exist.
    return m_codes[offset + u - first].Decode(triple);
}

bool ColorTableMatchDataC::FindClosest(const ColorUv& target, ColorTriple& triple) const
{
    if (m_resolution != FULL_RESOLUTION || !HasTables())
        return false;
    // Grid point 0 is the chromaticity measured with all three components at 0, the fixture's own
    // white.
    const ColorUv w = m_grid[0];
    ColorUv point = target;
    const double d = std::hypot(point.u - w.u, point.v - w.v);
    if (!std::isfinite(d) || d == 0.0)
        return false;
    // Close to white the lookup is made at distance 0.01 in the same direction and the result is
    // scaled down afterwards. At d = 0.005 the triple is multiplied by 0.5, so it fades evenly to
    // 0 at white.
    const bool nearWhite = d < 0.01;
    if (nearWhite) {
        point.u = w.u + (point.u - w.u) * (0.01 / d);
        point.v = w.v + (point.v - w.v) * (0.01 / d);
    }
    const double scale = m_resolution * 1.5625;
    const double u = point.u * scale;
    const double v = point.v * scale;
    if (!Usable(u) || !Usable(v))
        return false;
    // On a whole coordinate floor and ceil agree, so both neighbours are the same code and the
    // fraction is 0.
    const int cu0 = static_cast<int>(std::floor(u));
    const int cu1 = static_cast<int>(std::ceil(u));
    const int rv0 = static_cast<int>(std::floor(v));
    const int rv1 = static_cast<int>(std::ceil(v));

    // All four corners must exist; a target at the rim of a row fails here and leaves triple
    // unchanged.
    ColorTriple c00, c10, c01, c11;
    if (!CodeFor(cu0, rv0, c00) || !CodeFor(cu1, rv0, c10) || !CodeFor(cu0, rv1, c01) || !CodeFor(cu1, rv1, c11))
        return false;
    // First along u in both rows, then along v between them. InterpolateCmy is used so that a
    // component can stay at 0 or 255 while two others swap.
    const ColorTriple upper = InterpolateCmy(c01, c11, u - cu0);
    const ColorTriple lower = InterpolateCmy(c00, c10, u - cu0);
    ColorTriple result = InterpolateCmy(lower, upper, v - rv0);
    if (nearWhite) {
        for (int i = 0; i < 3; ++i)
            result.v[i] = static_cast<std::uint8_t>(result.v[i] * (d * 100.0));
    }
    triple = result;
    return true;
}

bool ColorTableMatchDataC::LookupRgb(const ColorTriple& cmy, ColorUv& uv) const
{
    if (!HasTables())
        return false;
    int index[3][2];
    double fraction[3];
    for (int i = 0; i < 3; ++i) {
        // Maps 0..255 to 0..10 grid steps: 51 becomes 2 with fraction 0.
        const double scaled = cmy.v[i] * 10.0 / 255.0;
        const int whole = static_cast<int>(scaled);
        index[i][0] = whole;
        // At the last grid plane the upper neighbour is the plane itself, which keeps the index
        // inside the grid.
        index[i][1] = whole < GRID_SIDE - 1 ? whole + 1 : whole;
        fraction[i] = scaled - whole;
    }
    double u = 0.0;
    double v = 0.0;
    // The three bits of corner choose the lower or upper neighbour per component. The eight
    // weights add up to 1, and a component exactly on a plane gives its upper neighbour no weight.
    for (int corner = 0; corner < 8; ++corner) {
        const int a = (corner >> 2) & 1;
        const int b = (corner >> 1) & 1;
        const int c = corner & 1;
        const double weight = (a ? fraction[0] : 1.0 - fraction[0]) * (b ? fraction[1] : 1.0 - fraction[1])
            * (c ? fraction[2] : 1.0 - fraction[2]);
        const ColorUv& point =
            m_grid[index[0][a] * GRID_SIDE * GRID_SIDE + index[1][b] * GRID_SIDE + index[2][c]];
        u += weight * point.u;
        v += weight * point.v;
    }
    uv.u = u;
    uv.v = v;
    return true;
}
