#pragma once
// The colour model: the rules that tie a fixture's colour parameters
// together. It knows which parameter types form one colour system on a
// channel (the built-in systems of the colour-mixing kinds, and systems it
// builds from fixture descriptions on first use) and converts the values of
// one side into the other when a parameter of a system is set in a channel's
// levels: the system's other parameters are created in the same levels and
// their values recomputed.
//
// The owner (the fade engine's parameter store, the network patch manager,
// the show data root for the channel data functions) creates the model and
// sets its show data root; the model initialises itself on first use.
// Records built from fixture descriptions stay until the model goes.
//
// No lock of its own: its owner calls it under the owner's lock (the
// context lock for the channel data functions).

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "Acn/Ids/CUUID.h"
#include "ShowDataObjects/Patch/ColorConverterC.h"
#include "ShowDataObjects/Patch/ColorSystemC.h"

class ChannelLevelC;
class FixtureDescC;
class FixtureFunctionC;
class FixtureModeC;
class IShowDataC;
class ParamLevelC;

class ColorModelC {
public:
    using ParameterTypeSet = std::set<int>;

    // Builds the converter table; not initialised, no root.
    ColorModelC();
    virtual ~ColorModelC();
    ColorModelC(const ColorModelC&) = delete;
    ColorModelC& operator=(const ColorModelC&) = delete;

    void SetShowData(IShowDataC* root) { m_root = root; }
    IShowDataC* GetShowData() const { return m_root; }
    bool IsInitialised() const { return m_initialised; }

    // Enters the built-in systems and makes the default system, once. True;
    // without a root nothing happens (and the next call tries again).
    bool Initialise();

    // The colour system of the channel's parameter type: every input and
    // output type of the system found is added to types. Channel 0 collects
    // the types linked to the type on every patched channel instead
    // (CollectLinked). Built-in systems are considered only with
    // allowBuiltIn. Null when the parameter belongs to no system.
    const ColorSystemC* FindSystem(int channel, int type, ParameterTypeSet& types, bool allowBuiltIn);
    // For every patched channel, the types of the type's system there are
    // added to types; the default system when types is then not empty.
    const ColorSystemC* CollectLinked(int type, ParameterTypeSet& types, bool allowBuiltIn);

    // Creates the system's parameters in the channel's levels and converts
    // their values (see the .cpp). base: the levels the new parameters take
    // their values from (null: none); extra: further levels of the channel
    // for the dependants of a wheel (null: none). True when something
    // changed or was linked.
    bool Apply(ChannelLevelC* levels, ChannelLevelC* base, const ColorSystemC* system, const ParameterTypeSet& types,
               bool allowWithoutBase, const ChannelLevelC* extra);
    // Whether Apply with these levels, system and types may read its base or
    // extra levels: a parameter of the system (or of the types) that the
    // levels lack is made from the base, and a system that follows by slot
    // name reads the extra levels. When false, Apply does the same whatever
    // base and extra it is handed.
    bool ReadsBase(const ChannelLevelC* levels, const ColorSystemC* system, const ParameterTypeSet& types) const;

    // The levels' entry of the type, created from the base levels' entry, or
    // from the parameter's home, taking its source from the reference entry.
    // Null when it cannot be created (no base entry and not allowWithoutBase).
    ParamLevelC* GetOrCreateParameter(int type, ChannelLevelC* levels, ChannelLevelC* base,
                                      const ParamLevelC* reference, bool referenceFlag, bool allowWithoutBase,
                                      bool ownSource);

    // A parameter that follows its driver by slot: when the driver moved the
    // parameter to another range set, its value is brought into the new
    // range.
    void FollowBySlot(int type, ChannelLevelC* levels, ChannelLevelC* base, const ParamLevelC* driver);
    // A parameter that follows its driver by slot name (see the .cpp).
    void FollowBySlotName(int type, ChannelLevelC* levels, ChannelLevelC* base, const ParamLevelC* driver,
                          const ChannelLevelC* extra);

    // Converter slot 2 (a colour wheel or scroller position to hue and
    // saturation) called directly.
    bool WheelToHueSat(int channel, int keyType, int inputCount, double* inputs, int outputCount, double* outputs,
                       IShowDataC* root) const;

    // Adds the system's input types to the set; false when either is null.
    static bool AddInputTypes(const ColorSystemC* system, ParameterTypeSet* types);

    // The converter of a slot (null for the end, the marker or no slot).
    const ColorConverterC* GetConverter(int slot) const;
    const ColorSystemC* GetDefaultSystem() const { return m_defaultSystem.get(); }
    // The number of records entered (a record counts once per input type).
    std::size_t RecordCount() const { return m_systems.size(); }

private:
    using SystemMap = std::multimap<int, ColorSystemC>;

    // The first eligible record entered under the type whose
    // mixing kind fits and whose types the channel's fixture all has.
    const ColorSystemC* TakeRecord(int channel, int type, const FixtureDescC* description, bool allowBuiltIn);
    bool ChannelHasType(int channel, int type) const;
    // The fixture function of the type on the channel, with the mode and
    // fixture description of the patch entry that serves it.
    const FixtureFunctionC* ChannelParameter(int channel, int type, const FixtureModeC** mode,
                                             const FixtureDescC** description) const;
    // Builds a record from the fixture parameter of the type and enters it;
    // false when there is nothing to build (or it was built before).
    bool BuildFromDescription(int channel, int type, const FixtureFunctionC& function, const FixtureModeC* mode,
                              const FixtureDescC& description);
    void Enter(const ColorSystemC& system);

    bool ApplyLinked(ChannelLevelC* levels, ChannelLevelC* base, const ParameterTypeSet& types);
    bool ApplyConverter(ChannelLevelC* levels, ChannelLevelC* base, const ColorSystemC& system,
                        bool allowWithoutBase);
    bool ApplyFollowers(ChannelLevelC* levels, ChannelLevelC* base, const ColorSystemC& system,
                        const ChannelLevelC* extra);

    bool m_initialised;
    IShowDataC* m_root;
    SystemMap m_systems;
    std::unique_ptr<ColorSystemC> m_defaultSystem;
    std::unique_ptr<ColorConverterC> m_converters[ColorSystemC::CONVERTER_COUNT];
    // Fixture types and parameter types whose records were built.
    std::set<std::pair<CUUID, int>> m_built;
};
