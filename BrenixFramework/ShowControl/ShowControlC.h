#pragma once
// The show-control engine: outside signals (time code, raw MIDI, analog
// levels from the show-control gateways) run the show, and the console's
// actions go back out. It keeps one handler per show-control list, made and
// reloaded when the list changes, and the one MIDI Show Control handler;
// ticks them once per main pass; connects exactly the gateway streams their
// input masks want; and turns every action they fire into console command
// items for the command callback.
//
// Interfaces: IShowControlC (the console core, the command engine and the
// displays), IShowControlSinkC (the handlers), IShowControlInputC (the
// gateway clients) and the change observer of the show's show-control lists
// and system settings.
//
// Threads: the gateway input runs on the network threads and only queues
// (and logs raw MIDI); everything else runs under the context lock on the
// GUI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BrenixFramework/ShowControl/GatewayStreamSetC.h"
#include "BrenixFramework/ShowControl/IShowControlInputC.h"
#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/ShowControlInputMask.h"
#include "BrenixFramework/ShowControl/ShowControlQueueC.h"
#include "BrenixFramework/ShowControl/ShowControlRecords.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

class EventListC;
class IBrenixFrameworkC;
class IShowControlGatewaysC;
class IShowDataC;
class IShowMessageSinkC;
class MscHandlerC;
class ShowControlHandlerC;
struct ShowControlReport;

