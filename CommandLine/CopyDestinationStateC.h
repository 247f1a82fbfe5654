#pragma once
// The grammar state that reads where a copy or move goes, after "CopyTo" or
// "Move_To": a channel selection ("Chan 1 Thru 3", or channels typed
// directly) or a target of a target type with its numbers ("Cue 5",
// "Group 2 Thru 4"), optionally "CueOnly", "Track" or "Trace", closed by
// Enter. The owner resets it, puts the source into the part's second target
// and the operation (10 copy, 11 move) into the part, hands it tokens until
// it is complete, then copies or applies the part, whose first target is
// the destination. Channels of a channel destination go through the
// context's selection executor into the action's destination channels as
// they are read.
//
// Results: 0 taken; 7 a word out of place or a track mode the destination
// does not allow; those of the selection and target states unchanged.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/CommandPartC.h"
#include "CommandLine/ParserStateC.h"
#include "CommandLine/SelectionStateC.h"
#include "CommandLine/TargetTypeStateC.h"

class CopyDestinationStateC : public ParserStateC {
public:
    enum : std::int32_t {
        SUB_START = 0,
        SUB_NUMBER_FIRST = 1,
        SUB_CHANNELS = 2,
        SUB_TARGET = 3,
        SUB_AFTER_TARGET = 4,
        SUB_TRACK = 5,
        SUB_CUE_ONLY = 6,
        SUB_TRACE = 7,
        SUB_AFTER_CHANNELS = 8,
        SUB_ENTER = 10,
    };

    explicit CopyDestinationStateC(CommandLineC* owner);

    // Not complete, sub-state 0, the part reset with operation 9, both
    // children reset (the selection as a new one, kept out of the parsed
    // command's own selection).
    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;
    // "Track", "CueOnly" and "Trace" fit the destination: a cue, or no type
    // yet while the context is on cues.
    bool AllowsTrackMode() const;

    // Starts a copy (10) or move (11) of the source, which must exist (a
    // whole cue list counts when its list does): 0, or the existence
    // check's code.
    std::int32_t Begin(std::int32_t operation, const CommandTargetPartC& source);
    // A target-type word right after an owner's target means a copy to it:
    // "CopyTo" is written and fed to the owner in its copy sub-state, then
    // the owner gets the token itself. Its answer.
    static std::int32_t TypeWordAsCopy(ParserStateC& owner, std::int32_t copySubState, ParserToken* token);

    // Hands an owner's token on. Once the destination is complete, `part`
    // takes what it read and `complete` is set; the owner then finishes its
    // own command on the same token.
    std::int32_t TakeToken(ParserToken* token, CommandPartC& part, bool& complete);
    CommandPartC& GetPart() { return m_part; }
    const CommandPartC& GetPart() const { return m_part; }

private:
    std::int32_t Start(ParserToken* token);
    std::int32_t NumberFirst(ParserToken* token);
    std::int32_t Channels(ParserToken* token);
    std::int32_t Target(ParserToken* token);
    std::int32_t TrackWord(std::int32_t trackMode);
    std::int32_t Enter();
    bool SourceIsWholeList() const;

    CommandPartC m_part;
    TargetTypeStateC m_destTarget;
    SelectionStateC m_selection;
};
