// The application singletons: the table of named locks, one object for two
// first callers, and the one creation order of the console core with the
// workspace's singletons and the hooks above at their slots, torn down with
// the notifier first, in reverse, and the key help and catalogue last.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Common/ILockWatchC.h"
#include "Common/NamedLocks.h"
#include "Common/TrackedMutexC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Displays/Base/FontCache.h"
#include "Console/Input/SliderManager.h"
#include "Console/Workspace/VekVersion.h"
#include "Text/KeyHelpManager.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// The order matters: the test below casts the index into this table to a NamedLock, so a new lock
// needs its name at the same position here.
const char* const LOCK_NAMES[] = {
    "Blink Manager",         "ConsoleInputProcessor Commands",
    "ConsoleKeyboardMap",    "ContextWrapper",
    "TessaryWrapper",        "EncoderManager",
    "ErrorMessage",          "FontManager",
    "HumanInterfaceManager", "InputProcessorMessageManager",
    "LEDManager",            "MacroManager",
    "MessageLogWrapper",     "ParameterKeyManager",
    "HaskManager",           "ShowAndNetworkInfo",
    "SliderManager",         "SoftkeyManager",
    "SubwingManagerC",       "SystemTime",
    "TimeInformation",       "VekVersion",
    "Sound",                 "KeyHelpManager",
};

TEST(NamedLocks, TheTwentyFourNamesAsTheLockLogPrintsThem)
{
    // Asserted before the loop, because the count bounds the index into LOCK_NAMES and a larger
    // one would read past its end.
    ASSERT_EQ(NAMED_LOCK_COUNT, 24);
    for (int i = 0; i < NAMED_LOCK_COUNT; ++i) {
        const auto which = static_cast<NamedLock>(i);
        EXPECT_STREQ(GetNamedLock(which).Name(), LOCK_NAMES[i]) << i;
        EXPECT_STREQ(NamedLockName(which), LOCK_NAMES[i]) << i;
        EXPECT_EQ(&GetNamedLock(which), &GetNamedLock(which));
    }
}

TEST(NamedLocks, TwoFirstCallersOfInstanceMakeOneObject)
{
    // A race shows up only by chance, so it is run twenty times. The Shutdown at the end of each
    // round makes the next pair of calls first calls again.
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ready{0};
        VekVersion* seen[2] = {};
        auto call = [&](int slot) {
            ++ready;
            // Each thread spins until both have counted themselves in, so the two Instance calls
            // start as close together as possible. Each writes only its own slot, and the slots
            // are read after both joins.
            while (ready.load() < 2) {
            }
            seen[slot] = VekVersion::Instance();
        };
        std::thread first(call, 0);
        std::thread second(call, 1);
        first.join();
        second.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        VekVersion::Shutdown();
    }
}

// Lock takes of the named locks and the hooks' own entries, in one journal.
class OrderJournalC : public ILockWatchC {
public:
    void Taking(const TrackedMutexC&) override {}
    void Taken(const TrackedMutexC& lock) override
    {
        // The guard is a plain mutex, not a tracked one, so taking it never reports back into this
        // journal.
        std::lock_guard<std::mutex> guard(m_guard);
        entries.push_back(lock.Name());
    }
    void Released(const TrackedMutexC&) override {}
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(m_guard);
        entries.push_back(entry);
    }
    // Returns a copy made under the guard, so a caller can loop over it while further lock takes
    // are added.
    std::vector<std::string> Taken()
    {
        std::lock_guard<std::mutex> guard(m_guard);
        return entries;
    }

    std::vector<std::string> entries;

private:
    std::mutex m_guard;
};

// The macro player and the surface managers, as their owners' hooks make
// them: an entry named after each one's lock.
class AboveHooksC : public ISingletonHooksC {
public:
    // The workspace comes as a reference to the caller's pointer because the hooks must exist
    // before the workspace is built. Create runs while that pointer is still null and must not use
    // it; Destroy reads it at END, after the test has filled it.
    AboveHooksC(OrderJournalC& journal, WorkspaceManagerC*& workspace) : m_journal(journal), m_workspace(workspace) {}
    void Create(Slot slot) override
    {
        switch (slot) {
        // These entries carry bare lock names, so they merge with the real lock takes into one
        // creation order.
        case Slot::AFTER_APP_OBSERVERS: m_journal.Add("MacroManager"); break;
        case Slot::AFTER_PARAMETER_KEYS: m_journal.Add("EncoderManager"); break;
        case Slot::AFTER_MESSAGE_LOG: m_journal.Add("HumanInterfaceManager"); break;
        case Slot::END:
            m_journal.Add("SubwingManagerC");
            m_journal.Add("LEDManager");
            break;
        case Slot::START: break;
        }
    }
    void Destroy(Slot slot) override
    {
        switch (slot) {
        case Slot::END:
            // The entry records the state at the moment of the call: whether the notifier still
            // runs and whether the message log still exists. A wrong teardown order therefore
            // changes the text and fails the comparison.
            m_journal.Add(std::string("destroy LEDManager, SubwingManagerC; notifier ") +
                          (m_workspace->GetCore().GetNotifier().IsInitialized() ? "running" : "shut down") +
                          (MessageLogWrapper::Existing() != nullptr ? ", MessageLogWrapper alive" : ""));
            break;
        case Slot::AFTER_MESSAGE_LOG:
            m_journal.Add(std::string("destroy HumanInterfaceManager") +
                          (MessageLogWrapper::Existing() != nullptr ? ", MessageLogWrapper alive" : ""));
            break;
        case Slot::AFTER_PARAMETER_KEYS: m_journal.Add("destroy EncoderManager"); break;
        case Slot::AFTER_APP_OBSERVERS: m_journal.Add("destroy MacroManager"); break;
        case Slot::START:
            m_journal.Add(std::string("destroy START") +
                          (SliderManager::Existing() == nullptr ? ", SliderManager gone" : "") +
                          (VekVersion::Existing() != nullptr ? ", VekVersion alive" : "") +
                          (KeyHelpManager::Existing() != nullptr ? ", KeyHelpManager alive" : ""));
            break;
        }
    }

private:
    OrderJournalC& m_journal;
    WorkspaceManagerC*& m_workspace;
};

