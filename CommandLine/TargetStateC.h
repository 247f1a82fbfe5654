#pragma once
// The grammar state of the commands that name a stored object and then do
// something to it: label it ("Label", words, Enter), give it a soft-select
// number ("SoftSelect" n), copy or move it ("CopyTo", "Move_To" and a
// destination), set a snapshot's contents ("Monitors", "Faders",
// "Encoders", "DirectSelects", "Filters"), a preset's storage mode
// ("Discrete", "Global", "By Type") or its interpolation, or the level of a
// dimmer address ("@" 0 to 9 as tens or a number, "Full", "Out", "Park",
// "A"/"B" for the doubled dimmer). The root hands it the tokens of such a
// command, with the action's operation set, and executes the command once
// the state is complete. Everything read goes straight into the parsed
// command (its action and token list).
//
// Results: 0 taken; 7 a word out of place; 11 a soft-select number outside
// 0.01 to 9999.99; those of the target-type state, the copy destination
// and the existence check unchanged.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/CopyDestinationStateC.h"
#include "CommandLine/ParserStateC.h"
#include "CommandLine/TargetTypeStateC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandResult.h"
#include "Engine/Context/LevelItemKind.h"

class ParsedCommandC;

class TargetStateC : public ParserStateC {
public:
    enum : std::int32_t {
        SUB_START = 0,
        SUB_TARGET = 1,
        SUB_COPY_TO = 2,
        SUB_TARGET_WORD = 3,
        SUB_DESTINATION = 4,
        SUB_MOVE_TO = 5,
        SUB_AFTER_TARGET = 6,
        SUB_LABEL = 7,
        SUB_SOFT_SELECT = 8,
        SUB_CONTENTS = 9,
        SUB_ENTER = 10,
        SUB_END = 11,
        SUB_AT = 12,
        SUB_ADDRESS_LEVEL = 13,
        SUB_PARK = 14,
        SUB_STORAGE = 15,
        SUB_DOUBLE = 16,
        SUB_INTERPOLATE = 17,
    };
    // The token item kind of a dimmer address level.
    static constexpr std::int32_t ITEM_ADDRESS_LEVEL = LEVEL_ADDRESS;
    static constexpr std::int32_t PARK_OPTION = 14;

    explicit TargetStateC(CommandLineC* owner);

    // Not complete, sub-state 0, the label emptied, both children reset.
    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;

    TargetTypeStateC& GetTargetType() { return m_targetType; }

private:
    ParsedCommandC* Command() const;
    std::int32_t Target(ParserToken* token);
    std::int32_t StartCopy(std::int32_t operation);
    std::int32_t Destination(ParserToken* token);
    std::int32_t Label(ParserToken* token);
    std::int32_t SoftSelect(ParserToken* token);
    std::int32_t Contents(ParserToken* token);
    std::int32_t AddressLevel(ParserToken* token);
    std::int32_t Storage(ParserToken* token);
    std::int32_t Double(ParserToken* token);
    std::int32_t End();

    TargetTypeStateC m_targetType;
    CopyDestinationStateC m_destination;
    char m_label[CommandActionC::LABEL_LENGTH] = {};
};
