// Building the catalogue from several threads at once, and lookups from
// several threads after it is built.
#include "TextTestSupport.h"

#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <atomic>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

namespace {

using CatalogueThreads = TextCatalogueTest;

// Sizes the thread vector and each latch alike. The two must match: a latch counting more than the
// threads started would never open, and the joins would hang.
constexpr int kThreads = 8;

TEST_F(CatalogueThreads, SimultaneousFirstCallsBuildOneCatalogue)
{
    std::latch start(kThreads);
    std::vector<TextCatalogueC*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // The latch holds back every thread until the eighth has arrived, so that the calls to
            // Instance() overlap instead of following the start order of the threads.
            start.arrive_and_wait();
            // Each thread writes its own slot of a vector sized beforehand, so the results need no
            // lock. They are read after the joins.
            seen[static_cast<std::size_t>(t)] = TextCatalogueC::Instance();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (TextCatalogueC* catalogue : seen)
        EXPECT_EQ(catalogue, seen.front());
    EXPECT_EQ(seen.front(), TextCatalogueC::Instance());
    EXPECT_EQ(GetText(34, 22), "Please Confirm");
}

TEST_F(CatalogueThreads, ConcurrentLookupsAfterConstruction)
{
    // Runs before any thread exists, so the loop below exercises lookups alone and not the first
    // construction.
    TextCatalogueC::Create();
    struct Probe {
        int category;
        int index;
        const char* text;
    };
    const Probe probes[] = {
        {34, 22, "Please Confirm"}, {34, 7, "Error: Syntax Error"}, {6, 1, "External_Relationship"},
        {6, 296, "Cancel_Command"}, {1, 17, "You can only run 1 instance of Vek!"}, {24, 2, "Show Name"},
        {34, 44, ""}, {17, 1, ""}, {18, 6, "Module Connected Type:%i Location:%i"},
    };
    // Threads only count here; the one expectation comes after the joins.
    std::atomic<int> mismatches{0};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // The longest probe text has 36 characters, so 64 units hold each one with its
            // terminator.
            char buffer[64];
            char16_t units[64];
            for (int round = 0; round < 2000; ++round) {
                // The offset by t spreads the threads: in round 0 thread 0 takes probe 0 and
                // thread 7 probe 7, and with nine probes no two threads share one in the same
                // round.
                const Probe& probe = probes[static_cast<std::size_t>(round + t) % std::size(probes)];
                if (GetText(probe.category, probe.index) != QString::fromUtf8(probe.text))
                    ++mismatches;
                GetText8(probe.category, probe.index, buffer, sizeof buffer);
                if (std::strcmp(buffer, probe.text) != 0)
                    ++mismatches;
                GetTextUtf16(probe.category, probe.index, units, 64);
                if (QString::fromUtf16(units) != QString::fromUtf8(probe.text))
                    ++mismatches;
                if (std::strcmp(CommandKeyword(KW_GoTo_Cue), "GoTo Cue") != 0)
                    ++mismatches;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
