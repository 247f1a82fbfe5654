#pragma once
// The effects that are running now. Each running effect is an
// EffectInstanceC (its own prepared copy of the effect, five attribute
// values that fade, and one effect playback value per channel parameter it
// drives), kept in start order. Every fade step advances the instances
// (Advance); the parameter store asks for the effect contributions of a
// channel parameter while it computes stage 1 (ApplyTo) and learns through
// the effect output list (change kind 10 of the level store) which channel
// parameters have effects. Commands start, update, stop, freeze and resume
// effects by key: the number of the playback (or other owner, -2 the
// command line) that started them, -1 meaning every instance.
//
// Under the context lock (folder rule). Advance and ApplyTo also run inside
// the parameter store's tick, under the store's own lock.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "ShowDataObjects/Objects/EffectPlaybackFactoryC.h"

class ChannelLevelListC;
class EffectC;
class EffectInstanceC;
class EffectListC;
class EffectPlaybackC;
class IShowDataC;
class ParamLevelC;
class ParamValueC;
class ParameterStoreC;
class TambFile;
class TargetEffectC;
class TargetEffectListC;

namespace Platform {
class IClockC;
}

// What StartEffectsOfTarget restarts: the effects a target (a cue, the
// command line's assignments) runs, for one key.
struct EffectStartRequestC {
    // The show's effect list; an effect missing there is not started.
    const EffectListC* effects = nullptr;
    // Effect number -> the target's settings and channel list for it.
    const TargetEffectListC* table = nullptr;
    int key = -2;
    // Time over which running instances take the target's settings.
    int attributeTime = 0;
    // Channel parameters of the key's instances that the table does not
    // list end (over time when the effect has an entry time).
    bool endOthers = false;
    // Entry time of the started effects (-1: the effect's own).
    int time = -1;
    // A listed channel parameter stays with a running instance only while
    // its value runs and is not ending.
    bool takeOverOnlyRunning = false;
};

class EffectPlayerC {
public:
    // Instances a loaded archive may hold; a record with more fails.
    static constexpr std::int32_t MAX_INSTANCES = 4096;

    // output: the effect output list of the level store (not owned). A null
    // store makes every registration with it a no-op.
    EffectPlayerC(ParameterStoreC* store, ChannelLevelListC& output);
    ~EffectPlayerC();
    EffectPlayerC(const EffectPlayerC&) = delete;
    EffectPlayerC& operator=(const EffectPlayerC&) = delete;

    // ---- starting and updating ------------------------------------------------------
    // Starts the effect for the key on the channel parameters of channels
    // (entries: channel, parameter), or reloads and respreads the instance
    // the key already runs of that effect number. attributes (may be null)
    // are the instance's override settings; time < 0 is the effect's entry
    // time. Answers the instance.
    EffectInstanceC* StartEffect(const EffectC& definition, const TargetEffectC* attributes, int key, int time,
                                 const ChannelLevelListC& channels);
    // Restarts the effects of a target for its key (see the request).
    void StartEffectsOfTarget(const EffectStartRequestC& request);
    // The running instance of the definition's number (none: nothing) takes
    // the definition (unless keepDefinition), its held flag and its own
    // settings again; reapply spreads it afresh over its channels, else its
    // values only take the new step times and sizes.
    void UpdateEffect(const EffectC& definition, bool reapply, bool held, bool keepDefinition);
    // Every running instance whose steps take levels from a palette or a
    // preset loads its definition again, so that its points hold the levels
    // the palettes and presets hold now; its values keep their place in the
    // cycle (the changed palette or preset reaches a running effect as it
    // reaches a live cue). Callers hold the context lock.
    void FollowLevelReferences();

    // ---- look-ups -----------------------------------------------------------------------
    // The first instance (start order) running that effect number, or null.
    EffectInstanceC* FindByNumber(double effectNumber) const;
    const EffectC* GetLoadedDefinition(double effectNumber) const;
    TargetEffectC* GetAttributePart(double effectNumber) const;
    // An instance of the key (-1: any) drives the channel parameter.
    bool IsDrivenByKey(int channel, int parameter, int key) const;
    bool IsDrivenByKey(const ParamLevelC& entry, int key) const;
    std::size_t Count() const { return m_instances.size(); }
    const std::list<std::unique_ptr<EffectInstanceC>>& Instances() const { return m_instances; }

