/*
 * Carries a command from its making to its dispatch and reads the outcome back. A test puts values
 * on the stage with Source or Manual, names channels with Name, builds a command with Command or
 * PartCommand and hands it to Dispatch, which fills user 1's pending selection before it calls the
 * target executor. Channels, Level, PresetLevels and CueLevels then look at what was stored. One
 * command exists at a time, so a reference to it ends with the next Command call. The command
 * hangs on the user's context and the users on the show and the runtime, which sets the order of
 * teardown.
 */
#pragma once
// A show with twenty patched channels (intensity, pan and a colour
// parameter), a real live state and user 1 with the command executors, for
// the tests of the target step. Dispatch runs the step with the channels
// named by Name.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "Engine/Commands/CommandExecutorFactoryC.h"
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "Support/Fakes/FakeCommandLineC.h"
#include "Support/Fakes/FakeContextCallbackC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

namespace TargetTest {

using namespace ShowDataTest;

constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int SCROLLER = 40; // a colour parameter
constexpr int CHANNELS = 20;

// Typed 5 becomes 50000 and typed 2.5 becomes 25000. Groups, presets, palettes, cues and effects
// are looked up by the scaled number, while submasters, cue lists and parts take the plain one.
constexpr double Scaled(double typed)
{
    return typed * 10000.0;
}

class TargetFixtureC : public ::testing::Test {
protected:
    TargetFixtureC()
    {
        show.GetSystemSettings()->SetNumberOfChannels(CHANNELS);
        ParameterTypeTableC& types = *show.GetParameterTypeTable();
        types.Add(ParameterTypeC(INTENSITY, "Intens", "I", PARAMETER_CATEGORY_INTENSITY, 0, ""));
        types.Add(ParameterTypeC(PAN, "Pan", "P", PARAMETER_CATEGORY_FOCUS, 0, ""));
        types.Add(ParameterTypeC(SCROLLER, "Scroller", "S", PARAMETER_CATEGORY_COLOUR, 0, ""));
        // The three functions sit at offsets 0, 1 and 2, so a channel takes three addresses.
        AddFixture(show, "recspot",
                   {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("i", 0, 255, 0, 100)})}), 0),
                          Parameter(Function(PAN, 0, {Group({Slot("p", 0, 255, 0, 540)})}), 1),
                          Parameter(Function(SCROLLER, 0, {Group({Slot("s", 0, 255, 0, 100)})}), 2)})});
        // Channel 1 gets addresses 1 to 3 and channel 20 gets 58 to 60, with no overlap.
        for (std::uint32_t channel = 1; channel <= CHANNELS; ++channel)
            Patch(show, channel, "recspot", channel * 3 - 2, channel * 3);
        runtime.SetInputCallback(&callback);
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {&lines, &executors, nullptr});
        // With both questions off, a command runs at its first dispatch. Tests of the
        // confirmations switch them on themselves.
        Settings().SetRecordConfirm(false);
        Settings().SetDeleteConfirm(false);
    }
    ~TargetFixtureC() override
    {
        // The command was built with a pointer to the user's context, so it goes first, and the
        // users go while the show and the runtime they point to still exist.
        command.reset();
        users.reset();
    }

    UserC& User() { return *users->GetUser(1, true); }
    ContextC& Context() { return *User().GetContext(); }
    UserSettingsC& Settings() { return *Context().GetUserSettings(); }

    // A fresh command of the operation on the target numbers (scaled as the
    // type needs them).
    ParsedCommandC& Command(std::int32_t operation, std::int32_t type, std::initializer_list<double> numbers,
                            double list = -1.0)
    {
        command = std::make_unique<ParsedCommandC>(&Context());
        CommandActionC& action = command->Action();
        action.Fields().operation = operation;
        action.Fields().targetType = type;
        for (double number : numbers)
            action.SetTarget(TObjectId(number, list, -1.0));
        return *command;
    }
    // A command on parts of one cue.
    ParsedCommandC& PartCommand(std::int32_t operation, double cue, double list, std::initializer_list<double> parts)
    {
        // An empty number list gives a command without targets, to which the loop adds one target
        // for each part, all with the same cue and list.
        ParsedCommandC& parsed = Command(operation, TargetType::CUE, {}, list);
        for (double part : parts)
            parsed.Action().SetTarget(TObjectId(cue, list, part));
        return parsed;
    }
    // The target step, with the channels named (the user's pending
    // selection, which a new command empties).
    std::int32_t Dispatch(ParsedCommandC& parsed)
    {
        // Filled at dispatch and not in Name, so Name may come before or after the command is
        // built. The clearing drops channels left by an earlier dispatch.
        ChannelLevelListC& pending = User().GetPendingSelection();
        pending.Clear();
        for (int channel : named)
            pending.FindChannel(channel, true);
        return Context().GetTargetExecutor().Dispatch(parsed);
    }
    // The names stay for later dispatches until the next call; Name({}) takes them back.
    void Name(std::initializer_list<int> channels) { named = channels; }
    // The user's current selection becomes the channels.
    void Select(std::initializer_list<int> channels)
    {
        ChannelLevelListC& selection = User().GetCurrentSelection();
        selection.Clear();
        for (int channel : channels)
            selection.FindChannel(channel, true);
    }
    // A live source's value for the channel parameter, registered.
    ParamValueC& Source(int kind, int number, int channel, double level, int parameter = INTENSITY)
    {
        // The value and its origin are written before Register, since the recomputation works on
        // what the list holds by then.
        ParamValueC* value = runtime.GetByChangeKind(kind, number)->FindEntry(channel, parameter, true)->GetValue();
        value->SetValue(level);
        value->SetValueB(kind);
        value->SetValueA(number);
        Register(kind, number, channel, parameter);
        return *value;
    }
    void Register(int kind, int number, int channel, int parameter = INTENSITY)
    {
        // Source calls this itself. A test that alters the value afterwards, for example by
        // starting a fade, calls Register again.
        runtime.Store().UpdateSource(kind, number, channel, parameter, nullptr);
        runtime.Store().RecomputeOne(channel, parameter, ParameterStoreC::MODE_FULL);
    }
    ParamValueC& Manual(int channel, double level, int parameter = INTENSITY)
    {
        return Source(23, 1, channel, level, parameter);
    }
    static std::set<int> Channels(const ChannelLevelListC& list)
    {
        std::set<int> channels;
        for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
            channels.insert(record->GetChannel());
        return channels;
    }
    static double Level(const ChannelLevelListC& list, int channel, int parameter = INTENSITY)
    {
        const ChannelLevelC* record = list.FindChannel(channel);
        const ParamLevelC* entry = record != nullptr ? record->FindEntry(parameter) : nullptr;
        // A missing channel or parameter gives -1.0, which keeps it apart from an entry stored at
        // 0.
        return entry != nullptr ? entry->GetStoredLevel() : -1.0;
    }
    // The preset must exist, as the pointer is used unchecked.
    const ChannelLevelListC& PresetLevels(double number) { return show.FindPreset(Scaled(number), false)->GetLevels(); }
    // The cue's own levels in list 1.
    const ChannelLevelListC* CueLevels(double number, double list = 1.0)
    {
        TargetC* cue = show.FindCue(TObjectId(Scaled(number), list, -1.0), false);
        return cue != nullptr ? &cue->GetLevels() : nullptr;
    }

    TempVekRoot vekRoot;
    ShowUnderTestC show;
    RuntimeDataC runtime;
    FakeContextCallbackC callback;
    FakeCommandLineFactoryC lines;
    // Takes the runtime's address, so it is declared after the runtime and destroyed before it.
    CommandExecutorFactoryC executors{&runtime};
    std::unique_ptr<UserListC> users;
    std::unique_ptr<ParsedCommandC> command;
    std::vector<int> named;
};

} // namespace TargetTest
