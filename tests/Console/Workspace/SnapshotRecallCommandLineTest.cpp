// A snapshot recall on the real console: the workspace's console core with
// the demo show, the real input processor, command line and engine. The
// faders of the snapshot (the master's cue, a playback with a cue list of its
// own, two submasters and a grand master) are moved after the record; the
// recall brings each back through the command line, which the operator
// finds as it was left, empty or half-typed, and the next keys typed run as
// typed. The other sources that queue a word and its numbers (show
// control, MIDI show control, the fader wing, the on-screen playback
// control, a macro's recorded event) run through the same command line the
// same way.

#include "tests/Console/App/TypedKeys.h"
#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/MscHandlerC.h"
#include "BrenixFramework/ShowControl/ShowControlAction.h"
#include "BrenixFramework/ShowControl/ShowControlCommandBuilder.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/App/ConsoleAssemblyC.h"
#include "Console/App/DemoShowC.h"
#include "Console/Input/SliderManager.h"
#include "Console/Workspace/MacroManager.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Controls/PlaybackControlC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/ShowStorageC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/FaderConfigC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using P = ConsoleInputProcessorC;

constexpr double CUE_UNITS = 10000.0;
constexpr int MASTER = 0;
constexpr int PLAYBACK = 2;
constexpr double PLAYBACK_LIST = 2.0;
constexpr int INTENSITY = 1;
// Snapshot 1 as the context names it (object numbers in 1/10000).
constexpr double SNAPSHOT = 1 * 10000.0;

// One fader of the snapshot: the level (a cue number for a playback) it
// had when the snapshot was recorded and the one it was moved to since.
struct FaderC {
    const char* what;
    const char* kind; // "submaster", "grandmaster" or "playback" (the master: none)
    int number;
    int recorded;
    int moved;
};

const FaderC FADERS[] = {
    {"the master's cue", "", MASTER, 4, 7},       {"playback 2's cue of list 2", "playback", PLAYBACK, 3, 1},
    {"submaster 1", "submaster", 1, 85, 0},       {"submaster 2", "submaster", 2, 40, 100},
    {"grand master 1", "grandmaster", 1, 70, 20},
};

// The show-control engine's side of a MIDI show control handler: each
// action becomes its commands, handed to the console as the engine hands
// them.
class ShowControlToConsoleC : public IShowControlSinkC {
public:
    explicit ShowControlToConsoleC(ContextWrapperC& console) : m_console(console) {}
    void Fire(const ShowControlAction& action) override
    {
        ShowControlAction left = action;
        CommandItemListC items;
        while (BuildShowControlCommand(left, items))
            m_console.OnShowControlItems(items);
    }
    void SendMidi(const std::uint8_t*, int, std::int32_t) override {}
    bool IsMidiTimeCodeEnabled() override { return false; }
    bool IsSmpteEnabled() override { return false; }
    bool IsInputEnabled() override { return true; }
    void LogMessage(const char*) override {}
    ShowControlListC* ShowControlLists() override { return nullptr; }

private:
    ContextWrapperC& m_console;
};