    // ---- stopping, freezing -----------------------------------------------------------
    // Every instance of the key (-1: all): each value of a channel parameter
    // that channels lists (all without a list) ends over time ms.
    void ExitEffects(int key, const ChannelLevelListC* channels, int time);
    void Freeze(int key);
    void Unfreeze(int key);
    bool IsFrozen(int key) const;

    // ---- the fade step -----------------------------------------------------------------
    // Advances every instance by ms (frozen ones by 0); true when some
    // effect value has finished.
    bool Advance(int ms);
    // The running effects' values act on the channel parameter's value, in
    // start order: relative steps add to its offset, absolute ones set it.
    // True when they set nothing but the offset (relative or inert steps
    // alone, or no effect at all).
    bool ApplyTo(int channel, int parameter, ParamValueC& value);
    // ApplyTo's offset without a value: when every effect value of the
    // channel parameter sets nothing but the offset, offset becomes what
    // ApplyTo would leave in a value whose offset it is now, bit for bit,
    // and the answer is true; otherwise nothing changes.
    bool TakeOffset(int channel, int parameter, double& offset);
    // Drops the finished values; a channel parameter no instance drives any
    // more leaves the effect output list; an instance left without values
    // goes.
    void DropFinished();
    // The effect output entry of the channel parameter follows the first
    // instance (start order) that drives it (source kind 10, its effect
    // number, the precedence), or goes when none does; the parameter store
    // re-evaluates it. With onlyWhenMissing nothing happens while an
    // instance drives it.
    void UpdateEffectEntry(int channel, int parameter, bool precedence, bool onlyWhenMissing);

    // ---- state ------------------------------------------------------------------------
    // Deletes every instance and empties the effect output list; the
    // parameter store re-evaluates what it held.
    void Clear();
    ChannelLevelListC& GetOutputList() { return *m_output; }
    ParameterStoreC* GetStore() const { return m_store; }
    // The current stage-2 output level of the channel parameter (0 when
    // there is none or no store).
    double StageTwoLevel(int channel, int parameter) const;
    // The show whose palettes and presets a step may take its levels from
    // (null: none; the store's root's show when not set).
    void SetShowRoot(IShowDataC* showRoot) { m_showRoot = showRoot; }
    IShowDataC* GetShowRoot() const;
    // The clock that stands in for chance in the values made (null: the
    // system's); must outlive the player.
    void SetChanceClock(Platform::IClockC* clock);
    const EffectPlaybackFactoryC& Factory() const { return m_factory; }

    // One object: the effect output list, the instance count, the
    // instances in start order. False when a load met bad data or a count
    // beyond MAX_INSTANCES or the data; nothing is kept of such a load.
    bool Serialize(TambFile& archive);

    // Instances tell the player that their values were made or removed.
    void InvalidateDrivers() { m_driversValid = false; }

private:
    using InstanceList = std::list<std::unique_ptr<EffectInstanceC>>;

    // One effect value and the channel parameter it drives.
    struct DriverC {
        std::int64_t key;
        EffectPlaybackC* value;
    };
    // The drivers of the channel parameter (in start order): [first, last)
    // of m_drivers; first == last when there is none.
    void FindDrivers(int channel, int parameter, std::size_t& first, std::size_t& last);
    void RebuildDrivers();
    EffectInstanceC* FindByKeyAndNumber(int key, double effectNumber) const;
    // The first instance (start order) that drives the channel parameter.
    EffectInstanceC* FirstDriver(int channel, int parameter) const;
    void RegisterEffectEntry(int channel, int parameter);
    static bool KeyMatches(int wanted, int key) { return wanted == -1 || wanted == key; }

    ParameterStoreC* m_store;
    ChannelLevelListC* m_output;
    IShowDataC* m_showRoot = nullptr;
    EffectPlaybackFactoryC m_factory;
    InstanceList m_instances;
    // Every value of every instance by channel parameter (start order
    // within one), made afresh after values came or went. The store asks
    // in ascending order: the search starts where the last one ended.
    std::vector<DriverC> m_drivers;
    std::size_t m_driverHint = 0;
    // The first driver of the channel parameter found last (asked again
    // when the offset alone did not serve).
    std::size_t m_driverFirst = 0;
    bool m_driversValid = false;
};
