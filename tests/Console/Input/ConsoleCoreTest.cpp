// The console core made in the console's order: the singletons wired to the
// context wrapper and its data-change notifier, every console source of a
// data kind delivered once on the next pass, the parameter keys rebuilt in
// the dispatch of a pass in which the patch or the selection changed, and
// the teardown (notifier first, then every singleton).

#include "tests/Console/Core/ContextWrapperFixture.h"
#include "tests/Console/Core/NotifierProbes.h"
#include "tests/Console/Core/CountingObserverC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/AppObserverList.h"
#include "Console/Core/BlinkPhaseC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/ConsoleKeyboardMap.h"
#include "Hardware/HardwareEvent.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Input/ParameterKeyManager.h"
#include "Console/Core/ShowAndNetworkInfo.h"
#include "Console/Input/SliderManager.h"
#include "Console/Input/SoftkeyManager.h"
#include "Console/Core/SystemTime.h"
#include "Console/Input/TessaryWrapperC.h"
#include "Console/Core/TimeInformation.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"
#include "Text/CommandKeywords.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class ConsoleCoreTest : public ContextWrapperTest {
protected:
    void SetUp() override { FillCommandKeywords(); }
    void Start()
    {
        // The message log's folder ("D:\TambConsole.log").
        std::filesystem::create_directories(
            std::filesystem::path(Platform::MapDrivePath("D:\\TambConsole.log")).parent_path());
        ConsoleCoreServicesC services;
        services.wrapper.clock = &clock;
        services.wrapper.startFadeThread = startFadeThread;
        services.input.clock = &clock;
        core = std::make_unique<ConsoleCoreC>(std::move(services));
        wrapper = core->GetWrapper();
        ASSERT_NE(wrapper, nullptr);
        wrapper->GetShowDocument()->GetSystemSettings()->SetNumberOfChannels(20);
    }
    void TearDown() override { core.reset(); }

    // Passes until one is quiet (at most five); the refreshes they gave.
    std::size_t RefreshesUntilQuiet(const KindRecorderC& display)
    {
        const std::size_t before = display.refreshes.size();
        std::size_t seen = before;
        for (int pass = 0; pass < 5; ++pass) {
            wrapper->UpdataData();
            if (display.refreshes.size() == seen && pass > 0)
                break;
            seen = display.refreshes.size();
        }
        return display.refreshes.size() - before;
    }

    void PatchChannel(int channel, int address)
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test PatchChannel");
        PatchDefC entry;
        entry.SetChannel(static_cast<std::uint32_t>(channel));
        entry.SetAddress(static_cast<std::uint32_t>(address));
        entry.SetEndAddress(static_cast<std::uint32_t>(address));
        ASSERT_TRUE(wrapper->GetShowDocument()->GetPatch()->AddEntry(entry));
    }

    std::unique_ptr<ConsoleCoreC> core;
    ContextWrapperC* wrapper = nullptr;
};

TEST_F(ConsoleCoreTest, MakesTheSingletonsWiredToTheWrapperAndTearsThemDown)
{
    Start();
    EXPECT_EQ(ContextWrapperC::Instance(), wrapper);
    EXPECT_EQ(wrapper->GetRuntime() != nullptr, true);
    ASSERT_NE(SoftkeyManager::Existing(), nullptr);
    ASSERT_NE(ParameterKeyManager::Existing(), nullptr);
    ASSERT_NE(ConsoleInputProcessorC::Existing(), nullptr);
    EXPECT_NE(InputProcessorMessageManager::Existing(), nullptr);
    EXPECT_NE(ShowAndNetworkInfo::Existing(), nullptr);
    EXPECT_NE(SliderManager::Existing(), nullptr);
    EXPECT_NE(MessageLogWrapper::Existing(), nullptr);
    EXPECT_NE(CommandHistory::InstanceIfAny(), nullptr);
    EXPECT_TRUE(wrapper->IsUpdateTimerActive()); // initialised

    DataNotifierC& notifier = core->GetNotifier();
    EXPECT_TRUE(notifier.IsKeyed(&ParameterKeyManager::Existing()->GetObserver()));
    wrapper->UpdataData();
    ASSERT_TRUE(notifier.IsInitialized());

    // The soft keys listen to the own user's command line: "Cue" reports
    // mode 7, which the next pass applies.
    SoftkeyManager& softkeys = *SoftkeyManager::Existing();
    EXPECT_EQ(softkeys.GetKeyCode(0), 313);
    EXPECT_EQ(wrapper->ProcessInput("Cue ", 0), 0);
    wrapper->UpdataData();
    EXPECT_EQ(softkeys.GetCurrentMode(), 7);

    // The input processor reaches the soft keys made after it: soft key 1
    // now stands for "Rate/Hold" (72) of the cue keys.
    ConsoleInputProcessorC& input = *ConsoleInputProcessorC::Existing();
    const std::string before = input.GetLastCommandText();
    CommandItemListC items;
    items.AddKey(122, false, 0);
    input.QueueCommands(items, ConsoleInputProcessorC::SOURCE_FACEPANEL, ConsoleInputProcessorC::EDGE_UP, 0, -1,
                        false);
    wrapper->UpdataData(); // the pass drains the input queue
    EXPECT_NE(input.GetLastCommandText(), before);
    EXPECT_FALSE(input.GetLastCommandText().empty());

    core->DestroySingletons();
    EXPECT_FALSE(notifier.IsInitialized());
    EXPECT_EQ(core->GetWrapper(), nullptr);
    EXPECT_EQ(SoftkeyManager::Existing(), nullptr);
    EXPECT_EQ(ParameterKeyManager::Existing(), nullptr);
    EXPECT_EQ(ConsoleInputProcessorC::Existing(), nullptr);
    EXPECT_EQ(InputProcessorMessageManager::Existing(), nullptr);
    EXPECT_EQ(ShowAndNetworkInfo::Existing(), nullptr);
    EXPECT_EQ(SliderManager::Existing(), nullptr);
    EXPECT_EQ(MessageLogWrapper::Existing(), nullptr);
    EXPECT_EQ(CommandHistory::InstanceIfAny(), nullptr);
    core->DestroySingletons(); // a second teardown does nothing
}

