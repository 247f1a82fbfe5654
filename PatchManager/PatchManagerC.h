#pragma once
// The patch manager: the one road by which the console's output levels
// leave it, and the console's side of the lighting network's devices.
//
// - Discovery: as the framework's listener it hears of every component of
//   the network. With [PatchManager] MakeConnections on (vek.ini), a master
//   or backup connects to every component whose device class the fixture
//   library describes, patches a device by default (one entry per slot
//   group) and gives a gateway its universe ports; a connected gateway is
//   asked for the universe of each port and a reply moves the port. Every
//   event is one "Patch" line of the message log. The framework's other
//   listener calls go on to the console core's listener.
// - Output tables (Notify, run on every change of the patch or the
//   universes and at the end of binding): the online flags, an output group
//   per patch entry with a fixture description, the colour-mix records, the
//   per-address priority maps of both output paths.
// - Per fade tick (updateInputs, on the fade thread under the context
//   lock): the colour mix, then, only while this console is in control, a
//   32768-address level frame, parked addresses and timed device commands,
//   and the hand-off: for four ticks after a rebuild formerly patched
//   addresses get 0 and every streaming address is sent; the fourth hands
//   both priority maps over. Afterwards every patched older-line address
//   goes out on every tick and a streaming address only when it changed.
// - Timed device commands (executeCommand) run on a patch entry's
//   addresses for the number of seconds of each step.
//
// Binding (the console core): construct with the listener; when the
// framework runs: setMultiConsole, setShowData, setFramework,
// setRuntimeData, then Notify once. Without a framework: setShowData and
// setRuntimeData only (no discovery, no output).
//
// Locking: see PatchManager/README.md. In short, always in this order: the
// context lock, the framework's lock, the "PatchManager" lock, then the
// "ShowData Univ" lock; never the other way round.

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/Output/DataBufferC.h"
#include "Common/TrackedMutexC.h"
#include "PatchManager/LiveChannelMemoC.h"
#include "PatchManager/OutputFrameC.h"
#include "PatchManager/OutputSlotC.h"
#include "PatchManager/RunningCommandC.h"
#include "PatchManager/SlotWalkC.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"
#include "ShowDataObjects/Fixtures/ColorTypes.h"
#include "ShowDataObjects/Patch/ColorModelC.h"
#include "ShowDataObjects/Patch/INotifyC.h"
#include "ShowDataObjects/Patch/UniversesDefinitionC.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ChannelLevelListC;
class FixtureDescC;
class FixtureDescListC;
class IMultiConsoleC;
class IRuntimeDataC;
class IShowDataC;
class PatchCollectionC;
class PatchDefC;

namespace Platform {
class IClockC;
}

