/*
 * Ties the handlers to the show, the console and the gateways. Change notices enter through
 * OnDataChanged, which rereads the settings or reloads lists, creating, keeping or removing
 * handlers to match. Reported console actions go from ReportAction to the MIDI Show Control
 * handler and then to the list handlers. What handlers fire comes back through Fire and goes to
 * the command callback, and their MIDI leaves through SendMidi. The methods that touch the
 * handlers take no lock themselves and rely on the caller's.
 */
#include "BrenixFramework/ShowControl/ShowControlC.h"

#include <algorithm>
#include <cstdio>

#include "BrenixFramework/ShowControl/FrameworkGatewaysC.h"
#include "BrenixFramework/ShowControl/IShowControlGatewaysC.h"
#include "BrenixFramework/ShowControl/MessageLogSinkC.h"
#include "BrenixFramework/ShowControl/MscHandlerC.h"
#include "BrenixFramework/ShowControl/ShowControlAction.h"
#include "BrenixFramework/ShowControl/ShowControlCommandBuilder.h"
#include "BrenixFramework/ShowControl/ShowControlHandlerFactory.h"
#include "BrenixFramework/ShowControl/ShowControlReport.h"
#include "BrenixFramework/ShowControl/TimeCodeC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

ShowControlC::ShowControlC(IShowControlGatewaysC* gateways, IShowDataC& show, IShowMessageSinkC* messages)
    : m_clients(gateways), m_show(&show), m_messages(messages), m_makeHandler(MakeShowControlHandler)
{
    m_msc = std::make_unique<MscHandlerC>(static_cast<IShowControlSinkC&>(*this), nullptr);
    // LogMessage uses m_messages unchecked, so it must be set from here on; the engine's own sink
    // accepts a null message log.
    if (m_messages == nullptr) {
        m_ownSink = std::make_unique<MessageLogSinkC>(show.GetMessageLog());
        m_messages = m_ownSink.get();
    }
    if (ShowControlListC* lists = show.GetShowControlList())
        lists->AddObserver(this);
    if (SystemSettingsC* settings = show.GetSystemSettings())
        settings->AddObserver(this);
}

ShowControlC::~ShowControlC()
{
    ReleaseShow();
    // Members are destroyed in reverse order of declaration, which would free m_ownSink before
    // m_msc. Resetting it here lets the handler go while the message sink still exists.
    m_msc.reset();
}

void ShowControlC::ReleaseShow()
{
    // The list handlers go even when the show is already released; a second call, such as the
    // destructor's, then ends at the null test. The MIDI Show Control handler stays, because
    // SetCallback and ReportAction use it unchecked.
    m_handlers.clear();
    if (m_show == nullptr)
        return;
    if (ShowControlListC* lists = m_show->GetShowControlList())
        lists->RemoveObserver(this);
    if (SystemSettingsC* settings = m_show->GetSystemSettings())
        settings->RemoveObserver(this);
    m_show = nullptr;
}

std::unique_ptr<ShowControlC> CreateShowControl(IShowControlGatewaysC* gateways, IShowDataC& show,
                                                IShowMessageSinkC* messages)
{
    return std::make_unique<ShowControlC>(gateways, show, messages);
}

std::unique_ptr<ShowControlC> CreateShowControl(IBrenixFrameworkC& framework, IShowDataC& show)
{
    auto engine = std::make_unique<ShowControlC>(nullptr, show);
    engine->OwnGateways(std::make_unique<FrameworkGatewaysC>(framework));
    return engine;
}

void ShowControlC::OwnGateways(std::unique_ptr<IShowControlGatewaysC> gateways)
{
    // Assigning frees the clients owned before, so m_clients must be pointed at the new ones right
    // away. m_gateways and its connected flags are not touched.
    m_ownGateways = std::move(gateways);
    m_clients = m_ownGateways.get();
}

// ---- the console core, the command engine and the displays ------------------------------------

void ShowControlC::SetCallback(IShowCtrlCallback* callback)
{
    // Kept for handlers made later, which ReloadList gives m_callback; existing ones are told
    // directly.
    m_callback = callback;
    m_msc->SetCallback(callback);
    for (HandlerEntryC& entry : m_handlers)
        entry.handler->SetCallback(callback);
}

ShowControlHandlerC* ShowControlC::FindHandler(std::int32_t list) const
{
    // The entry owns the handler, so the returned pointer survives moves inside the vector but not
    // the handler's removal or ReleaseShow.
    for (const HandlerEntryC& entry : m_handlers)
        if (entry.list == list)
            return entry.handler.get();
    return nullptr;
}

std::string ShowControlC::StatusText(std::int32_t list)
{
    ShowControlHandlerC* handler = FindHandler(list);
    return handler != nullptr ? handler->StatusText() : std::string();
}

std::int32_t ShowControlC::State(std::int32_t list)
{
    ShowControlHandlerC* handler = FindHandler(list);
    return handler != nullptr ? handler->State() : STATE_NO_HANDLER;
}

