/*
 * Turns the movement of a followed time into fired events, and reported playback actions into new
 * events while learning. Load copies the list into a sorted vector and hands the clock settings to
 * the follower. TimeCode passes input to the follower, and each Tick asks it how the time moved,
 * repositions m_nextEvent if needed and fires what has become due through the sink. Learn works
 * the other way: it builds a command from an action and the current time and gives it to the
 * callback. The event searches rely on the vector's order, and m_nextEvent must be found anew
 * whenever the vector is rebuilt.
 */
#include "BrenixFramework/ShowControl/TimeCodeHandlerC.h"

#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/ShowControlEventAction.h"
#include "BrenixFramework/ShowControl/ShowControlStatusText.h"
#include "BrenixFramework/ShowControl/TimeCodeC.h"
#include "Platform/Clock.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Console key ids of the learned command.
constexpr int LEARN_KEY_TIME = 18;
constexpr int LEARN_KEY_CUE = 26;
constexpr int LEARN_KEY_SUB = 28;
constexpr int LEARN_KEY_ENTER = 38;
constexpr int LEARN_KEY_SLASH = 57;
constexpr int LEARN_KEY_MACRO = 102;
constexpr int LEARN_KEY_EVENT = 491;
constexpr int LEARN_KEY_OFF = 494;
constexpr int LEARN_KEY_RESET_COMMAND = 552;

std::int32_t NormalisedTime(std::int32_t time)
{
    TimeCodeC code;
    code.Normalise(time);
    return code.Value();
}

bool IsLearnedKind(std::int32_t kind)
{
    return kind == ShowControlAction::KIND_NONE || kind == ShowControlAction::KIND_GO ||
           kind == ShowControlAction::KIND_FIRE || kind == ShowControlAction::KIND_BUMP_DOWN ||
           kind == ShowControlAction::KIND_BUMP_UP;
}

// A whole number of a target (fractions cut off; 0 for what is no int).
int LearnedNumber(double value)
{
    // Written as a negated range test so that NaN, which fails every comparison, also gives 0.
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return 0;
    return static_cast<int>(value);
}

} // namespace

TimeCodeHandlerC::TimeCodeHandlerC(IShowControlSinkC& sink, std::int32_t listNumber, IShowCtrlCallback* callback,
                                   Platform::IClockC& clock)
    : ShowControlHandlerC(TYPE_TIME_CODE, sink, listNumber, callback)
    , m_clock(clock)
    , m_follower(clock.Milliseconds())
{
}

bool TimeCodeHandlerC::IsSourceEnabled()
{
    return m_midiSource ? GetSink().IsMidiTimeCodeEnabled() : GetSink().IsSmpteEnabled();
}

void TimeCodeHandlerC::GetInputMask(ShowControlInputMask& mask)
{
    mask.Clear();
    mask.Add(m_midiSource ? ShowControlInputMask::WORD_MIDI_TIME_CODE : ShowControlInputMask::WORD_SMPTE,
             m_sourceStream);
}

void TimeCodeHandlerC::TimeCode(std::int32_t hours, std::int32_t minutes, std::int32_t seconds,
                                std::int32_t frames)
{
    m_follower.Receive(hours, minutes, seconds, frames);
}

void TimeCodeHandlerC::Load(EventListC& list)
{
    m_events.clear();
    m_events.reserve(list.Events().Count());
    for (const auto& [number, object] : list.Events().Objects()) {
        // The cast is unchecked: the list may hold only ShowEventC objects.
        const auto* event = static_cast<const ShowEventC*>(object);
        TimeCodeEventC converted;
        converted.time = NormalisedTime(event->GetTime());
        converted.actionType = event->GetTargetType();
        converted.targetNumber = event->GetTarget().number;
        converted.targetList = event->GetTarget().list;
        converted.mode = event->GetAction();
        m_events.push_back(converted);
    }
    // Both binary searches need this order. The stable sort keeps events of equal time in the
    // order in which the list supplied them.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const TimeCodeEventC& a, const TimeCodeEventC& b) { return a.time < b.time; });
    // The old index means nothing in the rebuilt vector. An event at exactly the current time
    // counts as still to come.
    m_nextEvent = FirstEventFrom(m_follower.CurrentTime());

    // For other list types the source chosen before stays in force.
    if (list.GetListType() == EventListC::TYPE_MIDI_TIME_CODE) {
        m_sourceStream = list.GetSource();
        m_midiSource = true;
    } else if (list.GetListType() == EventListC::TYPE_SMPTE_TIME_CODE) {
        m_sourceStream = list.GetSource();
        m_midiSource = false;
    }
    m_follower.Configure(NormalisedTime(list.GetFirstTime()), NormalisedTime(list.GetLastTime()),
                         list.GetFrameRate(), list.GetInternalClock(), list.GetExternalClock());
}

