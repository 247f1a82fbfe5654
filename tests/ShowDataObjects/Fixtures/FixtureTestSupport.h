#pragma once
// Builders and fakes for the colour, fixture description and fixture
// library tests: a synthetic colour table with known arithmetic, hex blocks
// in the library file's layout, a notifier with a fake patch collection.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Acn/Ids/CUUID.h"
#include "ShowDataObjects/Fixtures/ColorTableMatchDataC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/IPatchCollectionC.h"

namespace FixtureTest {

inline void PutDouble(std::vector<std::uint8_t>& out, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// White of the synthetic table: grid point 0.
constexpr double WHITE_U = 0.2;
constexpr double WHITE_V = 0.47;

// A colour table whose arithmetic the tests can follow:
// - gamut: 60 points on a circle of radius 0.1 around (0.2, 0.47);
// - code of row r, column u: cyan 2u, magenta 2r, yellow 0 (layout 0);
// - grid point (c, m, y): u' = 0.2 - 0.005 c + 0.0025 m,
//   v' = 0.47 + 0.0025 c - 0.005 y (exact multiples of 0.0025).
inline std::vector<std::uint8_t> SyntheticTableStream()
{
    std::vector<std::uint8_t> out = {0x00, 0xFF, 0x00, 0xFF, 0x01, 0x00};
    for (int i = 0; i < ColorTableMatchDataC::GAMUT_POINTS; ++i) {
        const double angle = 2.0 * 3.14159265358979323846 * i / ColorTableMatchDataC::GAMUT_POINTS;
        PutDouble(out, WHITE_U + 0.1 * std::cos(angle));
        PutDouble(out, WHITE_V + 0.1 * std::sin(angle));
    }
    for (int row = ColorTableMatchDataC::FIRST_ROW; row <= ColorTableMatchDataC::LAST_ROW; ++row) {
        int first = 0, last = 0, offset = 0;
        ColorTableMatchDataC::RowRange(row, first, last, offset);
        for (int u = first; u <= first + last; ++u) {
            out.push_back(static_cast<std::uint8_t>(2 * u));
            out.push_back(static_cast<std::uint8_t>(2 * row));
        }
    }
    for (int k = 0; k < ColorTableMatchDataC::GRID_POINTS; ++k) {
        const int c = k / 121, m = (k / 11) % 11, y = k % 11;
        out.push_back(static_cast<std::uint8_t>(80 - 2 * c + m));
        out.push_back(static_cast<std::uint8_t>(188 + c - 2 * y));
    }
    return out;
}

inline std::vector<std::uint8_t> SpectrumBytes(const std::vector<double>& samples)
{
    std::vector<std::uint8_t> out;
    for (double sample : samples)
        PutDouble(out, sample);
    return out;
}

// Hex lines of at most perLine bytes each, each ended by a line feed.
inline std::string HexLines(const std::vector<std::uint8_t>& bytes, std::size_t perLine)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
        if ((i + 1) % perLine == 0 || i + 1 == bytes.size())
            text += '\n';
    }
    return text;
}

inline CUUID Key(const char* text)
{
    return CUUID::CUUIDFromText(text);
}

// A patch collection that hands out the keys it was given.
class FakePatchCollection : public IPatchCollectionC {
public:
    void ValidateAll() override { ++validations; }
    void CollectFixtureKeys(std::vector<CUUID>& out, std::size_t& nullEntries) const override
    {
        out.insert(out.end(), keys.begin(), keys.end());
        nullEntries = nulls;
    }
    std::vector<CUUID> keys;
    std::size_t nulls = 0;
    int validations = 0;
};

// Records the notifier calls of a library.
class RecordingNotifier : public FixtureDescListC::FixtureListNotifier {
public:
    struct Call {
        CUUID key;
        bool added;
    };
    void FixtureChanged(GenericDescC* description, bool added) override
    {
        calls.push_back({description->GetKey(), added});
    }
    IPatchCollectionC* GetPatchCollection() override { return patch; }
    std::vector<Call> calls;
    IPatchCollectionC* patch = nullptr;
};

// A file of the default fixture library in the source tree
// (ShowDataObjects/data: "fixture.txt", "fixture.lib").
inline std::string ShippedLibraryPath(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "../../../ShowDataObjects/data" / name).string();
}

// The whole file; empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads the packed default library into the library and types, as the
// console does at start-up; the reader's result.
inline int LoadShippedLibrary(FixtureDescListC& library, ParameterTypeTableC& types)
{
    const std::string packed = ReadFileBytes(ShippedLibraryPath("fixture.lib"));
    return library.LoadLibraryData(&types, reinterpret_cast<const unsigned char*>(packed.data()), packed.size(),
                                   true);
}

} // namespace FixtureTest
