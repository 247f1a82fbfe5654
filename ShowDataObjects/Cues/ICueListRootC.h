#pragma once
// What the cue lists need of the show data root: the system settings, the
// parameter type table, the show's change stamp, and three services of the
// channel data and colour model that the cue lists only call:
//
// - GetParameterHome: the home value of a channel's parameter (the channel
//   data functions);
// - FindSystem: the parameter types linked to a parameter in its channel's
//   colour system (the colour model);
// - FindTargetChannelLevel: the entry that a palette, preset or other target
//   holds for a channel parameter, through which a referenced level resolves.
//
// The root implements this interface and hands itself to the cue list
// collection. Each operation has a plain default, which is also what a cue
// list without a root uses: no settings (5000 channels, auto mark off, no
// default cue time), no parameter types, stamp 0, home 0.0 for every
// parameter, no colour systems (a parameter links to nothing), and no
// resolving (a referenced level keeps the level stored with it).
//
// Called under the context lock, like everything of the show data.

#include <cstdint>
#include <set>

class ChannelLevelC;
class IntMapC;
class ParamLevelC;
class SystemSettingsC;
class TObjectId;

class ICueListRootC {
public:
    virtual ~ICueListRootC() = default;

    // The show's system settings; null when there are none.
    virtual SystemSettingsC* GetSystemSettings() { return nullptr; }
    // The parameter type table (categories, hence timing slots); null when
    // there is none.
    virtual const IntMapC* GetParameterTypeTable() { return nullptr; }
    // The millisecond clock value of the show's last change dispatch.
    virtual std::uint32_t GetLastDispatchTime() { return 0; }

    // The home value of the parameter type on the channel; record is the
    // channel's record of the level list being worked on, or null.
    virtual double GetParameterHome(const ChannelLevelC* /*record*/, int /*channel*/, int /*type*/) { return 0.0; }

    // Adds to types every parameter type linked to type in the colour system
    // of the channel (the type itself included when it has a system);
    // nothing when the parameter lies outside any colour system.
    virtual void FindSystem(int /*channel*/, int /*type*/, std::set<int>& /*types*/, bool /*allowBuiltIn*/) {}

    // The entry of the target (of the target type and identity) for the
    // template's channel and parameter; with tracked, a cue answers the
    // entry its value tracks from. Null when there is none (and create is
    // off).
    virtual ParamLevelC* FindTargetChannelLevel(int /*targetType*/, const TObjectId& /*id*/,
                                                const ParamLevelC& /*templateEntry*/, bool /*create*/,
                                                bool /*tracked*/)
    {
        return nullptr;
    }
};
