// LZW packing and unpacking of the show file against zlib's fastest level on
// the same show-like archive, with the speed and size ratios as counters:
//   pack_speed_ratio    LZW pack speed / deflate level 1 speed (goal >= 1)
//   unpack_speed_ratio  LZW unpack speed / inflate speed       (goal >= 0.7)
//   size_ratio          LZW packed size / deflate packed size
#include "Archive/LzwDecoderC.h"
#include "Archive/LzwEncoderC.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// A lower bound: the generator stops after the record that crosses it, so the archive comes out
// slightly longer and code must use its real size.
constexpr std::size_t ARCHIVE_SIZE = 4 * 1024 * 1024;

// Appends to a vector that the caller owns and that must outlive the writer. Numbers go out in the
// machine's own byte order, with no padding between fields.
class ArchiveWriter {
public:
    explicit ArchiveWriter(Bytes& out)
        : m_out(out)
    {
    }
    void Raw(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + size);
    }
    void Int32(std::int32_t value) { Raw(&value, sizeof value); }
    void Int16(std::int16_t value) { Raw(&value, sizeof value); }
    void Double(double value) { Raw(&value, sizeof value); }
    // A 4-byte length, then the characters without a terminator: "Storm" takes 9 bytes, an empty
    // label 4.
    void Text(const std::string& text)
    {
        Int32(static_cast<std::int32_t>(text.size()));
        Raw(text.data(), text.size());
    }
    // Nothing tracks the nesting, so the caller must pair each Begin with an End. Begin(5,
    // "TargetC") adds 7 + 4 + 4 + 7 = 22 bytes.
    void Begin(std::int32_t version, const char* label)
    {
        Raw("<@OBJ?>", 7);
        Int32(version);
        Text(label);
    }
    void End() { Raw("<*OBJ?>", 7); }

private:
    Bytes& m_out;
};

// A working data file as the show storage writes it: cue lists of cues with
// identities, labels, timing and level lists, groups and palettes.
Bytes MakeShowLikeArchive(std::size_t size)
{
    static const char* const LABELS[] = {"", "Preshow", "Warm front", "Blackout", "Act 1 Scene 2", "Sunset",
                                         "Cold wash", "Specials", "Curtain call", "Storm"};
    // The fixed seed gives the same archive on every run, so sizes and speeds can be compared
    // between runs.
    std::mt19937 random(20240611);
    Bytes out;
    // The slack holds the record that crosses size: at most 43 channels of 83 bytes (3569) and
    // under 200 bytes for the rest, so the vector never reallocates.
    out.reserve(size + 4096);
    ArchiveWriter w(out);
    w.Int32(0x00010003);
    int cue = 0;
    while (out.size() < size) {
        ++cue;
        w.Begin(5, "TargetC");
        w.Double(static_cast<double>(cue) * 10000.0 + ((random() % 4) == 0 ? 5000.0 : 0.0));
        w.Double(1.0 + static_cast<double>(random() % 3));
        w.Double(-1.0);
        w.Text(LABELS[random() % 10]);
        w.Double(static_cast<double>(random() % 10) + 0.5 * static_cast<double>(random() % 2)); // up time
        w.Double(3.0);                                                                           // down time
        w.Int32(static_cast<std::int32_t>(random() % 2));
        const int channels = 4 + static_cast<int>(random() % 40);
        // Channels rise by 1 to 3 from here, so none repeats within a cue, and the highest
        // possible (50 + 42 * 3 = 176) fits the 16-bit field.
        int channel = 1 + static_cast<int>(random() % 50);
        w.Begin(2, "ChannelLevelListC");
        w.Int32(channels);
        for (int i = 0; i < channels; ++i) {
            w.Begin(1, "ChannelLevelC");
            w.Int16(static_cast<std::int16_t>(channel));
            channel += 1 + static_cast<int>(random() % 3);
            const int params = 1 + static_cast<int>(random() % 3);
            w.Int32(params);
            for (int p = 0; p < params; ++p) {
                // The first parameter of a channel is always 1; further ones are drawn from 2 to
                // 15 and may repeat.
                w.Int16(static_cast<std::int16_t>(p == 0 ? 1 : 2 + random() % 14));
                const unsigned pick = random() % 6;
                // Half of the draws give exactly 0, 50 or 100 (pick 1: 100 * 1 / 2 = 50), the rest
                // any whole level from 0 to 100, so the packers meet many repeated values.
                w.Double(pick < 3 ? 100.0 * pick / 2.0 : static_cast<double>(random() % 101));
                w.Int32(0);
            }
            w.End();
        }
        w.End();
        w.End();
        if (cue % 25 == 0) {
            w.Begin(3, "ShowObjectC");
            w.Double(static_cast<double>(cue / 25));
            std::string label = "Group ";
            label += std::to_string(cue / 25);
            w.Text(label);
            w.End();
        }
    }
    return out;
}

