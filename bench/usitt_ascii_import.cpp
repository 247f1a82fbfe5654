// Reading a plain USITT ASCII show of 2000 cues (about 20 MB) from memory
// and collecting its objects: every cue sets 1200 channels over a few parts
// with times, the file also carries groups, submasters and a patch. The
// source hands out 512-byte pieces as a file would. Apply only counts what
// arrived, so the figure is the reader and the plain importer alone.
// Counter: MB/s of text. Goal: at least 50 MB/s, no allocation per line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ImportExport/Usitt/UsittStandardImporterC.h"

namespace {

constexpr int kCues = 2000;
constexpr int kChannels = 1200;
constexpr int kChannelsPerLine = 8;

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
            for (int c = (part - 1) * kChannels / 4 + 1; c <= part * kChannels / 4; c += kChannelsPerLine) {
                std::string chan = "CHAN";
                for (int k = 0; k < kChannelsPerLine; ++k) {
                    std::snprintf(line, sizeof line, " %d@%s%d", c + k, k % 2 != 0 ? "H" : "", (c + k + cue) % 100);
                    chan += line;
                }
                text += chan + "\r\n";
            }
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

} // namespace

BENCHMARK_MAIN();