class ShowControlC : public IShowControlC,
                     public IShowControlSinkC,
                     public IShowControlInputC,
                     public ChangeSetC::ChangeObserverC {
public:
    // Makes the handler of a list type (MakeShowControlHandler unless
    // replaced).
    using HandlerMaker = std::function<std::unique_ptr<ShowControlHandlerC>(
        std::int32_t listType, IShowControlSinkC& sink, std::int32_t list, IShowCtrlCallback* callback)>;

    // The kind of a fired relay reference of a cue.
    static constexpr std::int32_t FIRE_RELAY_REFERENCE = 37;

    // gateways: the gateway clients (not owned; may be null: nothing is
    // connected or sent). show: the show whose lists and settings drive the
    // engine (must outlive it, or be released first with ReleaseShow). messages: the message sink (not owned); null
    // takes the show's message log. Registers as an observer of the lists
    // and the settings; reads neither until they report a change.
    ShowControlC(IShowControlGatewaysC* gateways, IShowDataC& show, IShowMessageSinkC* messages = nullptr);
    // Releases the show, destroys every handler and frees what is still
    // queued.
    ~ShowControlC() override;
    ShowControlC(const ShowControlC&) = delete;
    ShowControlC& operator=(const ShowControlC&) = delete;

    // ---- IShowControlC -------------------------------------------------------------------------
    void SetCallback(IShowCtrlCallback* callback) override;
    void Tick() override;
    void ReleaseShow() override;
    IShowControlInputC* InputInterface() override { return this; }
    void ReportAction(std::int32_t type, const TObjectId& target, std::int32_t mode, bool echo) override;
    // The relay reference of a cue (kind 37) is logged: nothing here can
    // output it. Other kinds are ignored.
    void Fire(std::int32_t kind, double number, double list, double part, std::int32_t mode,
              std::int32_t value) override;
    // SetTime of the list.
    void SetListTime(double list, std::int32_t time) override;
    std::string StatusText(std::int32_t list) override;
    std::int32_t State(std::int32_t list) override;
    void SetLearning(std::int32_t list, bool on) override;
    bool IsLearning(std::int32_t list) override;

    // Offers the reported action, with its echo flag, to the MIDI Show
    // Control handler, then to every list handler.
    void ReportAction(const ShowControlReport& report);
    // Normalises the time and moves a time-code list's current time there.
    void SetTime(std::int32_t list, std::int32_t time);

    // ---- IShowControlSinkC -------------------------------------------------------------------
    void Fire(const ShowControlAction& action) override;
    void SendMidi(const std::uint8_t* data, int length, std::int32_t stream) override;
    bool IsMidiTimeCodeEnabled() override { return m_midiTimeCodeEnabled; }
    bool IsSmpteEnabled() override { return m_smpteEnabled; }
    bool IsInputEnabled() override { return true; }
    void LogMessage(const char* text) override;
    ShowControlListC* ShowControlLists() override;

    // ---- IShowControlInputC (any thread) ----------------------------------------------------------
    void StreamFound(std::int32_t gateway, std::int32_t stream, std::int32_t kind) override;
    void StreamLost(std::int32_t gateway, std::int32_t stream, std::int32_t kind) override;
    void TimeCodeReceived(std::int32_t gateway, std::int32_t stream, std::int32_t kind,
                          std::uint32_t value) override;
    // A message over the record's 64 bytes is dropped whole (a cut one could
    // read as another command) and its length logged.
    void MidiReceived(std::int32_t gateway, std::int32_t stream, std::int32_t kind, int length,
                      const std::uint8_t* data) override;
    // An analog input level (0-255) of an input group (any thread).
    void AnalogReceived(std::int32_t group, std::int32_t address, std::int32_t level);

    // ---- ChangeSetC::ChangeObserverC -------------------------------------------------------------
    // The settings re-read them; list n (or every list, for -1) reloads.
    void OnDataChanged(double number, double listNumber, int changeCode) override;

    // Hands the engine the gateway clients it uses from now on, to own.
    void OwnGateways(std::unique_ptr<IShowControlGatewaysC> gateways);

    // Handlers made from now on come from the maker (a test's own handlers).
    void SetHandlerMaker(HandlerMaker maker) { m_makeHandler = std::move(maker); }

    // ---- inspection ---------------------------------------------------------------------------------
    const ShowControlInputMask& CurrentMask() const { return m_mask; }
    const std::vector<GatewayStreamSetC>& Gateways() const { return m_gateways; }
    MscHandlerC& Msc() { return *m_msc; }
    // The handler of the list; null when it has none.
    ShowControlHandlerC* FindHandler(std::int32_t list) const;

private:
    struct HandlerEntryC {
        std::int32_t list;
        std::int32_t type;
        ShowControlInputMask mask;
        std::unique_ptr<ShowControlHandlerC> handler;
    };

    void ReadSettings();
    void ReloadList(std::int32_t number);
    void ReloadAllLists();
    void RemoveHandler(std::int32_t list);
    // Logs once per (what, number) that a number outside 1..32 gets no input.
    void CheckServed(const char* what, std::int32_t owner, std::int32_t number);

    void DrainStreams();
    void DrainTimeCodes();
    void DrainMidi();
    void DrainAnalog();
    void Reconnect(const ShowControlInputMask& wanted);
    GatewayStreamSetC& FindOrAddGateway(std::int32_t gateway);
    bool ConnectGatewayStream(GatewayStreamSetC& set, int kind);

    ShowControlQueueC<TimeCodeRecord> m_timeCodes;
    ShowControlQueueC<MidiRecord> m_midi;
    ShowControlQueueC<AnalogRecord> m_analog;
    ShowControlQueueC<StreamRecord> m_streams;
    std::vector<GatewayStreamSetC> m_gateways;
    IShowControlGatewaysC* m_clients;
    ShowControlInputMask m_mask;
    std::vector<HandlerEntryC> m_handlers;
    std::unique_ptr<MscHandlerC> m_msc;
    ShowControlInputMask m_mscMask;
    bool m_midiTimeCodeEnabled = true;
    bool m_smpteEnabled = true;
    // Null once released.
    IShowDataC* m_show;
    IShowCtrlCallback* m_callback = nullptr;
    std::unique_ptr<IShowMessageSinkC> m_ownSink;
    IShowMessageSinkC* m_messages;
    // Numbers already logged as unserved, and streams whose bad time code
    // was logged (GUI thread only).
    std::set<std::pair<std::string, std::int32_t>> m_loggedUnserved;
    std::set<std::pair<int, std::int32_t>> m_loggedBadTimeCode;
    HandlerMaker m_makeHandler;
    std::unique_ptr<IShowControlGatewaysC> m_ownGateways;
};

// A new engine for the gateways and the show (see the constructor).
std::unique_ptr<ShowControlC> CreateShowControl(IShowControlGatewaysC* gateways, IShowDataC& show,
                                                IShowMessageSinkC* messages = nullptr);
// A new engine that reaches the gateway clients through the framework (it
// owns its FrameworkGatewaysC; the framework must outlive it) and logs to
// the show's message log: what the console core's show-control maker
// returns.
std::unique_ptr<ShowControlC> CreateShowControl(IBrenixFrameworkC& framework, IShowDataC& show);
