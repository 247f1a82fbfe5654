/*
 * Supplies the effect editor, curve and effect status pages with live data from the console and
 * sends their keys to the input processor. Show reads go through a chain from wrapper to own
 * context to show data, where a null at one step gives the plain answer at the end. Running
 * effects come from the runtime's effect player instead, and playback cues from the fader list.
 * The methods take no lock themselves: the caller gets the mutex from Lock and holds it while
 * reading and while using returned pointers, which lead into live objects or into lists kept here.
 */
#include "Console/App/ConsoleEffectPagesSourceC.h"

#include <utility>

#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/SoftkeyManager.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/IFaderPotSetC.h"
#include "ShowDataObjects/ChannelData/IFaderStateC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/EffectC.h"

namespace {
// Both are -1 but fill different arguments of QueueCommands, the edge and the user, so they stay
// separate names.
constexpr int kNoEdge = -1;
constexpr int kOwnUser = -1;
} // namespace

ContextWrapperC* ConsoleEffectPagesSourceC::Wrapper() const
{
    return m_wrapper != nullptr ? m_wrapper : ContextWrapperC::Existing();
}

ContextC* ConsoleEffectPagesSourceC::Context() const
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
}

// Null covers a missing wrapper, own context or show alike, so callers need just this one test
// before a lookup.
IShowDataC* ConsoleEffectPagesSourceC::Show() const
{
    ContextC* context = Context();
    return context != nullptr ? context->GetShowData() : nullptr;
}

TrackedMutexC* ConsoleEffectPagesSourceC::Lock()
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetLock() : nullptr;
}

QString ConsoleEffectPagesSourceC::SoftKeyLabel(int key)
{
    SoftkeyManager* softkeys = SoftkeyManager::Existing();
    return softkeys != nullptr ? softkeys->GetLabel(key) : QString();
}

int ConsoleEffectPagesSourceC::SoftKeyCode(int key)
{
    SoftkeyManager* softkeys = SoftkeyManager::Existing();
    return softkeys != nullptr ? softkeys->GetKeyCode(key) : SoftkeyManager::NO_KEY;
}

TObjectId ConsoleEffectPagesSourceC::CurrentTarget(int targetType)
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetCurrentTarget(targetType, -1.0, false, true) : TObjectId();
}

int ConsoleEffectPagesSourceC::ContextMode()
{
    ContextC* context = Context();
    return context != nullptr ? context->GetKind() : -1;
}

QString ConsoleEffectPagesSourceC::CurveLabel(double number)
{
    IShowDataC* show = Show();
    // Only numbers above zero are looked up: 0 or -1 gives an empty label without touching the
    // show, just as an unknown curve does.
    const CurveC* curve = show != nullptr && number > 0.0 ? show->FindCurve(number, false) : nullptr;
    return curve != nullptr ? QString::fromUtf8(curve->GetLabel()) : QString();
}

void ConsoleEffectPagesSourceC::QueueCommands(const CommandItemListC& items, int inputKind, int feedMode)
{
    if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing())
        processor->QueueCommands(items, inputKind, kNoEdge, feedMode, kOwnUser, true);
}

void ConsoleEffectPagesSourceC::QueueResetCommand()
{
    if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing())
        processor->QueueResetCommand(kOwnUser);
}

std::vector<IEffectPagesSourceC::LiveEffectC> ConsoleEffectPagesSourceC::LiveEffects()
{
    std::vector<LiveEffectC> records;
    // This destroys the channel lists made for the previous call, so channel pointers in older
    // records must not be used once LiveEffects is called again. It happens even when there is no
    // effect player.
    m_liveChannels.clear();
    ContextWrapperC* wrapper = Wrapper();
    RuntimeDataC* runtime = wrapper != nullptr ? wrapper->GetRuntime() : nullptr;
    EffectPlayerC* player = runtime != nullptr ? runtime->GetEffectPlayer() : nullptr;
    if (player == nullptr)
        return records;
    for (const auto& instance : player->Instances()) {
        LiveEffectC record;
        record.number = instance->GetEffectNumber();
        record.entry = instance->GetAttributePart();
        record.channels = RunningChannels(*instance);
        const EffectC* running = instance->GetLoadedDefinition();
        // An instance without a loaded definition is still reported, with kind 0.
        record.kind = running != nullptr ? running->GetType() : 0;
        record.rate = instance->GetAttributeValue(EffectInstanceC::RATE);
        record.size = instance->GetAttributeValue(EffectInstanceC::SIZE);
        record.horizontalForm = instance->GetAttributeValue(EffectInstanceC::HORIZONTAL_FORM);
        record.verticalForm = instance->GetAttributeValue(EffectInstanceC::VERTICAL_FORM);
        record.axis = instance->GetAttributeValue(EffectInstanceC::AXIS);
        record.playback = instance->GetKey();
        records.push_back(record);
    }
    return records;
}

const ChannelLevelListC* ConsoleEffectPagesSourceC::RunningChannels(const EffectInstanceC& instance)
{
    // The running values name the channels: the settings a cue started the
    // effect with carry none.
    const TargetEffectC* settings = instance.GetAttributePart();
    // An empty settings list is treated like a missing one. A filled list is handed out directly
    // and belongs to the instance's settings, not to this class.
    if (settings != nullptr && !settings->GetChannels().IsEmpty())
        return &settings->GetChannels();
    auto channels = std::make_unique<ChannelLevelListC>();
    for (const auto& [channel, parameter] : instance.DrivenParameters())
        channels->FindEntry(channel, parameter, true);
    // The record gets a raw pointer while the vector owns the list. When the vector grows, only
    // the owning pointers move and the lists stay where they are, so pointers given out for
    // earlier effects in the same pass remain valid.
    m_liveChannels.push_back(std::move(channels));
    return m_liveChannels.back().get();
}

TObjectId ConsoleEffectPagesSourceC::PlaybackCue(int playback)
{
    ContextWrapperC* wrapper = Wrapper();
    // A negative playback skips the fader lookup, and the default object id is returned, as it is
    // when no fader has that number.
    IFaderPotSetC* faders = wrapper != nullptr && playback >= 0 ? wrapper->GetFaderList(true) : nullptr;
    IFaderStateC* fader = faders != nullptr ? faders->FindPlayback(playback) : nullptr;
    TObjectId cue;
    if (fader != nullptr)
        fader->FindItem(cue);
    return cue;
}

bool ConsoleEffectPagesSourceC::CueEffects(const TObjectId& cue, TargetEffectListC& running,
                                           const TargetEffectListC*& own)
{
    // Clearing own first means that a failed call leaves it null instead of keeping the caller's
    // old pointer. The running list is not touched on failure.
    own = nullptr;
    IShowDataC* show = Show();
    CueListC* list = show != nullptr ? show->FindCueList(cue.list, false) : nullptr;
    // A list that was found implies a show, so show needs no second test. For cue 5 of list 2,
    // list 2 is found first, then the cue itself, and the running effects are then asked of list 2
    // at number 5.
    TargetC* found = list != nullptr ? show->FindCue(cue, false) : nullptr;
    if (found == nullptr)
        return false;
    list->RunningEffects(cue.number, running, false);
    // The pointer leads to the cue's own entries and is no copy, so it is valid only as long as
    // that cue is.
    own = &std::as_const(*found).GetEffectEntries();
    return true;
}

int ConsoleEffectPagesSourceC::EffectKind(double number)
{
    IShowDataC* show = Show();
    const EffectC* effect = show != nullptr ? show->FindEffect(number, false) : nullptr;
    // Zero stands for an unknown effect as well as for a missing show.
    return effect != nullptr ? effect->GetType() : 0;
}