class SnapshotRecallCommandLine : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        moreServices = [](WorkspaceServicesC& services) { services.contextMode = nullptr; };
        StartWith(1);
        wrapper = ContextWrapperC::Existing();
        processor = P::Existing();
        ASSERT_TRUE(wrapper != nullptr && processor != nullptr);
        ConsoleAssemblyC::OpenWorkingShow(workspace->GetCore());
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test SetUp");
            ShowDocumentC& show = *wrapper->GetShowDocument();
            std::string why;
            ASSERT_TRUE(DemoShowC::Fill(show, why)) << why;
            for (int cue = 1; cue <= 3; ++cue)
                ASSERT_NE(show.FindCue(TObjectId(cue * CUE_UNITS, PLAYBACK_LIST, -1.0), true), nullptr);
            // The current fader page holds the faders of the table, every
            // other fader is none.
            const int current = SliderManager::Instance()->m_CurrentPage;
            FaderPagesC& pages = *show.GetFaderPages();
            for (int page = 0; page < NUM_OF_SLIDER_PAGES; ++page) {
                for (int fader = 0; fader < NUM_OF_SLIDERS_PER_PAGE; ++fader)
                    pages.SetFader(page, fader, "none", "0");
            }
            int fader = 0;
            for (const FaderC& entry : FADERS) {
                if (entry.kind[0] != '\0')
                    pages.SetFader(current, fader++, entry.kind, std::to_string(entry.number).c_str());
            }
            show.DispatchAllChanges();
        }
        Drain();
    }

    void Drain()
    {
        for (int pass = 0; pass < 3; ++pass) {
            clock.now += ShowStorageC::QUIET_TIME_MS + 1;
            wrapper->UpdataData();
        }
    }
    // An event text as the fader wing and the playback controls send it.
    void Event(const std::string& text)
    {
        processor->QueueCommands(CommandItemListC(text.c_str(), CommandItemC::KIND_TEXT, false, 0),
                                 P::SOURCE_FADER_WING, P::EDGE_NONE_GIVEN, ICommandLineC::INPUT_EVENT, -1, false);
        Drain();
    }
    // Every fader to its recorded (or moved) level; playbacks run the cue.
    void SetFaders(bool recorded)
    {
        for (const FaderC& fader : FADERS) {
            const int value = recorded ? fader.recorded : fader.moved;
            const std::string number = std::to_string(fader.number);
            if (fader.number == MASTER || std::string(fader.kind) == "playback") {
                const int list = fader.number == MASTER ? 1 : static_cast<int>(PLAYBACK_LIST);
                Event("LoadCue " + number + " Cue " + std::to_string(list) + " " +
                      std::to_string(static_cast<int>(value * CUE_UNITS)));
                Event("Go " + number);
                ASSERT_EQ(Running(fader.number).number, value * CUE_UNITS) << fader.what;
            } else {
                Event(std::string(std::string(fader.kind) == "submaster" ? "SubMove " : "GrandmasterMove ") + number +
                      " " + std::to_string(value));
                ASSERT_EQ(Level(fader), value) << fader.what;
            }
        }
    }
    FaderStateC& Playback(int number)
    {
        FaderStateC* state = wrapper->GetRuntime()->Pots().Playbacks().Get(number);
        EXPECT_NE(state, nullptr) << number;
        return *state;
    }
    TObjectId Running(int playback) { return Playback(playback).FindItem(FaderStateC::CURRENT); }
    int Level(const FaderC& fader) { return wrapper->GetFaderLevelByName(fader.kind, fader.number); }
    // Each fader as recorded: submasters and grand masters at their level,
    // the playbacks with the recorded cue loaded for their next Go.
    void ExpectRecalled()
    {
        for (const FaderC& fader : FADERS) {
            if (fader.number == MASTER || std::string(fader.kind) == "playback") {
                const TObjectId& pending = Playback(fader.number).GetPendingCue();
                EXPECT_EQ(pending.number, fader.recorded * CUE_UNITS) << fader.what;
                EXPECT_EQ(pending.list, fader.number == MASTER ? 1.0 : PLAYBACK_LIST) << fader.what;
            } else {
                EXPECT_EQ(Level(fader), fader.recorded) << fader.what;
            }
        }
    }
    // The line emptied, as the workspace empties it before a command of
    // its own.
    void ResetLine()
    {
        processor->QueueResetCommand(-1);
        Drain();
    }
    std::string EditText() { return wrapper->GetOwnCommandLine()->GetEditText(); }
    std::string Message() { return wrapper->GetOwnCommandLine()->GetMessageText(0); }
    double ManualLevel(int channel)
    {
        ChannelLevelListC* manual = wrapper->GetRuntime()->GetManualList();
        const ParamLevelC* entry = manual != nullptr ? manual->FindEntry(channel, INTENSITY, false) : nullptr;
        return entry != nullptr ? entry->GetStoredLevel() : -1.0;
    }

    ContextWrapperC* wrapper = nullptr;
    P* processor = nullptr;
};

TEST_F(SnapshotRecallCommandLine, TheRecallBringsBackEveryFaderAndLeavesTheLineAsTheOperatorLeftIt)
{
    SetFaders(true);
    // The record, as the context calls it for "Record Snapshot 1".
    processor->RecordSnapshotLayout(SNAPSHOT);
    Drain();
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test snapshot");
        ASSERT_NE(wrapper->GetShowDocument()->GetSnapshotList()->FindOrCreate(SNAPSHOT, false), nullptr);
    }

    struct CaseC {
        const char* how;
        // Typed before the recall and left on the line.
        std::vector<const char*> halfTyped;
        // The recall typed on the command line, or run as a snapshot
        // button or a macro's step runs it (the console's own call).
        bool typed;
        // The line after the recall; null: as the operator left it.
        const char* lineAfter;
        // Typed after the recall, and the channel and level it sets.
        std::vector<const char*> next;
        int channel;
    };
    const std::vector<CaseC> cases = {
        {"typed recall", {}, true, "Snapshot 1 ", {"3", "@", "50", "Enter"}, 3},
        {"recall over an empty line", {}, false, nullptr, {"3", "@", "50", "Enter"}, 3},
        {"recall over a half-typed command", {"5", "@"}, false, nullptr, {"60", "Enter"}, 5},
        {"recall over a half-typed number", {"1", "2"}, false, nullptr, {"@", "40", "Enter"}, 12},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.how);
        SetFaders(false);
        ResetLine();
        ASSERT_EQ(EditText(), "");
        for (const char* key : c.halfTyped)
            TypedKeys::Type({key});
        Drain();
        const std::string operatorLine = EditText();
        if (c.typed)
            TypedKeys::Type({"Snapshot", "1", "Enter"});
        else
            processor->RecallSnapshotLayout(SNAPSHOT);
        Drain();

        ExpectRecalled();
        EXPECT_EQ(EditText(), c.lineAfter != nullptr ? c.lineAfter : operatorLine)
            << "the recall's words never reach the operator's line";
        EXPECT_EQ(Message(), "") << "nothing refused";

        for (const char* key : c.next)
            TypedKeys::Type({key});
        Drain();
        EXPECT_EQ(Message(), "");
        const int typedLevel = std::stoi(c.next[c.next.size() - 2]);
        EXPECT_EQ(ManualLevel(c.channel), typedLevel) << "the next command runs as typed";
    }
}