// Sets both streams up once and only resets them for each call, so the timed calls do not pay for
// setting up the zlib state again.
class DeflateLevel1 {
public:
    DeflateLevel1()
    {
        // zlib reads the allocator fields during init; null ones select its default allocator.
        std::memset(&m_deflate, 0, sizeof m_deflate);
        std::memset(&m_inflate, 0, sizeof m_inflate);
        // Negative window bits mean a raw stream with a 32 KB window, without header or checksum,
        // so no checksum time counts against zlib. The inflate side must be set up with the same
        // -15.
        deflateInit2(&m_deflate, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        inflateInit2(&m_inflate, -15);
    }
    ~DeflateLevel1()
    {
        deflateEnd(&m_deflate);
        inflateEnd(&m_inflate);
    }
    std::size_t Bound(std::size_t size) { return deflateBound(&m_deflate, static_cast<uLong>(size)); }
    // Packs in a single call, with out.size() as the room, so the caller must size out by Bound
    // beforehand. Returns 0 if the stream did not end.
    std::size_t Pack(Bytes& out, const Bytes& in)
    {
        deflateReset(&m_deflate);
        m_deflate.next_in = const_cast<Bytef*>(in.data());
        m_deflate.avail_in = static_cast<uInt>(in.size());
        m_deflate.next_out = out.data();
        m_deflate.avail_out = static_cast<uInt>(out.size());
        return deflate(&m_deflate, Z_FINISH) == Z_STREAM_END ? m_deflate.total_out : 0;
    }
    // Takes the packed length separately because the buffer has the worst-case size and holds
    // unused bytes past the stream. A failed Pack passes 0 here, which also yields 0 and fails the
    // caller's length check.
    std::size_t Unpack(Bytes& out, const Bytes& in, std::size_t packed)
    {
        inflateReset(&m_inflate);
        m_inflate.next_in = const_cast<Bytef*>(in.data());
        m_inflate.avail_in = static_cast<uInt>(packed);
        m_inflate.next_out = out.data();
        m_inflate.avail_out = static_cast<uInt>(out.size());
        return inflate(&m_inflate, Z_FINISH) == Z_STREAM_END ? m_inflate.total_out : 0;
    }

private:
    z_stream m_deflate;
    z_stream m_inflate;
};

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Times the four steps separately with its own clock, because the library's time covers the whole
// loop body. All buffers are allocated before the loop.
void BM_LzwAgainstZlibLevel1(benchmark::State& state)
{
    const Bytes archive = MakeShowLikeArchive(ARCHIVE_SIZE);
    LzwEncoderC encoder;
    LzwDecoderC decoder;
    DeflateLevel1 zlib;
    Bytes lzwPacked(LzwEncoderC::MaxCompressedSize(archive.size()));
    Bytes zlibPacked(zlib.Bound(archive.size()));
    Bytes unpacked(archive.size());

    double lzwPack = 0, lzwUnpack = 0, zlibPack = 0, zlibUnpack = 0;
    std::size_t lzwSize = 0, zlibSize = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        lzwSize = encoder.Compress(lzwPacked.data(), archive.data(), archive.size());
        const auto t1 = Clock::now();
        const std::int64_t lzwLength = decoder.Decompress(unpacked.data(), unpacked.size(), lzwPacked.data(), lzwSize);
        const auto t2 = Clock::now();
        if (lzwLength != static_cast<std::int64_t>(archive.size()) || unpacked != archive) {
            state.SkipWithError("LZW round trip differs");
            return;
        }
        // A new reading, so that the comparison of the archives above is not counted as zlib's
        // packing time.
        const auto t3 = Clock::now();
        zlibSize = zlib.Pack(zlibPacked, archive);
        const auto t4 = Clock::now();
        const std::size_t zlibLength = zlib.Unpack(unpacked, zlibPacked, zlibSize);
        const auto t5 = Clock::now();
        if (zlibLength != archive.size()) {
            state.SkipWithError("zlib round trip failed");
            return;
        }
        // Reached only when both round trips passed, so a failed iteration adds nothing to the
        // sums.
        lzwPack += Seconds(t0, t1);
        lzwUnpack += Seconds(t1, t2);
        zlibPack += Seconds(t3, t4);
        zlibUnpack += Seconds(t4, t5);
    }

    const double megabytes = static_cast<double>(archive.size()) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["lzw_pack_MBps"] = megabytes / lzwPack;
    state.counters["lzw_unpack_MBps"] = megabytes / lzwUnpack;
    state.counters["zlib1_pack_MBps"] = megabytes / zlibPack;
    state.counters["inflate_MBps"] = megabytes / zlibUnpack;
    // Both codecs handle the same bytes, so the speed ratio is the inverse ratio of the times: 2 s
    // for zlib against 1 s for LZW gives 2.
    state.counters["pack_speed_ratio"] = zlibPack / lzwPack;
    state.counters["unpack_speed_ratio"] = zlibUnpack / lzwUnpack;
    state.counters["lzw_size_pct"] = 100.0 * static_cast<double>(lzwSize) / static_cast<double>(archive.size());
    state.counters["zlib1_size_pct"] = 100.0 * static_cast<double>(zlibSize) / static_cast<double>(archive.size());
    state.counters["size_ratio"] = static_cast<double>(lzwSize) / static_cast<double>(zlibSize);
    // Counts the archive twice per iteration, though the loop's time includes both codecs and the
    // comparison; the codec speeds are in the counters above.
    state.SetBytesProcessed(static_cast<std::int64_t>(archive.size()) * 2 * state.iterations());
}

BENCHMARK(BM_LzwAgainstZlibLevel1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