// With events at 100, 200 and 200, a time of 200 gives index 1 and a time of 201 gives -1.
std::int32_t TimeCodeHandlerC::FirstEventFrom(std::int32_t time) const
{
    const auto found = std::lower_bound(m_events.begin(), m_events.end(), time,
                                        [](const TimeCodeEventC& event, std::int32_t t) { return event.time < t; });
    return found == m_events.end() ? -1 : static_cast<std::int32_t>(found - m_events.begin());
}

// Differs from FirstEventFrom only for events at exactly the given time, which are passed over:
// with events at 100, 200 and 200, a time of 200 gives -1.
std::int32_t TimeCodeHandlerC::FirstEventAfter(std::int32_t time) const
{
    const auto found = std::upper_bound(m_events.begin(), m_events.end(), time,
                                        [](std::int32_t t, const TimeCodeEventC& event) { return t < event.time; });
    return found == m_events.end() ? -1 : static_cast<std::int32_t>(found - m_events.begin());
}

void TimeCodeHandlerC::Tick()
{
    const bool enabled = IsSourceEnabled();
    // Must come before Update, which overwrites the last result: the state that result stands for
    // is stored first, and a later handover status reports that stored state.
    m_follower.RefreshClockState(enabled);
    const TimeCodeFollowerC::Result result = m_follower.Update(m_clock.Milliseconds(), enabled);
    if (result.movement == TimeCodeFollowerC::MOVE_NONE)
        return;
    if (m_learning) {
        // Nothing fires while learning, and what the time passes stays
        // passed: ending learning must not fire a backlog.
        m_nextEvent = FirstEventAfter(result.time);
        return;
    }
    switch (result.movement) {
    case TimeCodeFollowerC::MOVE_WRAPPED:
        // The tail has to fire before the index moves to the head. The search then starts at the
        // first time rather than at the new one, so events in the frames the wrap stepped over
        // still fire below. Each of the two calls has its own limit of 32.
        FireUpTo(m_follower.LastTime());
        m_nextEvent = FirstEventFrom(m_follower.FirstTime());
        break;
    case TimeCodeFollowerC::MOVE_RELOCATED:
        // Events between the old and the new time are skipped, whichever way the time jumped.
        m_nextEvent = FirstEventFrom(result.time);
        break;
    // A small step backwards leaves the index where it is, so events already passed do not fire
    // again when the input jitters.
    default:
        break;
    }
    FireUpTo(result.time);
}

void TimeCodeHandlerC::FireUpTo(std::int32_t time)
{
    // Events that give no action count towards the limit too. Those left over keep their place and
    // go out on later ticks in which the time moves.
    for (int fired = 0; fired < MAX_FIRED_PER_CALL && m_nextEvent >= 0; ++fired) {
        const TimeCodeEventC& event = m_events[static_cast<std::size_t>(m_nextEvent)];
        if (event.time > time)
            return;
        // The index moves on before Fire, so a call to SetTime from within Fire would keep its new
        // position. For the same reason the event reference is not used after Fire.
        ++m_nextEvent;
        if (m_nextEvent >= static_cast<std::int32_t>(m_events.size()))
            m_nextEvent = -1;
        const ShowControlAction action = MakeShowControlEventAction(
            event.actionType, TObjectId(event.targetNumber, event.targetList, -1.0), event.mode);
        if (action.kind != ShowControlAction::KIND_NONE)
            GetSink().Fire(action);
    }
}

void TimeCodeHandlerC::SetTime(std::int32_t time)
{
    m_follower.SetTime(time, m_clock.Milliseconds());
    // Nothing fires here. An event at exactly this time goes out with the next movement that
    // reaches or passes it.
    m_nextEvent = FirstEventFrom(time);
}