void ShowControlC::SetLearning(std::int32_t list, bool on)
{
    ShowControlHandlerC* handler = FindHandler(list);
    if (handler != nullptr && handler->GetType() == ShowControlHandlerC::TYPE_TIME_CODE)
        handler->SetLearning(on);
}

bool ShowControlC::IsLearning(std::int32_t list)
{
    // List 0 asks whether some time-code list is learning.
    if (list == 0) {
        return std::any_of(m_handlers.begin(), m_handlers.end(), [](const HandlerEntryC& entry) {
            return entry.type == ShowControlHandlerC::TYPE_TIME_CODE && entry.handler->IsLearning();
        });
    }
    ShowControlHandlerC* handler = FindHandler(list);
    return handler != nullptr && handler->GetType() == ShowControlHandlerC::TYPE_TIME_CODE &&
           handler->IsLearning();
}

void ShowControlC::SetTime(std::int32_t list, std::int32_t time)
{
    TimeCodeC normal;
    normal.Normalise(time);
    ShowControlHandlerC* handler = FindHandler(list);
    if (handler != nullptr && handler->GetType() == ShowControlHandlerC::TYPE_TIME_CODE)
        handler->SetTime(normal.Value());
}

void ShowControlC::SetListTime(double list, std::int32_t time)
{
    SetTime(ShowControlWholeNumber(list), time);
}

void ShowControlC::ReportAction(std::int32_t type, const TObjectId& target, std::int32_t mode, bool echo)
{
    ShowControlReport report;
    report.type = type;
    report.target = target;
    report.mode = mode;
    report.echo = echo ? 1 : 0;
    ReportAction(report);
}

void ShowControlC::ReportAction(const ShowControlReport& report)
{
    ShowControlAction action;
    // The meaning of mode depends on the type. For a cue, 2 is stop, 3 is resume and the rest are
    // go; for a bump, 2 is up and the rest are down. ACTION_NONE is still passed on as KIND_NONE,
    // while an unknown type reaches no handler.
    switch (report.type) {
    case ACTION_NONE: action.kind = ShowControlAction::KIND_NONE; break;
    case ACTION_CUE:
        action.kind = report.mode == ShowControlAction::KIND_STOP     ? ShowControlAction::KIND_STOP
                      : report.mode == ShowControlAction::KIND_RESUME ? ShowControlAction::KIND_RESUME
                                                                      : ShowControlAction::KIND_GO;
        break;
    case ACTION_SUB_BUMP:
        action.kind = report.mode == 2 ? ShowControlAction::KIND_BUMP_UP : ShowControlAction::KIND_BUMP_DOWN;
        break;
    case ACTION_MACRO: action.kind = ShowControlAction::KIND_FIRE; break;
    default: return;
    }
    action.targetType = report.type;
    action.target = report.target;
    const bool echo = report.echo != 0;
    m_msc->ActionPerformed(action, echo);
    // ActionPerformed must not lead to a list handler being added or removed, since that would
    // invalidate this loop's iterators.
    for (HandlerEntryC& entry : m_handlers)
        entry.handler->ActionPerformed(action, echo);
}

void ShowControlC::Fire(std::int32_t kind, double number, double list, double part, std::int32_t mode,
                        std::int32_t value)
{
    if (kind != FIRE_RELAY_REFERENCE)
        return;
    char line[160];
    std::snprintf(line, sizeof line, "ShowControl: relay %g/%g/%g (mode %d, value %d) has no output", number, list,
                  part, static_cast<int>(mode), static_cast<int>(value));
    LogMessage(line);
}

// ---- the handlers' sink -------------------------------------------------------------------------------

void ShowControlC::Fire(const ShowControlAction& action)
{
    if (m_callback == nullptr)
        return;
    // The builder works on a copy because the caller's action is const. It is called until it
    // answers false, so one action can yield several command lists, delivered in order. The
    // callback gets a separate list object, not the one the builder is handed again on the next
    // pass.
    ShowControlAction left = action;
    CommandItemListC items;
    while (BuildShowControlCommand(left, items)) {
        const CommandItemListC copy(items);
        m_callback->OnShowControlItems(copy);
    }
}

void ShowControlC::SendMidi(const std::uint8_t* data, int length, std::int32_t stream)
{
    // In a gateway's set, 0 marks a kind without a stream. The served test (1 to 32) keeps 0 out,
    // which would otherwise match the gateways that have no MIDI RAW OUT. A refused send does not
    // stop the loop, as the result is not looked at.
    if (m_clients == nullptr || !ShowControlInputMask::IsServed(stream))
        return;
    for (const GatewayStreamSetC& set : m_gateways)
        if (set.streams[ShowControlInputMask::KIND_MIDI_RAW_OUT] == stream)
            m_clients->SendRawMidi(set.gateway, data, length);
}

void ShowControlC::LogMessage(const char* text)
{
    m_messages->ShowMessage(text, false);
}

ShowControlListC* ShowControlC::ShowControlLists()
{
    return m_show != nullptr ? m_show->GetShowControlList() : nullptr;
}

// ---- change notifications -------------------------------------------------------------------------

