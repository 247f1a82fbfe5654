/*
 * Runs the log filter and the message formatter against a sink that keeps each line it is handed.
 * A message reaches the sink's Write only when the sink is enabled and the level, the category bit
 * and the kind bit pass. The first test checks ACNLogWanted and ACNLogMessage against one table,
 * so the two cannot drift apart; the second looks at the text, the context pointer and the cut of
 * long lines.
 */
#include "Acn/ACNLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FilterTestLogC : public CACNLog {
public:
    // The text is copied into a std::string, so a recorded line stays valid after the caller's
    // buffer is gone.
    struct Line {
        void* context;
        int32_t level;
        uint32_t category;
        uint32_t kind;
        std::string text;
    };

    void Write(void* context, int32_t level, uint32_t category, uint32_t kind, const char* text) override
    {
        lines.push_back({context, level, category, kind, text});
    }

    std::vector<Line> lines;
};

} // namespace

TEST(ACNLogFilter, LevelCategoryAndKindMustAllPass)
{
    struct Case {
        bool enabled;
        int32_t sinkLevel;
        uint32_t categoryMask;
        uint32_t kindMask;
        int32_t level;
        uint32_t category;
        uint32_t kind;
        bool wanted;
    };
    // Each row holds the sink's settings first, then the message, then the answer. In the fourth
    // row mask 5 (binary 101) and category 4 (binary 100) share bit 4, so the message passes.
    const Case cases[] = {
        {true, 3, 4, 1, 3, 4, 1, true},     // level equal passes
        {true, 2, 4, 1, 3, 4, 1, false},    // more verbose than the sink
        {true, 5, 1, 7, 1, 4, 1, false},    // category 4 against mask 1
        {true, 5, 5, 7, 1, 4, 1, true},     // one shared category bit is enough
        {true, 5, 4, 4, 1, 4, 1, false},    // failure kind against a progress-only mask
        {true, 5, 4, 6, 1, 4, 2, true},     // lost-leader kind
        {false, 5, 0xFFFFFFFF, 0xFFFFFFFF, 1, 4, 1, false}, // disabled
        {true, 0, 0xFFFFFFFF, 0xFFFFFFFF, 1, 4, 1, false},  // level 0
    };
    for (const Case& c : cases) {
        FilterTestLogC sink;
        sink.SetEnabled(c.enabled);
        sink.SetLevels(c.sinkLevel, c.categoryMask, c.kindMask);
        EXPECT_EQ(ACNLogWanted(&sink, c.level, c.category, c.kind), c.wanted)
            << "sink level " << c.sinkLevel << " message level " << c.level;
        ACNLogMessage(&sink, nullptr, c.level, c.category, c.kind, "line %d", 1);
        EXPECT_EQ(sink.lines.size(), c.wanted ? 1u : 0u);
    }
    // A null sink is allowed in both calls: nothing is wanted and the message is dropped.
    EXPECT_FALSE(ACNLogWanted(nullptr, 1, 4, 1));
    ACNLogMessage(nullptr, nullptr, 1, 4, 1, "nothing %s", "happens");
}

TEST(ACNLogFormat, FormatsPassesContextAndCutsAt256)
{
    FilterTestLogC sink;
    sink.SetEnabled(true);
    sink.SetLevels(5, 0xFFFFFFFF, 0xFFFFFFFF);
    int32_t level = 0;
    uint32_t categories = 0;
    uint32_t kinds = 0;
    sink.GetLevels(level, categories, kinds);
    EXPECT_EQ(level, 5);
    EXPECT_TRUE(sink.IsEnabled());

    int context = 0;
    ACNLogMessage(&sink, &context, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                  "SDT Couldn't %s %d", "send to", 42);
    const std::string longText(300, 'x');
    ACNLogMessage(&sink, nullptr, 1, 4, 4, "%s", longText.c_str());

    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].text, "SDT Couldn't send to 42");
    EXPECT_EQ(sink.lines[0].context, &context);
    EXPECT_EQ(sink.lines[0].level, 3);
    EXPECT_EQ(sink.lines[0].category, 4u);
    EXPECT_EQ(sink.lines[0].kind, 1u);
    // Of the 300 characters the first 256 arrive; the rest is cut without a marker.
    EXPECT_EQ(sink.lines[1].text, longText.substr(0, 256));
}
