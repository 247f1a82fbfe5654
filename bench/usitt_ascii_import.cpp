// Reading a plain USITT ASCII show of 2000 cues (about 20 MB) from memory
// and collecting its objects: every cue sets 1200 channels over a few parts
// with times, the file also carries groups, submasters and a patch. The
// source hands out 512-byte pieces as a file would. Apply only counts what
// arrived, so the figure is the reader and the plain importer alone.
// Counter: MB/s of text. Goal: at least 50 MB/s, no allocation per line.
//
// Building a plain show: 1000 cues, each a full look over 2000 channels,
// with 500 patched dimmers, read and built into a show root through the
// plain Apply (cue looks into moves, the patch, cue list 1 and its
// tracking). Goal: under 2 s for one import.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ImportExport/Usitt/UsittStandardImporterC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/ShowData.h"

namespace {

constexpr int kCues = 2000;
constexpr int kChannels = 1200;
constexpr int kChannelsPerLine = 8;

// One CHAN line of kChannelsPerLine channels from first on; level(channel,
// k) writes the level text of the k-th.
template <class LevelT>
void AppendChanLine(std::string& text, int first, LevelT level)
{
    char entry[32];
    text += "CHAN";
    for (int k = 0; k < kChannelsPerLine; ++k) {
        std::snprintf(entry, sizeof entry, " %d@", first + k);
        text += entry;
        text += level(first + k, k);
    }
    text += "\r\n";
}

std::string MakeShow()
{
    std::string text = "IDENT 3:0\r\nMANUFACTUR Bench\r\nCONSOLE Plain\r\nSET CHANNELS 10000\r\n";
    char line[96];
    for (int d = 1; d <= kChannels; d += 6) {
        std::snprintf(line, sizeof line, "PATCH 1 %d %d 100 %d %d H80 %d %d 50\r\n", d, d, d + 1, d + 1, d + 2, d + 2);
        text += line;
    }
    for (int cue = 1; cue <= kCues; ++cue) {
        std::snprintf(line, sizeof line, "CUE %d.%d\r\nTEXT Cue %d of the bench show ! label\r\n", cue, cue % 10,
                      cue);
        text += line;
        for (int part = 1; part <= 4; ++part) {
            std::snprintf(line, sizeof line, "PART %d\r\nUP %d.5 %d\r\nDOWN 1:%02d\r\n", part, part, part - 1,
                          part * 7);
            text += line;
            for (int c = (part - 1) * kChannels / 4 + 1; c <= part * kChannels / 4; c += kChannelsPerLine)
                AppendChanLine(text, c, [cue](int channel, int k) {
                    return (k % 2 != 0 ? "H" : "") + std::to_string((channel + cue) % 100);
                });
        }
        std::snprintf(line, sizeof line, "FOLLOWON %d\r\nLINK %d\r\n", cue % 5, cue + 1);
        text += line;
    }
    for (int n = 1; n <= 200; ++n) {
        std::snprintf(line, sizeof line, "GROUP %d\r\nCHAN %d 100 %d 50\r\nSUB %d\r\nCHAN %d 75\r\nUP 2\r\n", n, n,
                      n + 1, n, n);
        text += line;
    }
    text += "ENDDATA\r\n";
    return text;
}

class CountingApplyC : public IUsittApplyC {
public:
    bool Apply(UsittImporterC& importer, IShowDataC*) override
    {
        auto* plain = dynamic_cast<UsittStandardImporterC*>(&importer);
        if (plain != nullptr) {
            plain->GetCues().Freeze();
            cues = plain->GetCues().GetFrozenCount();
        }
        return true;
    }
    int cues = 0;
};

void BM_ReadPlainShow(benchmark::State& state)
{
    const std::string show = MakeShow();
    for (auto _ : state) {
        UsittMemorySourceC source(show.data(), show.size());
        source.SetPieceSize(512);
        CountingApplyC apply;
        UsittAsciiImportReaderC reader(&apply);
        if (!reader.Import(source, nullptr) || apply.cues != kCues || source.GetErrorCount() != 1) {
            state.SkipWithError("the bench show did not read cleanly");
            return;
        }
        benchmark::DoNotOptimize(apply.cues);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(show.size()));
    state.counters["MB"] = static_cast<double>(show.size()) / 1e6;
}
BENCHMARK(BM_ReadPlainShow)->Unit(benchmark::kMillisecond);

constexpr int kBuildCues = 1000;
constexpr int kBuildChannels = 2000;
constexpr int kBuildDimmers = 500;

std::string MakeBuildShow()
{
    std::string text = "IDENT 3:0\r\nSET CHANNELS 2000\r\n";
    char line[96];
    for (int d = 1; d <= kBuildDimmers; d += 4) {
        std::snprintf(line, sizeof line, "PATCH 1 %d %d 100 %d %d 100 %d %d 100 %d %d 100\r\n", d, d, d + 1,
                      d + 1, d + 2, d + 2, d + 3, d + 3);
        text += line;
    }
    for (int cue = 1; cue <= kBuildCues; ++cue) {
        std::snprintf(line, sizeof line, "CUE %d\r\nTEXT Cue %d\r\nUP 3\r\nDOWN 5\r\n", cue, cue);
        text += line;
        // About a third of the channels move from one cue to the next.
        for (int c = 1; c <= kBuildChannels; c += kChannelsPerLine)
            AppendChanLine(text, c, [cue](int channel, int) {
                return std::to_string((channel * 7 + (cue + channel % 3) / 3 * 13) % 101);
            });
    }
    text += "ENDDATA\r\n";
    return text;
}

class BenchShowC : public ShowData {
public:
    BenchShowC() : ShowData(nullptr, nullptr, nullptr) {}
    void Shutdown() override {}
};

class BuildingApplyC : public IUsittApplyC {
public:
    explicit BuildingApplyC(IShowDataC& show) : m_show(show) {}
    bool Apply(UsittImporterC& importer, IShowDataC*) override { return importer.Apply(m_show); }

private:
    IShowDataC& m_show;
};

void BM_BuildPlainShow(benchmark::State& state)
{
    const std::string show = MakeBuildShow();
    for (auto _ : state) {
        state.PauseTiming();
        auto root = std::make_unique<BenchShowC>();
        state.ResumeTiming();
        UsittMemorySourceC source(show.data(), show.size());
        source.SetPieceSize(512);
        BuildingApplyC apply(*root);
        if (!UsittAsciiImportReaderC(&apply).Import(source, nullptr) ||
            root->FindCue(TObjectId(kBuildCues, 1.0, -1.0), false) == nullptr) {
            state.SkipWithError("the bench show was not built");
            return;
        }
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(show.size()) / 1e6;
}
BENCHMARK(BM_BuildPlainShow)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
