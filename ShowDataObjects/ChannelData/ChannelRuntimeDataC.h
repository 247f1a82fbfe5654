#pragma once
// The engine's run-time state with the operations the channel level
// functions read besides those the show storage uses: the run-time level
// lists, the parameter store and the fader pots. The command and playback
// engine implements it; each getter returns null when the list does not
// exist. Read under the context lock.

#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"

class IFaderPotSetC;
class IParameterStoreC;

class ChannelRuntimeDataC : public IRuntimeDataC {
public:
    // The change kind of the level list of running effects.
    static constexpr int CHANGE_KIND_EFFECTS = 10;

    // The run-time level list of the change kind and number (7 playback
    // 0..30, 8 and 33 submaster 1..300, 30 grand master 1..3; the number
    // does not matter for the single lists 10, 14, 22 and 23); null for
    // any other kind or a number out of range.
    virtual ChannelLevelListC* GetByChangeKind(int changeKind, int number) = 0;
    // The recorded (working) levels of value kind 1.
    virtual ChannelLevelListC* GetRecordedLevels() = 0;
    // The second level list (asked only whether it holds an entry).
    virtual ChannelLevelListC* GetSecondaryLevels() = 0;
    virtual bool GetSecondaryFlag() = 0;
    virtual IParameterStoreC* GetParameterStore() = 0;
    virtual IFaderPotSetC* GetFaderPots() = 0;
};
