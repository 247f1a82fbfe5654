// The universes definition: initial universes, adding and merging
// universes, change marking through outputs, listeners and the
// "ShowData Univ" lock.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ShowDataObjects/Patch/UniversesDefinitionAccessC.h"
#include "ShowDataObjects/Patch/UniversesDefinitionHolderC.h"

namespace {

// Counts notifications and then runs an optional hook, so a test can change the definition or its
// listener list from inside the notification itself.
class CountingListener : public UniversesDefinitionC::UniversesDefinitionNotifyC {
public:
    void UniversesDefinitionChanged() override
    {
        ++calls;
        if (onCall)
            onCall();
    }
    int calls = 0;
    std::function<void()> onCall;
};

// Builds an output whose kind and device class are fixed, so two results differ only by universe,
// device and port. The tests lean on this: equal arguments must give outputs that compare equal,
// and one different argument must be enough to make them distinct.
UniverseOutputC MakeOutput(std::int32_t universe, const char* device, std::int32_t port)
{
    UniverseOutputC output;
    output.SetKind(1);
    output.SetConsoleUniverse(universe);
    const CID cid = CID::CIDFromText(device);
    // The setters take pointers because null has a meaning of its own: it clears the id. The
    // address passed here is that of a local, so the output has to keep the value rather than the
    // pointer.
    output.SetDevice(&cid);
    const CUUID deviceClass = CUUID::CUUIDFromText("11111111-2222-3333-4444-555555555555");
    output.SetDeviceClass(&deviceClass);
    output.SetPortValue(0, port);
    return output;
}

// Collects the numbers by position without sorting, so comparing the result with a literal vector
// checks the count, the numbers and their order in one step.
std::vector<std::int32_t> Numbers(const UniversesDefinitionC& definition)
{
    std::vector<std::int32_t> numbers;
    for (std::size_t i = 0; i < definition.UniverseCount(); ++i)
        numbers.push_back(definition.GetUniverse(i)->GetNumber());
    return numbers;
}

// Two different ids let a test tell outputs apart by device alone, with the port left the same.
constexpr const char* DEVICE_A = "0102030405060708090A0B0C0D0E0F10";
constexpr const char* DEVICE_B = "F0E0D0C0B0A090807060504030201000";

} // namespace

TEST(UniversesDefinitionTest, NewDefinitionHoldsFourEmptyUniverses)
{
    UniversesDefinitionC definition;
    EXPECT_EQ(Numbers(definition), (std::vector<std::int32_t>{1, 2, 3, 4}));
    for (std::size_t i = 0; i < definition.UniverseCount(); ++i)
        EXPECT_EQ(definition.GetUniverse(i)->OutputCount(), 0u);
    // A new definition starts out marked as changed, which is why the first dispatch below has
    // something to tell.
    EXPECT_TRUE(definition.IsChanged());

    CountingListener listener;
    definition.AddListener(&listener);
    // Registering the same listener again must have no effect; the single call counted after the
    // dispatch shows this.
    definition.AddListener(&listener);
    definition.DispatchChanges();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_FALSE(definition.IsChanged());
    // The first dispatch cleared the mark, so this one finds nothing to report and the count stays
    // at 1.
    definition.DispatchChanges();
    EXPECT_EQ(listener.calls, 1);
}