class SingletonOrder : public WorkspaceFixture {};

TEST_F(SingletonOrder, CreatedInTheOneOrderAndDestroyedInReverseWithKeyHelpLast)
{
    OrderJournalC order;
    // The watch is set on all locks before the workspace is built, since takes made earlier would
    // be missing from the order.
    for (int i = 0; i < NAMED_LOCK_COUNT; ++i)
        GetNamedLock(static_cast<NamedLock>(i)).SetWatch(&order);
    WorkspaceManagerC* made = nullptr;
    AboveHooksC above(order, made);

    WorkspaceServicesC services;
    services.core.wrapper.clock = &clock;
    // Without the fade thread the test drives the pass itself, through its UpdataData call further
    // down.
    services.core.wrapper.startFadeThread = false;
    services.core.input.clock = &clock;
    services.singletonsAbove = &above;
    workspace = std::make_unique<WorkspaceManagerC>(std::move(services));
    made = workspace.get();

    // Each singleton's first Instance takes its lock; the first take of
    // every name gives the creation order (the queue lock is no singleton's).
    std::vector<std::string> created;
    // Only the first take of a name counts: takes of A, B, A and C give A, B, C.
    for (const std::string& name : order.Taken()) {
        if (name != "ConsoleInputProcessor Commands" &&
            std::find(created.begin(), created.end(), name) == created.end())
            created.push_back(name);
    }
    // Twenty-one of the twenty-four names. Besides the queue lock, HaskManager and Sound are left
    // out, so the comparison also fails if either of those locks is taken during construction.
    const std::vector<std::string> expected = {
        "VekVersion",      "FontManager",   "TimeInformation",     "SystemTime",
        "Blink Manager",   "SliderManager", "ErrorMessage",        "MacroManager",
        "ConsoleKeyboardMap", "InputProcessorMessageManager", "ShowAndNetworkInfo", "ContextWrapper",
        "SoftkeyManager",  "ParameterKeyManager", "EncoderManager", "MessageLogWrapper",
        "HumanInterfaceManager", "TessaryWrapper", "SubwingManagerC", "LEDManager",
        "KeyHelpManager",
    };
    EXPECT_EQ(created, expected);

    // The notifier runs once the first pass has initialised it.
    workspace->GetCore().GetWrapper()->UpdataData();
    // The notifier must be seen running here, otherwise "shut down" in the first teardown entry
    // would prove nothing.
    ASSERT_TRUE(workspace->GetCore().GetNotifier().IsInitialized());
    order.entries.clear();
    workspace->Teardown();
    std::vector<std::string> destroyed;
    // Teardown may take named locks as well; keeping only entries that start with "destroy" leaves
    // the hooks' own.
    for (const std::string& entry : order.Taken()) {
        if (entry.rfind("destroy", 0) == 0)
            destroyed.push_back(entry);
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{
                             "destroy LEDManager, SubwingManagerC; notifier shut down, MessageLogWrapper alive",
                             "destroy HumanInterfaceManager, MessageLogWrapper alive",
                             "destroy EncoderManager",
                             "destroy MacroManager",
                             "destroy START, SliderManager gone, VekVersion alive, KeyHelpManager alive",
                         }));
    // START still saw VekVersion and KeyHelpManager alive, so their being gone now shows that they
    // went after the last hook.
    EXPECT_EQ(VekVersion::Existing(), nullptr);
    EXPECT_EQ(FontCache::Existing(), nullptr);
    EXPECT_EQ(KeyHelpManager::Existing(), nullptr);
    // The journal is a local object while the named locks outlive the test, so each lock must let
    // go of it before it is destroyed.
    for (int i = 0; i < NAMED_LOCK_COUNT; ++i)
        GetNamedLock(static_cast<NamedLock>(i)).SetWatch(nullptr);
}

} // namespace
