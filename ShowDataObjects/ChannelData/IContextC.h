#pragma once
// The command context of one console user, as the channel level functions
// see it: its kind, the show data root and run-time state it works on, and
// the record of its user. The command and playback engine implements it;
// the channel data module only reads through it.
//
// Called under the context lock; nothing here takes a lock.

class ColorModelC;
class IShowDataC;
class ChannelRuntimeDataC;
class IUserC;

class IContextC {
public:
    // The kind of context that filters the channel display by the user's
    // parameter-type filter.
    static constexpr int KIND_PARAMETER_FILTERED = 6;

    virtual ~IContextC() = default;

    // The context's kind (the engine decides the values; the channel data
    // functions compare it only with KIND_PARAMETER_FILTERED).
    virtual int GetKind() const = 0;
    // The show data root the context works on (null: none).
    virtual IShowDataC* GetShowData() = 0;
    // The colour model the show data root holds for the context (null:
    // none, no parameter types are linked).
    virtual ColorModelC* GetColorModel() = 0;
    // The engine's run-time state handed to the context when it was made
    // (null: none).
    virtual ChannelRuntimeDataC* GetRuntimeData() = 0;
    // The record of the context's user, created when missing; never null
    // for a context bound to a user.
    virtual IUserC* GetUserRecord() = 0;
};