// Every other source of a word and its numbers, over a command the
// operator has half-typed: the source's command runs, the line stays.
TEST_F(SnapshotRecallCommandLine, EverySourceOfAWordAndItsNumbersLeavesTheLineAsTheOperatorLeftIt)
{
    constexpr int MACRO = 77;
    constexpr int SLIDER_POSITION_KEY = 216;
    constexpr int FULL_POSITION = 255;
    constexpr int MSC_SET = 0x06;
    ShowControlToConsoleC engine(*wrapper);
    ProcessorControlCommandsC adapter(processor);
    struct CaseC {
        const char* source;
        std::function<void()> send;
        std::function<bool()> ran;
    };
    const FaderC& sub1 = FADERS[2];
    const FaderC& sub2 = FADERS[3];
    const FaderC& grand = FADERS[4];
    const std::vector<CaseC> cases = {
        {"show control",
         [&] {
             ShowControlAction action;
             action.kind = ShowControlAction::KIND_SET;
             action.targetType = ShowControlAction::TARGET_GRANDMASTER;
             action.target.number = 1.0;
             action.level = 35;
             engine.Fire(action);
         },
         [&] { return Level(grand) == 35; }},
        {"MIDI show control",
         [&] {
             MscHandlerC msc(engine, nullptr);
             // Set control 2 (sub fader 2) to 45 for device 1.
             const std::uint8_t set[] = {0xF0, 0x7F, 0x01, 0x02, 0x01, MSC_SET, 0x02, 0x00, 45, 0x00, 0xF7};
             msc.MidiData(set, static_cast<int>(sizeof set));
         },
         [&] { return Level(sub2) == 45; }},
        {"fader wing",
         [&] {
             // Fader 2 of the page (submaster 1; fader 1 is playback 2)
             // pushed to the top: the position goes in the record's edge
             // field.
             CommandItemListC list(SLIDER_POSITION_KEY, false, 0);
             list.AddNumber(2, false, 0);
             processor->QueueCommands(list, P::SOURCE_FACEPANEL, FULL_POSITION, 0, -1, true);
         },
         [&] { return Level(sub1) == 100; }},
        {"on-screen playback control",
         [&] {
             PlaybackControlC control(nullptr, 0, &adapter);
             control.m_mode = PlaybackControlC::MODE_PLAYBACK;
             control.m_number = PLAYBACK;
             control.PauseButtonClick();
         },
         [&] { return Playback(PLAYBACK).IsHaltedFlag(); }},
        {"macro",
         [&] {
             MacroManager& macros = *MacroManager::Instance();
             macros.DeleteMacro(MACRO);
             macros.AppendText(MACRO, CommandKeyword(KW_SubMove), CommandItemC::KIND_TEXT, ICommandLineC::INPUT_EVENT);
             macros.AppendNumber(MACRO, 2, ICommandLineC::INPUT_EVENT);
             macros.AppendNumber(MACRO, 65, ICommandLineC::INPUT_EVENT);
             ASSERT_TRUE(macros.StartMacro(MACRO, -1));
             macros.Step();
         },
         [&] { return Level(sub2) == 65; }},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.source);
        SetFaders(false);
        ResetLine();
        TypedKeys::Type({"5", "@"});
        Drain();
        const std::string halfTyped = EditText();
        ASSERT_FALSE(halfTyped.empty());
        c.send();
        Drain();
        EXPECT_TRUE(c.ran()) << "the command ran; " << processor->GetLastCommandText();
        EXPECT_EQ(EditText(), halfTyped);
        EXPECT_EQ(Message(), "");
        TypedKeys::Type({"30", "Enter"});
        Drain();
        EXPECT_EQ(ManualLevel(5), 30.0) << "the operator's command runs as typed";
    }
}

} // namespace
