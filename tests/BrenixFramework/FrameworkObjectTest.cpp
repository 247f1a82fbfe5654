// The framework object: the order of its operations, its identity from
// vek.ini, its log line, the results of a framework that never started, its
// shut-down and the framework lock.

#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "RecordingFrameworkListenerC.h"
#include "Support/TempVekRoot.h"

#include "Acn/Dmp/CDMPAddress.h"
#include "Common/MutexLogC.h"
#include "Platform/PrivateProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The table slot of a virtual operation (Itanium C++ ABI: the first word of
// a pointer to a virtual member is 1 + the byte offset of its slot). The
// destructor takes slots 0 and 1, so operation n of the table (n >= 1) sits
// in slot n + 1.
template <typename FunctionT>
std::ptrdiff_t Slot(FunctionT function)
{
    // The Itanium ABI stores a pointer to a virtual member as two words, the coded slot offset and
    // a this adjustment. A compiler with another layout stops here instead of letting the copy
    // below read a wrong slot.
    static_assert(sizeof(FunctionT) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t words[2];
    std::memcpy(words, &function, sizeof words);
    // With 8-byte pointers, the operation in slot 2 sits at byte offset 16, so its first word is
    // 17 and (17 - 1) / 8 gives 2 again.
    return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

std::string Ini(const char* section, const char* key)
{
    // The fallback text lets a test tell a key that is absent from one that holds a CID.
    return Platform::GetPrivateProfileString(section, key, "<missing>", "vek.ini");
}

std::string Upper(std::string text)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char above 127 could become.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Upper case, as getCIDText returns it, so the tests can compare the two texts directly. The
// lower-case CID stored in a later test is the same identity.
constexpr const char* GIVEN_CID = "0102A3B4-0506-0708-090A-0B0C0D0E0F10";

class FrameworkObjectTest : public ::testing::Test {
protected:
    // Declared first, so it is set up before the listener and before the frameworks that the test
    // bodies create. The tests count on starting without a stored CID.
    TempVekRoot root;
    RecordingFrameworkListenerC listener;
};

TEST(FrameworkTableTest, OperationsSitInTheOrderOfTheTable)
{
    using F = IBrenixACNFrameworkC;
    // The order of this list is the expectation itself: an operation inserted, removed or moved in
    // the interface shifts the slots of those behind it, and the loop below names the first one
    // that no longer fits.
    const std::vector<std::ptrdiff_t> slots = {
        Slot(&F::createService),       Slot(&F::destroyService),     Slot(&F::lockServiceList),
        Slot(&F::getDefinition1),      Slot(&F::setServiceName),     Slot(&F::logMessage),
        Slot(&F::getMultiConsole),     Slot(&F::getShowControl),     Slot(&F::getOtherService),
        Slot(&F::Startup),             Slot(&F::Shutdown),           Slot(&F::isStarted),
        Slot(&F::isACNEnabled),        Slot(&F::isWyre2Enabled),     Slot(&F::getLocalComponent),
        Slot(&F::getCID),              Slot(&F::getCIDText),         Slot(&F::getComponentName),
        Slot(&F::createComponent),     Slot(&F::destroyComponent),   Slot(&F::connectComponent),
        Slot(&F::disconnectComponent), Slot(&F::Commit),             Slot(&F::GetPropertyValue),
        Slot(&F::SetPropertyValue),    Slot(&F::Notification),       Slot(&F::Backedup),
        Slot(&F::Trigger),             Slot(&F::getComponentCID),    Slot(&F::findComponent),
        Slot(&F::isConnected),         Slot(&F::sendChangedUniverses), Slot(&F::getACNPriority),
        Slot(&F::setACNPriority),      Slot(&F::setStreamingPatch),  Slot(&F::getStreamingPatch),
        Slot(&F::setStreamingLevels),  Slot(&F::getWyre2Priority),   Slot(&F::setWyre2Priority),
        Slot(&F::setWyre2Patch),       Slot(&F::getWyre2Patch),      Slot(&F::setWyre2Levels),
    };
    // Guards the list rather than the interface: an entry dropped here by mistake would otherwise
    // leave its operation unchecked. A new operation needs both an entry and a new count.
    ASSERT_EQ(slots.size(), 42u);
    for (std::size_t n = 1; n <= slots.size(); ++n) {
        // Operation 1, createService, is expected in slot 2 and operation 42, setWyre2Levels, in
        // slot 43.
        EXPECT_EQ(slots[n - 1], static_cast<std::ptrdiff_t>(n + 1)) << "operation " << n;
    }
    // The framework object overrides in place and adds no operation before them.
    EXPECT_EQ(Slot(&BrenixFrameworkC::Shutdown), Slot(&F::Shutdown));
    // One early and one late operation stand for the rest: Shutdown is operation 11 and
    // isConnected is operation 31.
    EXPECT_EQ(Slot(&BrenixFrameworkC::isConnected), Slot(&F::isConnected));

    using N = IBrenixFrameworkC::IBrenixFrameworkNotifyC;
    const std::vector<std::ptrdiff_t> listenerSlots = {
        Slot(&N::SetServiceListDirty), Slot(&N::LogRecord),           Slot(&N::OnServiceOnline),
        Slot(&N::OnServiceOffline),    Slot(&N::OnServiceConnected),  Slot(&N::OnServiceDisconnected),
        Slot(&N::OnRemoteProperty),
    };
    for (std::size_t n = 0; n < listenerSlots.size(); ++n) {
        // The index starts at 0 here, not at 1 as above, so the two destructor slots add 2:
        // SetServiceListDirty is in slot 2 and OnRemoteProperty in slot 8.
        EXPECT_EQ(listenerSlots[n], static_cast<std::ptrdiff_t>(n + 2)) << "listener operation " << n;
    }
}

TEST_F(FrameworkObjectTest, AMissingCidBecomesANewUuidWrittenBack)
{
    BrenixFrameworkC first(&listener, nullptr, true);
    const std::string stored = Ini("ACN", "CID");
    // 36 characters are 32 hex digits and 4 hyphens. Without a stored CID the comparisons below
    // have nothing to work on, so the test ends here.
    ASSERT_EQ(stored.size(), 36u) << stored;
    // The file may hold the text in either case, while getCIDText gives upper case, so the stored
    // text is raised before comparing.
    EXPECT_EQ(Upper(stored), first.getCIDText());
    EXPECT_FALSE(first.getCID().IsNull());
    EXPECT_EQ(first.getCID(), CID::CIDFromText(stored.c_str()));

    // The next framework keeps the identity.
    BrenixFrameworkC second(&listener, nullptr, true);
    // The first framework is still alive and was not shut down, so its constructor must already
    // have written the new CID.
    EXPECT_EQ(second.getCID(), first.getCID());
    EXPECT_EQ(Ini("ACN", "CID"), stored);
}

TEST_F(FrameworkObjectTest, AStoredCidIsUsedAndWrittenBackAsRead)
{
    const char* stored = "0102a3b4-0506-0708-090a-0b0c0d0e0f10 and the rest";
    // Must come before the framework is built, because the constructor is what reads the CID.
    Platform::WritePrivateProfileString("ACN", "CID", stored, "vek.ini");
    BrenixFrameworkC framework(&listener, nullptr, true);
    // Parsing ignores the text behind the CID and the case of its digits. The file, checked next,
    // keeps its lower case: the write-back shortens the text but does not normalise it.
    EXPECT_STREQ(framework.getCIDText(), GIVEN_CID);
    // Cut to the 36 characters of the text form.
    EXPECT_EQ(Ini("ACN", "CID"), "0102a3b4-0506-0708-090a-0b0c0d0e0f10");
}

TEST_F(FrameworkObjectTest, AGivenCidTextLeavesTheFileAlone)
{
    BrenixFrameworkC framework(&listener, GIVEN_CID, true);
    EXPECT_STREQ(framework.getCIDText(), GIVEN_CID);
    EXPECT_EQ(Ini("ACN", "CID"), "<missing>");
}

TEST_F(FrameworkObjectTest, LogLinesReachTheListenerAsTheFrameworksOwn)
{
    BrenixFrameworkC framework(&listener, GIVEN_CID, true);
    IBrenixFrameworkC& services = framework;
    // The first two numbers, 7 and 9, do not show up in the recorded line. The 3 and the 2 do,
    // followed by the source name, the CID and the text, parted by bars.
    services.logMessage(7, 9, 3, 2, "Unable to get protocol data!");
    // The ACN libraries' lines come through the same operation: category
    // bits as category, kind bits as severity.
    framework.LogSink().Write(nullptr, 1, 16, 4, "SDT line");
    EXPECT_EQ(listener.Calls(), (std::vector<std::string>{
                                    std::string("log 3 2 BrenixFramework|") + GIVEN_CID + "|Unable to get protocol data!",
                                    std::string("log 16 4 BrenixFramework|") + GIVEN_CID + "|SDT line",
                                }));

    // Without a listener a line goes nowhere.
    BrenixFrameworkC silent(nullptr, GIVEN_CID, true);
    silent.logMessage(0, 0, 3, 2, "lost");
    // Still the two lines from above, so the silent framework did not reach the listener of the
    // other one.
    EXPECT_EQ(listener.Calls().size(), 2u);
}

TEST_F(FrameworkObjectTest, ANeverStartedFrameworkGivesItsNotStartedResults)
{
    BrenixFrameworkC object(&listener, GIVEN_CID, true);
    // Called through the interface, as a user of the framework would, so each result comes by
    // virtual dispatch.
    IBrenixACNFrameworkC& framework = object;
    const CDMPAddress address;
    const std::uint8_t levels[4] = {1, 2, 3, 4};

    EXPECT_FALSE(framework.isStarted());
    EXPECT_FALSE(framework.isACNEnabled());
    EXPECT_FALSE(framework.isWyre2Enabled());
    EXPECT_EQ(framework.getLocalComponent(), -1);
    EXPECT_EQ(framework.getComponentName(), nullptr);

    ServiceDefC definition;
    // A valid kind is set so that the refusal comes from the missing start and not from an unknown
    // kind.
    definition.m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
    EXPECT_EQ(framework.createService(definition), 0);
    // Starts as true so that the false below proves the call wrote the flag, even though it
    // failed.
    bool removed = true;
    EXPECT_EQ(framework.destroyService(definition, &removed), -1);
    EXPECT_FALSE(removed);
    EXPECT_FALSE(framework.getDefinition1(5, definition));
    // True although no service 5 exists, so a caller cannot take this result as proof that a name
    // was set.
    EXPECT_TRUE(framework.setServiceName(5, "Desk"));
    EXPECT_EQ(framework.getMultiConsole(1), nullptr);
    EXPECT_EQ(framework.getShowControl(1), nullptr);
    EXPECT_EQ(framework.getOtherService(1), -1);
    EXPECT_FALSE(framework.isConnected(5));
    // -1 is the handle of a definition without a component, so it must not count as connected.
    EXPECT_FALSE(framework.isConnected(-1));

    EXPECT_EQ(framework.createComponent(CID(), CUUID(), "Qel", "Console"), -1);
    EXPECT_FALSE(framework.destroyComponent(5));
    bool member = true;
    EXPECT_FALSE(framework.connectComponent(5, 0, &member));
    EXPECT_FALSE(member);
    EXPECT_FALSE(framework.disconnectComponent(5));
    // From here the sense of the results varies. Commit and the property calls give 1 when not
    // started, where a read that was sent gives 0; Trigger gives true, where a sent event gives
    // false. Testing these as plain success flags would turn the meaning round.
    EXPECT_EQ(framework.Commit(), 1);
    EXPECT_EQ(framework.GetPropertyValue(5, address), 1);
    EXPECT_EQ(framework.SetPropertyValue(5, address, 5, 4, levels, 0), 1);
    EXPECT_FALSE(framework.Notification(5, 0, address, true));
    EXPECT_EQ(framework.Backedup(5, 0, true, 6), -1);
    EXPECT_TRUE(framework.Trigger(5, -1, address, 5, 4, levels, 0));
    EXPECT_TRUE(framework.getComponentCID(5).IsNull());
    EXPECT_EQ(framework.findComponent(framework.getCID()), -1);

    // No output: the patch operations report true, the level operations 1.
    framework.sendChangedUniverses();
    EXPECT_TRUE(framework.setStreamingPatch(nullptr, 100));
    EXPECT_EQ(framework.getStreamingPatch(), nullptr);
    EXPECT_EQ(framework.setStreamingLevels(1, 4, levels), 1);
    EXPECT_TRUE(framework.setWyre2Patch(nullptr, 10));
    EXPECT_EQ(framework.getWyre2Patch(), nullptr);
    EXPECT_EQ(framework.setWyre2Levels(1, 4, levels), 1);

    // Nothing of it reached the listener.
    EXPECT_TRUE(listener.Calls().empty());
}

TEST_F(FrameworkObjectTest, PrioritiesInAndOutOfControl)
{
    struct Case {
        std::uint8_t stored;
        bool inControl;
        std::uint8_t acn;
        std::uint8_t wyre2;
    };
    // In control, the two protocols move in opposite directions: ACN goes up by one, at most to
    // 200, and Wyre2 goes down by one, at least to 1. So 100 gives 101 and 99, a stored 200 stays
    // 200 for ACN, and a stored 1 stays 1 for Wyre2. Out of control the stored value comes back
    // unchanged.
    const Case cases[] = {
        {100, false, 100, 100}, {100, true, 101, 99}, {199, true, 200, 198},
        {200, true, 200, 199},  {2, true, 3, 1},      {1, true, 2, 1},
    };
    BrenixFrameworkC framework(&listener, GIVEN_CID, true);
    // The defaults, 100 and 10, have to be read before the loop overwrites them.
    EXPECT_EQ(framework.getACNPriority(false), 100);
    EXPECT_EQ(framework.getWyre2Priority(false), 10);
    for (const Case& c : cases) {
        framework.setACNPriority(c.stored);
        framework.setWyre2Priority(c.stored);
        // The cast makes a failure print the number; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(framework.getACNPriority(c.inControl), c.acn) << int(c.stored) << " " << c.inControl;
        EXPECT_EQ(framework.getWyre2Priority(c.inControl), c.wyre2) << int(c.stored) << " " << c.inControl;
    }
}

TEST_F(FrameworkObjectTest, ShutdownOfANeverStartedFramework)
{
    // A recorder apart from the framework's own listener shows where the progress lines go: to the
    // object passed to Shutdown, while the other one stays empty.
    RecordingFrameworkListenerC progress;
    BrenixFrameworkC framework(&listener, GIVEN_CID, true);
    EXPECT_FALSE(framework.Shutdown(&progress));
    EXPECT_EQ(progress.Calls(), (std::vector<std::string>{"log 8 4 IBrenixACNFramework||Services Shutdown...",
                                                          "log 8 4 IBrenixACNFramework||Services Shutdown Complete"}));
    // The listener is cleared, the texts are freed, the log sink is silent.
    EXPECT_EQ(framework.getCIDText(), nullptr);
    EXPECT_EQ(framework.getComponentName(), nullptr);
    EXPECT_FALSE(framework.isStarted());
    EXPECT_FALSE(framework.LogSink().IsEnabled());
    // Logging after the shut-down must be harmless: the line is dropped, since the listener is no
    // longer known to the framework.
    framework.logMessage(0, 0, 3, 2, "after");
    EXPECT_TRUE(listener.Calls().empty());
    // The framework lock is closed: no list can be taken any more.
    EXPECT_EQ(framework.lockServiceList(0, "after"), nullptr);
    // A second shut-down finds nothing to do.
    EXPECT_FALSE(framework.Shutdown(nullptr));
}

// Records the definitions the shut-down hands to destroyService and how many
// the list of "other" services holds at each call; destroys nothing itself.
class RecordingDestroyFrameworkC : public BrenixFrameworkC {
public:
    using BrenixFrameworkC::BrenixFrameworkC;
    int destroyService(ServiceDefC definition, bool* removed) override
    {
        // The count is taken under the lock and before the base class acts, so it shows what
        // earlier steps of the shut-down left in the list.
        ServiceDefListC* others = lockServiceList(ServiceDefC::KIND_OTHER, "test");
        destroyed.push_back(std::string(definition.getName()) + " " + std::to_string(others->size()));
        lockServiceList(UNLOCK_SERVICE_LIST, "test");
        // This framework was not started, so the base call returns -1 and removes nothing. That
        // leaves the removal of the definition to Shutdown, which is the path the test wants to
        // see.
        return BrenixFrameworkC::destroyService(definition, removed);
    }
    std::vector<std::string> destroyed;
};

void AddService(IBrenixFrameworkC& framework, int kind, const char* name, bool connected)
{
    // Writes straight into the list, because createService gives 0 on a framework that was not
    // started.
    ServiceDefListC* list = framework.lockServiceList(kind, "test");
    // A failed ASSERT leaves just this helper, and the calling test goes on. No unlock is due
    // then, as a null list means that no lock was taken.
    ASSERT_NE(list, nullptr);
    // The list stores the pointer, so the definition must outlive this function and cannot be a
    // local.
    auto* definition = new ServiceDefC;
    definition->setName(name);
    definition->m_Kind = kind;
    definition->m_CID = CID::NewCID();
    definition->setOnline(true);
    definition->setConnected(connected);
    list->push_back(definition);
    // Pairs with the lock above; a missing release would leave the framework lock held after the
    // helper returns.
    framework.lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "test");
}

TEST_F(FrameworkObjectTest, ShutdownDestroysTheConnectedServicesOfEveryList)
{
    RecordingDestroyFrameworkC framework(&listener, GIVEN_CID, true);
    AddService(framework, ServiceDefC::KIND_OTHER, "gateway", false);
    AddService(framework, ServiceDefC::KIND_OTHER, "dimmer", true);
    AddService(framework, ServiceDefC::KIND_MULTI_CONSOLE, "master", true);
    AddService(framework, ServiceDefC::KIND_OTHER, "node", true);
    framework.Shutdown(nullptr);
    // Kinds in order; each connected definition once; one that
    // destroyService left in its list is removed before the next.
    EXPECT_EQ(framework.destroyed, (std::vector<std::string>{"master 3", "dimmer 3", "node 2"}));
}

TEST_F(FrameworkObjectTest, TheServiceListsAreHeldUnderTheFrameworkLock)
{
    StartMutexLog(nullptr);
    // The log's writer thread sets it running.
    for (int i = 0; i < 5000 && !MutexLogC::Instance().IsRunning(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(MutexLogC::Instance().IsRunning());
    {
        // The inner block destroys the framework, and its locks with it, before the mutex log is
        // stopped.
        BrenixFrameworkC framework(&listener, GIVEN_CID, true);
        TrackedMutexC& lock = framework.FrameworkLock();
        EXPECT_STREQ(lock.Name(), "BrenixFramework");
        EXPECT_STREQ(framework.SubscriptionLock().Name(), "SubscriptionList");
        EXPECT_STREQ(framework.SessionLock().Name(), "SessionDefList");

        AddService(framework, ServiceDefC::KIND_MULTI_CONSOLE, "master", true);
        ASSERT_NE(framework.lockServiceList(0, "first"), nullptr);
        EXPECT_EQ(lock.OwnerLabelCount(), 1u);
        // Recursive: the holder may call the framework's own list operations.
        ServiceDefC found;
        EXPECT_FALSE(framework.getDefinition1(3, found));
        EXPECT_FALSE(framework.isConnected(3));
        // Still one label: the two calls above released whatever they took and left the outer hold
        // in place.
        EXPECT_EQ(lock.OwnerLabelCount(), 1u);
        // Unlocking goes through the same operation and returns null, so null alone does not
        // signal an error here.
        EXPECT_EQ(framework.lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "first"), nullptr);
        EXPECT_EQ(lock.OwnerLabelCount(), 0u);

        // Kinds beyond the lists take nothing.
        EXPECT_EQ(framework.lockServiceList(4, "none"), nullptr);
        EXPECT_EQ(framework.lockServiceList(-1, "none"), nullptr);
        // A null result for a bad kind leaves nothing to unlock, so a caller must check it before
        // pairing the call with a release.
        EXPECT_EQ(lock.OwnerLabelCount(), 0u);
    }
    StopMutexLog();
}

TEST_F(FrameworkObjectTest, TheOfflineFrameworkOffersNoService)
{
    OfflineFrameworkC framework(&listener, GIVEN_CID, true);
    EXPECT_EQ(framework.createService(ServiceDefC()), 0);
    // Null already before any shut-down, whereas the real framework hands out a list for kind 0.
    // Code that works with either one has to check for null.
    EXPECT_EQ(framework.lockServiceList(0, "none"), nullptr);
    EXPECT_EQ(framework.getMultiConsole(1), nullptr);
    EXPECT_FALSE(framework.isConnected(1));
    EXPECT_FALSE(framework.Startup(nullptr, "Console", IBrenixACNFrameworkC::StartupOptionsC{}));
    framework.logMessage(0, 0, 16, 4, "offline");
    EXPECT_FALSE(framework.Shutdown(nullptr));
    EXPECT_EQ(framework.getCIDText(), nullptr);
    // One line in total: logging works without a start, and the failed Startup and the Shutdown
    // add nothing. The CID is in the line because it was logged before Shutdown cleared the text.
    EXPECT_EQ(listener.Calls(), (std::vector<std::string>{std::string("log 16 4 BrenixFramework|") + GIVEN_CID +
                                                          "|offline"}));
}

} // namespace
