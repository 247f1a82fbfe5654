// The guarded state behind a console's role and transfer state: a change
// tells the observer once, with the old value and the holder's reason; the
// value it already has changes nothing and tells nobody.

#include "BrenixFramework/MultiConsole/GuardedStateC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RecordingObserverC : GuardedStateC::ObserverC {
    struct CallC {
        int identifier;
        int oldValue;
        std::string text;
    };
    void onStateChange(int identifier, int oldValue, const char* text) override
    {
        calls.push_back({identifier, oldValue, text});
    }
    std::vector<CallC> calls;
};

struct StepC {
    int value;
    bool changed;
};

TEST(GuardedStateTest, OnlyAChangeTellsTheObserver)
{
    RecordingObserverC observer;
    GuardedStateC state(1, 3, &observer);
    const StepC steps[] = {{3, false}, {0, true}, {0, false}, {2, true}, {2, false}};
    int value = 3;
    std::size_t calls = 0;
    for (const StepC& step : steps) {
        SCOPED_TRACE(step.value);
        EXPECT_EQ(state.set(step.value, "becomeAMaster"), step.changed);
        EXPECT_EQ(state.get(), step.value);
        if (step.changed) {
            ASSERT_EQ(observer.calls.size(), ++calls);
            EXPECT_EQ(observer.calls.back().identifier, 1);
            EXPECT_EQ(observer.calls.back().oldValue, value);
            const std::string& text = observer.calls.back().text;
            EXPECT_EQ(text.rfind("0x", 0), 0u) << text;
            EXPECT_NE(text.find(": becomeAMaster"), std::string::npos) << text;
        }
        EXPECT_EQ(observer.calls.size(), calls);
        value = step.value;
    }
}

} // namespace