// A key from the control surface goes through the hardware queue's pump
// and the input processor's queue to the command line in one pass.
// The core's desk settings store is read from vek.ini when the core is made,
// and the input processor reads that one store.
TEST_F(ConsoleCoreTest, TheInputProcessorReadsTheCoresDeskSettings)
{
    ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "Level Wheel Ticks", "200", "vek.ini"));
    ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "AutoRepeat Speed", "40", "vek.ini"));
    Start();
    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(processor->LevelWheelTicks(), 200);
    EXPECT_EQ(core->GetDeskSettings().AutoRepeatSpeed(), 40);
    core->GetDeskSettings().Set(DeskSettingE::LevelWheelTicks, 90);
    EXPECT_EQ(processor->LevelWheelTicks(), 90) << "one store, no copy";
}

TEST_F(ConsoleCoreTest, SurfaceKeysReachTheCommandLineInThePass)
{
    Start();
    wrapper->UpdataData();
    ConsoleInputProcessorC& input = *ConsoleInputProcessorC::Existing();
    TessaryWrapperC::Instance()->CallBack(1, -1, 9, HardwareEvent::EV_KEY, 7, HardwareEvent::EDGE_UP);
    EXPECT_TRUE(input.GetLastCommandText().empty());
    wrapper->UpdataData();
    EXPECT_EQ(TessaryWrapperC::Instance()->QueuedEventCount(), 0u);
    EXPECT_EQ(input.QueueLength(), 0u);
    EXPECT_FALSE(input.GetLastCommandText().empty());
}

