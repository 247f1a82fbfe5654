// The Clear key ends a pending keyboard-command error.

#include "Console/Core/AppObserverList.h"
#include "InputProcessorFixture.h"

namespace {

class ErrorMessageClearKeyTest : public InputProcessorFixture {};

TEST_F(ErrorMessageClearKeyTest, ClearEndsThePendingError)
{
    struct Observer : AppObserverList::ObserverC {
        void OnMessageChanged() override { ++calls; }
        int calls = 0;
    };
    AppObserverList& errors = *AppObserverList::Instance();
    Observer observer;
    errors.AddObserver(&observer);
    errors.m_Active = true;
    Tap(36);
    EXPECT_FALSE(errors.m_Active);
    EXPECT_EQ(observer.calls, 1);
    Tap(36); // nothing pending: nobody is told again
    EXPECT_EQ(observer.calls, 1);
    errors.RemoveObserver(&observer);
    AppObserverList::Shutdown();
}

} // namespace
