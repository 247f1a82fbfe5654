/*
 * Hands the workspace the makers that build message lines, command lines, soft-key labels and the
 * virtual keypad. One LinePartsC is made per registration and the makers hold it through a shared
 * pointer, so their displays read one set of sources and share one command queue. A maker runs
 * later, when a display is asked for, and passes the parent widget on. The keypad also gets a
 * callback that reads the pending cue under the fader source's lock.
 */
#include "Console/App/LineDisplayRegistration.h"

#include "Console/App/ConsoleLineSourcesC.h"
#include "Console/Core/BlinkPhaseC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Dialogs/DisplayVirtualKeyboardC.h"
#include "Console/Displays/Faders/ConsoleFaderSourceC.h"
#include "Console/Displays/Lines/DisplayCommandLineC.h"
#include "Console/Displays/Lines/DisplayMessageLineC.h"
#include "Console/Displays/Lines/DisplaySoftkeyLabelsC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/ConsoleStateStagesC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Console/Workspace/SoundRequestsC.h"
#include "Console/Workspace/StandInDisplayC.h"
#include "Console/Workspace/WorkspaceManagerC.h"

#include <memory>

namespace VekProgram {

namespace {

constexpr const char* PAD_LOCK_OWNER = "DisplayVirtualKeyboardC UpdatePBInfo";
constexpr int FULL_PERCENT = 100;

// What every strip shares.
struct LinePartsC {
    explicit LinePartsC(ConsoleCoreC& core) : sources(core), faders(core.GetStages(), nullptr) {}
    ConsoleLineSourcesC sources;
    ProcessorControlCommandsC queue;
    // The keypad's pending cue, read as the fader displays read it.
    ConsoleFaderSourceC faders;
};

VirtualKeypadPendingC PendingOf(const ConsoleFaderSourceC& faders, int playback)
{
    // Held until the return, so that the link, hang and completion values are read under one lock
    // and belong together.
    ScopedTrackedLockC guard(faders.Lock(), PAD_LOCK_OWNER);
    const IFaderSourceC::LiveC live = faders.Live(playback);
    VirtualKeypadPendingC pending;
    pending.found = live.pendingFound;
    pending.hasLink = live.pendingHasLink;
    pending.hang = live.pendingHang;
    pending.linkTime = live.pendingLinkTime;
    // Live gives the share completed, the keypad takes the share still to go: completion 30 gives
    // 100 - 30 = 70.
    pending.remaining = FULL_PERCENT - live.completion;
    return pending;
}

// The strip gets plain pointers into parts, so parts must outlive it; the makers' shared pointer
// keeps them while the makers stay registered.
DisplayCommandLineC* MakeCommandLine(QWidget* parent, LinePartsC& parts, bool soundsOn)
{
    DisplayCommandLineServicesC services;
    services.source = &parts.sources;
    services.sounds = &SoundRequestsC::Program();
    services.blink = BlinkPhaseC::Instance();
    auto* line = new DisplayCommandLineC(parent, std::move(services));
    line->m_SoundsOn = soundsOn;
    return line;
}

} // namespace

void RegisterLineDisplays(WorkspaceManagerC& workspace)
{
    DisplayFactoryC& factory = workspace.GetDisplayFactory();
    auto parts = std::make_shared<LinePartsC>(workspace.GetCore());
    factory.RegisterMaker(StandInDisplayC::TYPE_MESSAGE_LINE, [parts](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplayMessageLineC(args.parent, true, &parts->sources);
    });
    factory.RegisterMaker(StandInDisplayC::TYPE_COMMAND_LINE, [parts](const DisplayMakeArgsC& args) -> IDisplayC* {
        return MakeCommandLine(args.parent, *parts, true);
    });
    factory.RegisterMaker(StandInDisplayC::TYPE_SOFT_KEY_LABELS, [parts](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplaySoftkeyLabelsC(args.parent, &parts->sources, &parts->queue);
    });
    factory.RegisterMaker(DisplayVirtualKeyboardC::TYPE, [parts, &workspace](const DisplayMakeArgsC& args) -> IDisplayC* {
        DisplayVirtualKeyboardServicesC services;
        services.queue = &parts->queue;
        services.sounds = &SoundRequestsC::Program();
        services.playbacks = &workspace.GetCore().GetStages().GetPlaybacks();
        // Holds its own share of the parts and reads the playback at each call, so the keypad gets
        // the present cue and not the one at its making.
        services.pending = [parts](int playback) { return PendingOf(parts->faders, playback); };
        return new DisplayVirtualKeyboardC(args.parent, services);
    });
    // Both makers have the same signature, so only their order tells them apart: message line
    // first, command line second.
    workspace.SetLineMakers(
        [parts](QWidget* parent) -> QWidget* { return new DisplayMessageLineC(parent, false, &parts->sources); },
        [parts](QWidget* parent) -> QWidget* { return MakeCommandLine(parent, *parts, false); });
}

} // namespace VekProgram