TEST(UniversesDefinitionTest, AddingAUniverseTwiceKeepsOneOutput)
{
    UniversesDefinitionC definition;
    // Clears the mark a new definition starts with. Without this, the later check for a change
    // would pass even if adding the universe marked nothing.
    definition.DispatchChanges();
    UniverseDefC universe(2);
    universe.AddOutput(MakeOutput(2, DEVICE_A, 1));

    definition.AddUniverse(universe);
    // Universe 2 exists already, so both calls merge into it. The second one offers an output
    // equal to the one held, and it is left out.
    definition.AddUniverse(universe);
    ASSERT_EQ(definition.FindUniverse(2)->OutputCount(), 1u);
    EXPECT_EQ(*definition.FindUniverse(2)->GetOutput(0), MakeOutput(2, DEVICE_A, 1));
    EXPECT_TRUE(definition.IsChanged());

    // Another port of the same device is another output; the first stays.
    UniverseDefC more(2);
    more.AddOutput(MakeOutput(2, DEVICE_A, 1));
    more.AddOutput(MakeOutput(2, DEVICE_A, 2));
    more.AddOutput(MakeOutput(2, DEVICE_B, 1));
    definition.AddUniverse(more);
    // One output was held and three were offered, one of them equal to it: 1 + 3 - 1 = 3. New
    // outputs go behind the held one in the order offered, so index 1 is port 2 of device A and
    // index 2 is device B.
    ASSERT_EQ(definition.FindUniverse(2)->OutputCount(), 3u);
    EXPECT_EQ(definition.FindUniverse(2)->GetOutput(1)->GetPortValue(0), 2);
    EXPECT_EQ(definition.FindUniverse(2)->GetOutput(2)->GetDevice(), CID::CIDFromText(DEVICE_B));
    EXPECT_EQ(Numbers(definition), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST(UniversesDefinitionTest, NewUniversesAreAppended)
{
    UniversesDefinitionC definition;
    UniverseDefC seven(7);
    seven.AddOutput(MakeOutput(7, DEVICE_B, 3));
    definition.AddUniverse(seven);
    EXPECT_EQ(Numbers(definition), (std::vector<std::int32_t>{1, 2, 3, 4, 7}));
    UniverseDefC* found = definition.FindUniverse(7);
    ASSERT_NE(found, nullptr);
    // Index 4 is the fifth place, right behind the four initial universes. Both lookups must lead
    // to the same stored object, not to copies.
    EXPECT_EQ(found, definition.GetUniverse(4));
    EXPECT_EQ(found->GetOwner(), &definition);
    // Ownership is a chain: the output points to the held universe and the universe to the
    // definition. A change to an output can mark the definition only if both links are set.
    EXPECT_EQ(found->GetOutput(0)->GetOwner(), found);
    EXPECT_EQ(definition.FindUniverse(8), nullptr);
    EXPECT_EQ(seven.GetOutput(0)->GetOwner(), &seven); // the caller's universe keeps its own outputs
}

TEST(UniversesDefinitionTest, OnlyRealChangesMarkTheDefinition)
{
    UniversesDefinitionC definition;
    UniverseDefC universe(3);
    universe.AddOutput(MakeOutput(3, DEVICE_A, 4));
    definition.AddUniverse(universe);
    UniverseDefC* held = definition.FindUniverse(3);
    UniverseOutputC* output = held->GetOutput(0);
    // Adding the universe marked the definition, so the mark is cleared before the setters below
    // are tried.
    definition.DispatchChanges();

    const CID sameDevice = CID::CIDFromText(DEVICE_A);
    // Each setter up to the check is given the value already stored, or a port index that doesn't
    // exist, and must leave the mark alone.
    output->SetPortValue(0, 4);
    output->SetKind(1);
    output->SetConsoleUniverse(3);
    output->SetDevice(&sameDevice);
    output->SetPortValue(9, 1); // no such port
    held->SetNumber(3);
    EXPECT_FALSE(definition.IsChanged());

    // The entries run in order on the same output and universe, so each must differ from what the
    // earlier ones left behind. Kind goes from 1 to 2, for example, and the last entry replaces
    // the whole output, which must mark the definition just as a single setter does.
    const std::vector<std::function<void()>> changes = {
        [&] { output->SetPortValue(3, 8); },
        [&] { output->SetKind(2); },
        [&] { output->SetConsoleUniverse(9); },
        [&] { output->SetDevice(nullptr); },
        [&] { output->SetDeviceClass(nullptr); },
        [&] { held->SetNumber(33); },
        [&] { *output = MakeOutput(1, DEVICE_B, 1); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        EXPECT_TRUE(definition.IsChanged()) << "change " << i;
        // Clears the mark so that the next entry has to set it by itself.
        definition.DispatchChanges();
    }
    // The held universe was renumbered from 3 to 33 in place, and the lookup goes by the current
    // number.
    EXPECT_TRUE(definition.FindUniverse(33) != nullptr);

    // The whole-output assignment above gave the output a device and a class again, so these calls
    // really do clear something.
    output->SetDevice(nullptr);
    output->SetDeviceClass(nullptr);
    EXPECT_TRUE(output->GetDevice().IsNull());
    EXPECT_TRUE(output->GetDeviceClass().IsNull());

    // A copy of an output belongs to nobody.
    definition.DispatchChanges();
    UniverseOutputC copy = *output;
    // Equality compares the contents and leaves the owner out, since the copy has none and still
    // equals the original.
    EXPECT_EQ(copy, *output);
    EXPECT_EQ(copy.GetOwner(), nullptr);
    copy.SetKind(42);
    EXPECT_FALSE(definition.IsChanged());
    EXPECT_NE(copy, *output);
}

TEST(UniversesDefinitionTest, ListenersMayChangeTheListWhileTold)
{
    UniversesDefinitionC definition;
    CountingListener first;
    CountingListener second;
    CountingListener third;
    definition.AddListener(&first);
    definition.AddListener(&second);
    definition.AddListener(&third);
    // The first listener removes the second in the middle of a round, before the second one's turn
    // has come.
    first.onCall = [&] { definition.RemoveListener(&second); };
    third.onCall = [&] { definition.FindUniverse(1)->SetNumber(11); };

    definition.DispatchChanges();
    // The removed listener is skipped in the round already under way, and its removal must not
    // make the third lose its turn.
    EXPECT_EQ(std::make_tuple(first.calls, second.calls, third.calls), std::make_tuple(1, 0, 1));
    // The change made while the listeners were told waits for the next
    // dispatch.
    EXPECT_TRUE(definition.IsChanged());
    // Universe 1 is now number 11, so running this hook again would look up number 1, get null and
    // call through it.
    third.onCall = nullptr;
    definition.DispatchChanges();
    EXPECT_EQ(std::make_tuple(first.calls, second.calls, third.calls), std::make_tuple(2, 0, 2));
    definition.RemoveListener(&second); // not registered: nothing
    definition.RemoveListener(&first);
    definition.FindUniverse(2)->SetNumber(12);
    definition.DispatchChanges();
    // The first listener was removed after two calls and stays at 2, while the third hears of the
    // new change and reaches 3.
    EXPECT_EQ(std::make_tuple(first.calls, third.calls), std::make_tuple(2, 3));
}

TEST(UniversesDefinitionHolderTest, TheLockIsRecursiveAndNamed)
{
    UniversesDefinitionHolderC holder;
    EXPECT_STREQ(holder.Lock().Name(), "ShowData Univ");
    UniversesDefinitionC* outer = holder.GetUniversesDefinition("test outer");
    ASSERT_NE(outer, nullptr);
    {
        // This takes the lock a second time on the thread that already holds it. A lock that
        // wasn't recursive would stop the test here.
        UniversesDefinitionAccessC inner(holder, "test inner");
        EXPECT_EQ(inner.Get(), outer);
    }
    // Pairs with the explicit get above. The inner access gave back only its own hold when its
    // scope ended, so the outer one still has to be released.
    holder.ReleaseUniversesDefinition();
}

TEST(UniversesDefinitionHolderTest, AnotherThreadWaitsUntilTheDefinitionIsReleased)
{
    UniversesDefinitionHolderC holder;
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool acquired = false;

    // Held through a pointer so that the lock can be given up in the middle of the test by
    // resetting it, rather than at the end of the scope.
    auto access = std::make_unique<UniversesDefinitionAccessC>(holder, "test main");
    ASSERT_NE(access->Get(), nullptr);
    std::thread other([&] {
        {
            std::lock_guard<std::mutex> guard(mutex);
            started = true;
        }
        changed.notify_all();
        // Waits here until the main thread resets its access. The started flag is set before this
        // point, because nothing after it can run while the definition is held.
        UniversesDefinitionAccessC mine(holder, "test other");
        mine.Get()->FindUniverse(1)->SetNumber(100);
        {
            std::lock_guard<std::mutex> guard(mutex);
            acquired = true;
        }
        changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return started; }));
        // This holds whether the other thread is already waiting for the lock or has yet to ask
        // for it, as the main thread still has the definition. The check therefore doesn't depend
        // on timing.
        EXPECT_FALSE(acquired);
    }
    // The other thread renumbers universe 1 to 100, so finding number 1 here shows that it hasn't
    // got in yet.
    EXPECT_NE(access->Get()->FindUniverse(1), nullptr);
    access.reset();
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return acquired; }));
    }
    // The acquired flag is set while the other thread still holds its access, so the join is what
    // makes sure the thread has finished with the holder and the locals it captured.
    other.join();
    UniversesDefinitionAccessC after(holder, "test after");
    EXPECT_NE(after.Get()->FindUniverse(100), nullptr);
}

TEST(UniversesDefinitionHolderTest, ThreadsChangeTheDefinitionOneAtATime)
{
    UniversesDefinitionHolderC holder;
    constexpr int ROUNDS = 2000;
    auto work = [&] {
        for (int i = 0; i < ROUNDS; ++i) {
            UniversesDefinitionAccessC access(holder, "test worker");
            // Fetched by position, because the number is what changes and a lookup by number would
            // miss after the first round.
            UniverseDefC* universe = access.Get()->GetUniverse(0);
            // Reading and writing are two separate calls. If both threads could be between them at
            // once, one increment would be lost and the final sum would fall short.
            universe->SetNumber(universe->GetNumber() + 1);
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    UniversesDefinitionAccessC access(holder, "test check");
    // The first universe starts at 1 and each of the two threads adds 2000, which gives 4001.
    EXPECT_EQ(access.Get()->GetUniverse(0)->GetNumber(), 1 + 2 * ROUNDS);
}