void ShowControlC::OnDataChanged(double number, double, int changeCode)
{
    if (changeCode == SystemSettingsC::CHANGE_CODE) {
        ReadSettings();
    } else if (changeCode == ShowControlListC::CHANGE_CODE) {
        if (number < 0.0)
            ReloadAllLists();
        else
            ReloadList(ShowControlWholeNumber(number));
    }
}

void ShowControlC::CheckServed(const char* what, std::int32_t owner, std::int32_t number)
{
    if (number == 0 || ShowControlInputMask::IsServed(number))
        return;
    // The text joins what and owner, as in "time-code list 7", and forms the set entry together
    // with the number. If list 7 goes from 40 to 41, a second line is logged; going back to 40
    // stays silent.
    std::string key = std::string(what) + " " + std::to_string(owner);
    if (!m_loggedUnserved.emplace(key, number).second)
        return;
    char line[160];
    std::snprintf(line, sizeof line, "ShowControl: %s names stream %d; only 1 to 32 are served, it gets none",
                  key.c_str(), static_cast<int>(number));
    LogMessage(line);
}

void ShowControlC::ReadSettings()
{
    SystemSettingsC* settings = m_show != nullptr ? m_show->GetSystemSettings() : nullptr;
    if (settings == nullptr)
        return;
    m_midiTimeCodeEnabled = settings->GetMidiTimeCode();
    m_smpteEnabled = settings->GetSmpteTimeCode();
    // Configure replaces the settings as a whole, so a field left unset here would fall back to
    // its SettingsC default.
    MscHandlerC::SettingsC msc;
    msc.transmitEnabled = settings->GetMscTransmitEnabled();
    msc.receiveEnabled = settings->GetMscReceiveEnabled();
    msc.transmitDevice = settings->GetMscTransmitChannel();
    msc.receiveDevice = settings->GetMscReceiveChannel();
    msc.transmitStream = settings->GetMscTransmitId();
    CheckServed("MSC transmit", 0, msc.transmitStream);
    // The default listens to every stream, so the mask is cleared before the named ones are added:
    // streams 1 and 3 give 0x5, and an empty list gives none.
    msc.receiveStreams = 0;
    for (const auto& item : settings->GetMscReceiveIds().Objects()) {
        const std::int32_t stream = ShowControlWholeNumber(item.first);
        CheckServed("MSC receive", 0, stream);
        msc.receiveStreams |= ShowControlInputMask::Bit(stream);
    }
    m_msc->Configure(msc);
}

void ShowControlC::RemoveHandler(std::int32_t list)
{
    // Erasing the entry destroys its handler; a list without an entry changes nothing.
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(),
                                    [list](const HandlerEntryC& entry) { return entry.list == list; }),
                     m_handlers.end());
}

void ShowControlC::ReloadList(std::int32_t number)
{
    ShowControlListC* lists = ShowControlLists();
    // With false the lookup can return null; a list that is gone, like a released show, costs the
    // handler its place.
    EventListC* list = lists != nullptr ? lists->FindOrCreate(number, false) : nullptr;
    if (list == nullptr) {
        RemoveHandler(number);
        return;
    }
    const std::int32_t type = ShowControlHandlerTypeOf(list->GetListType());
    auto found = std::find_if(m_handlers.begin(), m_handlers.end(), [number, type](const HandlerEntryC& entry) {
        return entry.list == number && entry.type == type;
    });
    // While the type still fits, the handler is kept and just loaded again. Otherwise the list's
    // old handler is removed first, so that the list does not end up with two. That erase
    // invalidates found, which is set again after the insert.
    if (found == m_handlers.end()) {
        RemoveHandler(number);
        // The maker must return a handler, since Load below uses it unchecked.
        HandlerEntryC entry{number, type, ShowControlInputMask{},
                            m_makeHandler(list->GetListType(), *this, number, m_callback)};
        // New entries go to the front, so loops such as the one in ReportAction reach the newest
        // handler first.
        m_handlers.insert(m_handlers.begin(), std::move(entry));
        found = m_handlers.begin();
    }
    // An unserved source is logged, yet the list is still loaded.
    if (type != ShowControlHandlerC::TYPE_CLOCK)
        CheckServed(type == ShowControlHandlerC::TYPE_ANALOG ? "analog list" : "time-code list", number,
                    list->GetSource());
    found->handler->Load(*list);
}

void ShowControlC::ReloadAllLists()
{
    ShowControlListC* lists = ShowControlLists();
    // Numbers are collected first because RemoveHandler erases from the vector being walked. With
    // handlers for 1, 2 and 3 and lists 2, 3 and 4, handler 1 goes, 2 and 3 are reloaded and 4 is
    // made. Without lists, the list handlers are all removed.
    std::vector<std::int32_t> gone;
    for (const HandlerEntryC& entry : m_handlers)
        if (lists == nullptr || lists->FindOrCreate(entry.list, false) == nullptr)
            gone.push_back(entry.list);
    for (std::int32_t list : gone)
        RemoveHandler(list);
    if (lists == nullptr)
        return;
    for (const auto& item : lists->Objects())
        ReloadList(ShowControlWholeNumber(item.first));
}