class PatchManagerC final : public IPatchManagerC,
                            public IBrenixFrameworkC::IBrenixFrameworkNotifyC,
                            public INotifyC,
                            public UniversesDefinitionC::UniversesDefinitionNotifyC {
public:
    // Message log line of every event.
    static constexpr std::uint32_t LOG_CATEGORY = 8;
    static constexpr std::uint32_t LOG_SEVERITY = 4;
    static constexpr const char* LOG_LABEL = "Patch";
    // A description slot of this parameter is neither patched by default nor
    // output.
    static constexpr std::uint32_t UNPATCHED_PARAMETER = 525;
    static constexpr int HANDOFF_TICKS = 4;
    static constexpr std::size_t RATE_RING = 50;
    // updateInputs results.
    static constexpr int NO_RUNTIME_DATA = -1;
    static constexpr int NO_LIVE_LEVELS = -2;
    static constexpr int LOCK_FAILED = -3;
    static constexpr int NO_TABLES = -5;

    // listener: the console core's framework listener, which hears the
    // service-list changes, log lines, connections and disconnections (may
    // be null). clock: the tick clock (null: the system clock). Reads
    // [PatchManager] MakeConnections and writes it back as 0 or 1.
    explicit PatchManagerC(IBrenixFrameworkC::IBrenixFrameworkNotifyC* listener,
                           Platform::IClockC* clock = nullptr);
    // Gives the listener's place back to the console core and waits for a
    // framework call still running in this one (GUI thread, holding no lock
    // a listener call takes).
    ~PatchManagerC() override;
    PatchManagerC(const PatchManagerC&) = delete;
    PatchManagerC& operator=(const PatchManagerC&) = delete;

    // ---- binding (GUI thread) ---------------------------------------------------
    // The console's context lock, taken before the framework's by every
    // change of the show's patch made on a framework thread (null: none).
    void setContextLock(TrackedMutexC* contextLock) { m_contextLock = contextLock; }
    void setMultiConsole(IMultiConsoleC* multiConsole) { m_multiConsole = multiConsole; }
    // Moves the observers from the old show's patch and universes to the
    // new one's.
    void setShowData(IShowDataC* showData);
    // Registers with the runtime data as its patch manager (and clears the
    // old one's).
    void setRuntimeData(IRuntimeDataC* runtime);
    // Becomes the framework's listener and replays its known components as
    // found (the former framework gets its own listener back first, as the
    // destructor does).
    void setFramework(IBrenixACNFrameworkC* framework);
    // Connects (master or backup) or disconnects every component, then
    // rebuilds.
    void refreshConnections();

    // ---- framework listener (framework threads) ----------------------------------
    int SetServiceListDirty(int kind) override;
    void LogRecord(std::uint32_t category, std::uint32_t severity, const char* source, const char* cidText,
                   const char* text) override;
    void OnServiceOnline(ServiceDefC definition) override { componentFound(definition); }
    void OnServiceOffline(ServiceDefC definition) override { componentOffline(definition); }
    void OnServiceConnected(ServiceDefC definition) override { componentConnected(definition); }
    void OnServiceDisconnected(ServiceDefC definition) override { componentDisconnected(definition); }
    void OnRemoteProperty(ServiceDefC definition, const CSessionID& session, std::int32_t sender,
                          const CDMPAddress& address, std::uint32_t length, const std::uint8_t* values,
                          int reply) override;

    void componentFound(const ServiceDefC& component);
    void componentOffline(const ServiceDefC& component);
    void componentConnected(const ServiceDefC& component);
    void componentDisconnected(const ServiceDefC& component);
    // A property value of a component: the universe of a gateway port when
    // the property is one's universe property (values checked: 1 to 65535).
    void propertyValueReceived(const ServiceDefC& component, std::uint32_t propertyAddress,
                               const std::uint8_t* values, std::uint32_t length);

    // Patches a device by default and adds a gateway's ports to the
    // universes. Takes the context lock, the framework's, then its own.
    void addDefaultPatch(const FixtureDescC* description, const ServiceDefC& component);
    // Default patch for every known component no gateway port names.
    void updateUniverses();
    // true: connect every component not connected; false: close each
    // connected one once.
    void updateRigConnections(bool connect);
    // Clears the device links naming the device.
    void removeDevice(const CID& device);

    // ---- output tables and ticks -------------------------------------------------
    // Rebuilds the output tables (INotifyC and the universes' listener call
    // it too).
    void Notify();
    void PatchChanged() override { Notify(); }
    void UniversesDefinitionChanged() override { Notify(); }
    // The fade tick. Needs the context lock held by the caller (the fade
    // thread holds it around the tick): every change of the output tables,
    // the runs and the hand-off is made under it too. Takes the framework's
    // lock only when the tick can call the framework (a rebuild, a hand-off,
    // patched addresses to send), then its own; a tick with nothing to write
    // at all (HasNothingToWrite) takes neither and returns 0.
    int updateInputs() override;
    void executeCommand(const PatchDefC& entry, const FixtureCommandC& command) override;
    void fixtureChanged(GenericDescC* fixture, bool added) override;

    // Null before the first rebuild. Needs the "PatchManager" lock held
    // while the caller reads it.
    const std::vector<OutputGroupC>* getOutputGroups() const { return m_outputGroups.get(); }
    const std::vector<ColorMixC>* getColorMixes() const { return m_colorMixes.get(); }
    // Ticks per second over the last 50 ticks; 0 before any.
    unsigned getUpdateRate() const override { return m_updateRate.load(); }
    // The output parameters of the last rebuild (any thread).
    int getParameterCount() const override { return m_parameterCount.load(); }
    // The current frame's level of the address; -1 without a framework, when
    // not in control, or for an address beyond the frame.
    int getOutputLevel(unsigned address) const override;
    bool getMakeConnections() const { return m_makeConnections; }
    std::size_t runningCommandCount() const { return m_commands.size(); }
    TrackedMutexC& lock() { return m_lock; }

private:
    // Takes the context lock (when asked and set), the framework's (when
    // bound and asked) and the "PatchManager" lock; releases them in reverse
    // order.
    class LocksC {
    public:
        LocksC(PatchManagerC& owner, const char* label, bool withContext, bool withFramework = true);
        ~LocksC();
        LocksC(const LocksC&) = delete;
        LocksC& operator=(const LocksC&) = delete;
        bool Held() const { return m_held; }

    private:
        PatchManagerC& m_owner;
        const char* m_label;
        bool m_context = false;
        bool m_framework = false;
        bool m_own = false;
        bool m_held = false;
    };

    bool IsMasterOrBackup() const;
    bool IsInControl() const;
    bool IsBackup() const;
    // Master with an active backup, or a backup whose backup role is not
    // active: no output slots.
    bool IsStandingBy() const;

    void Log(const char* text);
    void LogComponent(const char* format, const FixtureDescC& description, const ServiceDefC& component);
    // A line of the format with the component's address and CID texts.
    void LogAddress(const char* format, const ServiceDefC& component);
    const FixtureDescC* FindDescription(const CUUID& deviceClass) const;
    // Copies of the framework's known components (list 2).
    std::vector<ServiceDefC> KnownComponents(const char* label);

    // Rebuild parts (locks held).
    void RebuildLocked();
    // The patch's list of patched channels: for every entry with a channel
    // and a fixture description, an entry per parameter of any input of any
    // slot of the description, holding the entry's fixture type.
    void ListPatchedChannels();
    void updateOnlineFlags();
    void DropOrphanCommands();
    void AlignDeviceLinks();
    void BuildEntry(const PatchDefC& entry, const FixtureDescC& description);
    void BuildColorMix(const PatchDefC& entry, const FixtureDescC& description, ChannelLevelListC& live);
    // The record's live values by its parameters; false (and none) while
    // one is missing.
    static bool FindMixValues(ColorMixC& mix, ChannelLevelListC& live);
    void MarkAddresses(const PatchDefC& entry, std::uint8_t wyre2Priority);
    void MarkParkedAddresses(std::uint8_t wyre2Priority);
    void PrepareChannelParameters();
    void StopOutputs();

    // Tick parts (locks held).
    // The colour mix of every record; the records' live values are found
    // again first when the live list's layout changed.
    void ColorMixPass(ChannelLevelListC& live);
    // Cyan, magenta and yellow from hue and saturation through the fixture's
    // colour table (or the default conversion), or back.
    void MixSubtractive(ColorMixC& mix, bool fromHueSat);
    // A colour wheel or scroller position from hue and saturation (the
    // gel nearest to them), or back (the colour of the position's gel)
    // through the colour model's converters.
    void MixWheel(ColorMixC& mix, bool fromHueSat);
    // The slot's raw value; target becomes the slot whose addresses it
    // goes to (the other axis when pan and tilt are swapped). Reads the live
    // values through m_liveMemo.
    std::int64_t SlotValue(const OutputSlotC& slot, const OutputGroupC& group, const OutputSlotC** target);
    // Whether a tick would write nothing: no slots, colour mixes, running
    // commands or parked addresses, and a valid frame or not in control (the
    // caller checked that it has nothing for the framework). Needs the
    // context lock, which every change of these holds.
    bool HasNothingToWrite() const;
    bool ApplyCommands(std::uint32_t now);
    void ApplyParkedAddresses();
    void CountDownInControl();
    void SendLevels();
    int NotInControl();

    IRuntimeDataC* m_runtime = nullptr;
    IShowDataC* m_showData = nullptr;
    IBrenixACNFrameworkC* m_framework = nullptr;
    IBrenixFrameworkC::IBrenixFrameworkNotifyC* m_listener;
    FixtureDescListC* m_library = nullptr;
    PatchCollectionC* m_patch = nullptr;
    IMultiConsoleC* m_multiConsole = nullptr;
    TrackedMutexC* m_contextLock = nullptr;
    Platform::IClockC& m_clock;

    std::unique_ptr<std::vector<OutputGroupC>> m_outputGroups;
    std::unique_ptr<std::vector<ColorMixC>> m_colorMixes;
    TrackedMutexC m_lock{"PatchManager"};
    std::uint32_t m_highestWyre2 = 0;
    std::uint32_t m_highestAcn = 0;
    DataBufferC m_wyre2Priorities;
    DataBufferC m_acnPriorities;
    bool m_makeConnections = false;

    // The patched addresses of each path as runs (first, last), from the
    // current frame's flags at the last rebuild.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_wyre2Runs;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_acnRuns;
    OutputFrameC m_current;
    OutputFrameC m_previous;
    int m_countdown = 0;
    std::uint32_t m_previousHighestWyre2 = 0;
    std::uint32_t m_previousHighestAcn = 0;
    std::array<std::uint32_t, RATE_RING> m_intervals{};
    std::size_t m_intervalIndex = 0;
    std::uint32_t m_lastTick = 0;
    bool m_ticked = false;

    std::vector<std::unique_ptr<RunningCommandC>> m_commands;
    // The 5600 K white that colour tables are matched against; made by the
    // first tick.
    std::unique_ptr<ColorSpectrum> m_reference;
    // The colour converter table (its show data is the bound show's).
    ColorModelC m_colorModel;
    // The output tables as the tick walks them, with the plain slots' live
    // values.
    SlotWalkC m_walk;
    std::atomic<int> m_parameterCount{0};
    // Kept by the tick from m_intervals, read from any thread.
    std::atomic<unsigned> m_updateRate{0};
    // The live list's layout the colour-mix records' values belong to.
    LiveLayoutStampC m_mixLayout;
    // The live list's records as this tick's slot walk finds them for the
    // slots on the full path.
    LiveChannelMemoC m_liveMemo;
    // Scratch of the value table (kept to avoid allocating per tick).
    std::vector<std::int64_t> m_tableInputs;
};