// Each console source of a data kind: a change reaches a keyed observer of
// the kind exactly once, on the next pass; after the notifier is shut down
// the same change reaches nobody.
TEST_F(ConsoleCoreTest, EachConsoleSourceReachesItsObserversOnceAndNothingAfterShutdown)
{
    Start();
    RuntimeDataC& runtime = *wrapper->GetRuntime();
    int step = 0;
    struct SourceC {
        int kind;
        const char* name;
        std::function<void()> change;
    };
    const std::vector<SourceC> sources = {
        {8, "soft keys", [] { SoftkeyManager::Existing()->NextPage(); }},
        {10, "message lines", [] { InputProcessorMessageManager::Existing()->ShowText(-1, "Learning"); }},
        {11, "show and network information", [&] { wrapper->m_NetworkMode = ++step; }},
        {13, "fader page", [&] { SliderManager::Existing()->SetPage(++step % 30); }},
        {25, "message log", [&] { wrapper->LogError(("line " + std::to_string(++step)).c_str()); }},
        {28, "input processor",
         [&] {
             CommandItemListC items;
             items.AddKey(1, false, 0); // a digit, new command text
             ConsoleInputProcessorC::Existing()->ProcessCommandItems(items, 0, ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0,
                                                                     -1, false);
         }},
        {30, "magic sheets", [&] { wrapper->GetMagicSheets()->Touch(1.0); }},
        {34, "parked channels",
         [&] {
             ScopedTrackedLockC guard(wrapper->GetLock(), "test park");
             runtime.GetParkList()->Touch(-1.0); // as after a load
         }},
        {35, "scaled parked channels",
         [&] {
             ScopedTrackedLockC guard(wrapper->GetLock(), "test scaled park");
             runtime.GetScaledParkList()->Touch(-1.0);
         }},
        {38, "remote directories",
         [&] {
             RemoteDirList& list = wrapper->GetRemoteDirList();
             ScopedTrackedLockC guard(list.GetLock(), "test remote dir");
             list.Append(std::make_unique<RemoteDirRecord>());
         }},
        {46, "command history",
         [&] {
             ScopedTrackedLockC guard(wrapper->GetLock(), "test command history");
             CommandHistory::Instance()->AddRecord(new CommandRecordC("Live", "Chan 1", -1, 0), true);
         }},
        {43, "parked dimmers",
         [&] {
             ScopedTrackedLockC guard(wrapper->GetLock(), "test parked dimmer");
             runtime.Levels().ParkedAddresses().FindOrCreate(static_cast<double>(++step), true);
         }},
    };
    DataNotifierC& notifier = core->GetNotifier();
    std::vector<std::unique_ptr<KindRecorderC>> displays;
    for (const SourceC& source : sources) {
        displays.push_back(std::make_unique<KindRecorderC>());
        notifier.Register(displays.back().get(), source.kind);
    }
    wrapper->UpdataData(); // initialises: every kind owed once
    wrapper->UpdataData();
    wrapper->UpdataData();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i].name);
        EXPECT_TRUE(notifier.HasAdapter(sources[i].kind));
        displays[i]->refreshes.clear();
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i].name);
        sources[i].change();
        EXPECT_EQ(RefreshesUntilQuiet(*displays[i]), 1u);
        ASSERT_FALSE(displays[i]->refreshes.empty());
        EXPECT_EQ(displays[i]->refreshes.back(), std::vector<int>{sources[i].kind});
        for (std::size_t other = 0; other < sources.size(); ++other)
            if (other != i)
                displays[other]->refreshes.clear(); // a change may also touch another source
    }

    notifier.Shutdown();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i].name);
        displays[i]->refreshes.clear();
        sources[i].change();
        wrapper->UpdataData();
        wrapper->UpdataData();
        EXPECT_TRUE(displays[i]->refreshes.empty());
    }
}

TEST_F(ConsoleCoreTest, ParameterKeysRebuildOnceMoreInAPassThatChangedThePatchOrTheSelection)
{
    Start();
    ParameterKeyManager& keys = *ParameterKeyManager::Existing();
    CountingObserverC rebuilds;
    keys.AddObserver(&rebuilds);
    wrapper->UpdataData(); // first pass: the notifier owes every kind once
    wrapper->UpdataData();
    rebuilds.changes = 0;
    wrapper->UpdataData();
    EXPECT_EQ(rebuilds.changes, 1); // the main pass's own rebuild

    EXPECT_EQ(wrapper->ProcessInput("Chan 12 \r ", 0), 0);
    rebuilds.changes = 0;
    wrapper->UpdataData();
    EXPECT_EQ(rebuilds.changes, 2); // and the selection's
    rebuilds.changes = 0;
    wrapper->UpdataData();
    EXPECT_EQ(rebuilds.changes, 1);

    PatchChannel(3, 40);
    rebuilds.changes = 0;
    wrapper->UpdataData();
    EXPECT_EQ(rebuilds.changes, 2); // and the patch's
    keys.RemoveObserver(&rebuilds);

    // Gone with the core: the notifier no longer holds its observer.
    DataNotifierC& notifier = core->GetNotifier();
    const DataObserverC* observer = &keys.GetObserver();
    core->DestroySingletons();
    EXPECT_FALSE(notifier.IsKeyed(observer));
}

// The dispatch runs the observers with the context lock free (they take it
// themselves, as the parameter keys do to read the selection), and the
// parameter keys tell their own observers after releasing it, while the
// fade thread changes the live state.
TEST_F(ConsoleCoreTest, ObserversRunFromTheDispatchWithTheContextLockFree)
{
    startFadeThread = true;
    Start();
    LockProbeC probe(wrapper->GetLock());
    core->GetNotifier().Register(&probe, 19);
    LockCheckingObserverC keyReports(wrapper->GetLock());
    ParameterKeyManager::Existing()->AddObserver(&keyReports);
    wrapper->UpdataData();
    for (int pass = 0; pass < 6; ++pass) {
        EXPECT_EQ(wrapper->ProcessInput(pass % 2 == 0 ? "Chan 3 \r " : "Chan 4 Thru 6 \r ", 0), 0);
        wrapper->UpdataData();
    }
    EXPECT_GE(probe.calls, 2);
    EXPECT_EQ(probe.callsUnderLock, 0);
    // Every pass, and once more in each pass that delivered a selection.
    EXPECT_EQ(keyReports.calls, 7 + probe.calls);
    EXPECT_EQ(keyReports.callsUnderLock, 0);
    ParameterKeyManager::Existing()->RemoveObserver(&keyReports);
}

} // namespace
