#pragma once
// The grammar state that reads a target: a target-type word and its number
// list ("Group 5", "Color Palette 3 Thru 7", "Cue 2 / 10 Part 3"), or only a
// number, whose type then comes from the command or from the context (the
// type word is written into the command text). A TargetListStateC reads the
// numbers; the result is a command target part (type, identity, numbers).
// While a palette word is read the identity's list holds the palette kind.
//
// Results: those of the target list (0, 1, 3 and its errors); 1 at once for
// the park, patch and setup targets where the owner accepts them; 7 for a
// word that names no target here.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/CommandPartC.h"
#include "CommandLine/ParserStateC.h"
#include "CommandLine/TargetListStateC.h"

// What an owner asks of the target list after every reset and set-up.
struct TargetListOptionsC {
    bool mustExist = false;
    bool thruAllowed = false;
    bool plusAllowed = false;
    bool thruAfterPart = false;
    bool firstPart = false;
};

class TargetTypeStateC : public ParserStateC {
public:
    enum : std::int32_t {
        SUB_START = 0,
        SUB_CUE = 2,
        SUB_GROUP = 3,
        SUB_PRESET = 4,
        SUB_SUB = 5,
        SUB_EFFECT = 6,
        SUB_MACRO = 7,
        SUB_SNAPSHOT = 8,
        SUB_PARK = 9,
        SUB_EVENT = 10,
        SUB_SETUP = 11,
        SUB_PATCH = 12,
        SUB_ADDRESS = 13,
        SUB_CURVE = 14,
        SUB_AFTER_TYPE = 15,
        SUB_PALETTE = 16,
        SUB_FROM_CONTEXT = 17,
        SUB_PART_WITHOUT_TYPE = 20,
        SUB_LIST = 23,
    };
    // Parser-state codes shown while a target is read.
    static constexpr std::int32_t PROMPT_SNAPSHOT = 46;
    static constexpr std::int32_t PROMPT_ADDRESS = 48;
    static constexpr std::int32_t PROMPT_PALETTE = 49;

    explicit TargetTypeStateC(CommandLineC* owner);

    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;

    const CommandTargetPartC& GetPart() const { return m_part; }
    TargetListStateC& GetTargets() { return m_targets; }
    void SetListOptions(const TargetListOptionsC& options);
    void SetAcceptsSpecial(bool on) { m_acceptsSpecial = on; }
    void SetLivePrompts(bool on) { m_livePrompts = on; }
    // The type a later word or number is read as (a copy's source type): a
    // number read before any type word takes it in place of the context's.
    void PresetType(std::int32_t type, double paletteKind);
    // Ready for the numbers of the type, as after its type word.
    void BeginNumbers(std::int32_t type, double paletteKind);

private:
    // The target list set up for the type (palettes with their kind); the
    // sub-state becomes SUB_AFTER_TYPE. The type word stays in the text.
    std::int32_t SetUpFor(std::int32_t type, double paletteKind, ParserToken* token);
    // Park, patch and setup: a complete target without a number.
    std::int32_t TakeSpecial(std::int32_t type, ParserToken* token);
    std::int32_t FromContext(ParserToken* token);
    void PalettePrompt();
    void ApplyListOptions();

    TargetListStateC m_targets;
    CommandTargetPartC m_part;
    TargetListOptionsC m_options;
    bool m_acceptsSpecial = false;
    bool m_livePrompts = false;
};