std::int32_t TimeCodeHandlerC::State()
{
    return m_follower.RefreshClockState(IsSourceEnabled());
}

std::string TimeCodeHandlerC::StatusText()
{
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t frames = 0;
    TimeCodeC(m_follower.CurrentTime()).Get(&hours, &minutes, &seconds, &frames);
    // Four 32-bit numbers of up to 11 characters, three colons and the terminator need 48 bytes at
    // the most, so unusual hours fit as well.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d:%02d", hours, minutes, seconds, frames);
    std::string text = buffer;
    // Waiting is shown only while the internal clock is enabled, since a list without one has no
    // clock to hold back.
    if (!m_follower.IsInternal())
        text += " " + ShowControlStatusText(SHOW_CONTROL_TEXT_CLOCK_DISABLED);
    else if (m_follower.IsWaiting())
        text += " " + ShowControlStatusText(SHOW_CONTROL_TEXT_WAITING_FOR_INPUT);
    if (m_learning)
        text += " " + ShowControlStatusText(SHOW_CONTROL_TEXT_LEARNING);
    return text;
}

void TimeCodeHandlerC::ActionPerformed(const ShowControlAction& action, bool echo)
{
    if (!m_learning || !echo || !IsLearnedKind(action.kind))
        return;
    Learn(action);
}

void TimeCodeHandlerC::Learn(const ShowControlAction& action)
{
    ShowControlListC* lists = GetSink().ShowControlLists();
    if (lists == nullptr)
        return;
    EventListC* list = lists->FindOrCreate(GetListNumber(), false);
    IShowCtrlCallback* callback = GetCallback();
    if (list == nullptr || callback == nullptr)
        return;
    const double last = list->Events().LastNumber();
    // The new event goes to the next whole number after the last: 4.5 gives 5, and a negative last
    // number gives 1.
    const int eventNumber = (last < 0.0 ? 0 : LearnedNumber(std::floor(last))) + 1;

    // The items form one complete command in typing order. For list 2, new event 3 and a time of
    // 10 seconds they are reset, event, 2, slash, 3, time, 1000, then the target and enter.
    CommandItemListC items;
    items.AddKey(LEARN_KEY_RESET_COMMAND, false, 0);
    items.AddKey(LEARN_KEY_EVENT, false, 0);
    items.AddNumber(GetListNumber(), false, 0);
    items.AddKey(LEARN_KEY_SLASH, false, 0);
    items.AddNumber(eventNumber, false, 0);
    items.AddKey(LEARN_KEY_TIME, false, 0);
    items.AddNumber(TimeCodeC(m_follower.CurrentTime()).AsDecimal(), false, 0);
    switch (action.kind) {
    case ShowControlAction::KIND_GO: {
        // Learned cues are recorded against cue list 1.
        const TObjectId cue(action.target.number, -1.0, action.target.part);
        // The cue goes in as one text item that already holds the list number and the slash,
        // unlike the event address, which is built from separate items.
        const std::string text = "1 / " + cue.Format(false, ShowControlAction::TARGET_CUE);
        items.AddKey(LEARN_KEY_CUE, false, 0);
        items.AddText(text.c_str(), CommandItemC::KIND_TEXT, false, 0);
        break;
    }
    case ShowControlAction::KIND_FIRE:
        items.AddKey(LEARN_KEY_MACRO, false, 0);
        // Macro and submaster numbers are entered whole, so a target of 12.7 is recorded as 12.
        items.AddNumber(LearnedNumber(action.target.number), false, 0);
        break;
    case ShowControlAction::KIND_BUMP_DOWN:
    case ShowControlAction::KIND_BUMP_UP:
        items.AddKey(LEARN_KEY_SUB, false, 0);
        items.AddNumber(LearnedNumber(action.target.number), false, 0);
        // Press and release give the same command except for this closing key, so one bump is
        // learned as two events.
        if (action.kind == ShowControlAction::KIND_BUMP_UP)
            items.AddKey(LEARN_KEY_OFF, false, 0);
        break;
    // Only an action of KIND_NONE gets here; its event is recorded with a time and no target.
    default:
        break;
    }
    items.AddKey(LEARN_KEY_ENTER, false, 0);
    callback->OnLearnedItems(items);
}
