#pragma once
// The grammar state that reads which objects of one target type a command
// means: an optional list ("2 /"), a number, an optional part (or step of an
// effect), an optional "Thru" end and further numbers joined by "+", the
// words "_Next" and "_Last", and the current object when no number is typed.
// Every command-family state that names show objects owns one, configures it
// with the target type and the flags it needs, hands it tokens and reads the
// result: the identity of the (first) target, the "Thru" end and the
// ordered set of entered numbers.
//
// Numbers of the target types that take decimals (all but 2, 13, 24, 27 and
// 37) are held in units of 1/10000 (5 is 50000); lists and parts are plain.
// Addresses are absolute: universe u, address a gives (u - 1) x 512 + a.
// While it reads, it writes the numbers it chooses for the user (the current
// object, the next one, a default list, a cue's first part) into the command
// line, so that the display shows the command as it will run.
//
// Results: 0 token taken; 1 the list is complete and the token is not its
// own; 3 nothing was entered and the token is not its own; errors 2, 7, 8,
// 10 (number out of range), 20 (no cue in the list) and the existence
// check's codes (13 group, 14 submaster, 15 cue, 16 palette, 17 preset, 18
// effect, 30 macro, 39 snapshot, 42 curve).
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>
#include <string>

#include "CommandLine/ParserStateC.h"
#include "Engine/Context/CommandResult.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

class IShowDataC;
class ISelectedFaderCueC;

class TargetListStateC : public ParserStateC {
public:
    // Sub-states.
    enum : std::int32_t {
        SUB_START = 0,
        SUB_LIST = 1,
        SUB_NUMBER = 2,
        SUB_AFTER_NUMBER = 3,
        SUB_CHOSEN = 4,
        SUB_NEXT = 5,
        SUB_LAST = 6,
        SUB_CURRENT = 7,
        SUB_PLUS = 8,
        SUB_PART_AT_START = 9,
        SUB_PART = 10,
        SUB_AFTER_PART_WORD = 11,
        SUB_PART_NUMBER = 12,
        SUB_AFTER_PART = 15,
        SUB_FIRST_PART = 16,
        SUB_THRU = 17,
        SUB_AFTER_THRU = 18,
        SUB_THRU_NUMBER = 19,
        SUB_THRU_NEXT = 20,
        SUB_THRU_LAST = 21,
        SUB_THRU_CURRENT = 22,
        SUB_AFTER_THRU_END = 23,
        SUB_DONE = 24,
    };

    explicit TargetListStateC(CommandLineC* owner);

    // The list (-1.0: none given) and the target type; zeroAllowed lets 0 be
    // typed. Sets decimals, range and part permission by type; the owner
    // then sets the flags it needs.
    void Configure(double list, std::int32_t type, bool zeroAllowed);
    // Every member to its reset value, sub-state 0.
    void Reset() override;

    std::int32_t HandleToken(ParserToken* token) override;
    // Action 1: a target-type word must name this state's type (else 7);
    // the token is swallowed.
    std::int32_t DefaultAction(ParserToken* token, std::int32_t action) override;
    // The state's own walk: rows match by word or wildcard (mode filters and
    // conditions are not looked at); without a match the list closes when
    // complete, else 7.
    std::int32_t Step(const KeywordRow* table, ParserToken* token) override;
    // With must-exist the target must exist (its check's code); otherwise
    // with auto-number a number beyond the last object becomes last + 1 (1
    // in an empty list). A reversed "Thru" range is put in order. 0 or the
    // code.
    std::int32_t Validate() override;

    // Fills the first part, completes, validates and collects the set; 1 or
    // Validate's code.
    std::int32_t CloseList();

    TObjectId GetIdentity() const { return m_identity; }
    double GetThruEnd() const { return m_thruEnd; }
    const SelectionListC& GetNumbers() const { return m_numbers; }
    std::int32_t GetTargetType() const { return m_targetType; }

    // ---- the owner's switches (after Configure) ---------------------------------------
    void SetNoCurrent(bool on) { m_noCurrent = on; }
    void SetMustExist(bool on) { m_mustExist = on; }
    void SetEnterFinishes(bool on) { m_enterFinishes = on; }
    void SetThruAllowed(bool on) { m_thruAllowed = on; }
    void SetPlusAllowed(bool on) { m_plusAllowed = on; }
    void SetMaximum(double maximum) { m_max = maximum; }
    void SetMinimum(double minimum) { m_min = minimum; }
    void SetFirstPart(bool on) { m_firstPart = on; }
    void SetPartAllowed(bool on) { m_partAllowed = on; }
    void SetClearPartOnCurrent(bool on) { m_clearPartOnCurrent = on; }
    void SetThruAfterPart(bool on) { m_thruAfterPart = on; }
    void SetAutoNumber(bool on) { m_autoNumber = on; }
    void SetQuietCurrent(bool on) { m_quietCurrent = on; }
    void SetDefaultList(double list) { m_defaultList = list; }
    // For cues, "current" means the selected fader's cue when it has one.
    void SetFromFader(bool on) { m_fromFader = on; }
    // Where the selected fader's cue comes from (not owned; null: none).
    void SetSelectedFaderSource(ISelectedFaderCueC* source) { m_fader = source; }
    bool IsMustExist() const { return m_mustExist; }
    bool IsDecimal() const { return m_decimals; }

private:
    // ---- sub-states ----------------------------------------------------------------------
    std::int32_t HandleList(ParserToken* token);
    std::int32_t HandleNumber(ParserToken* token, bool thruEnd);
    std::int32_t HandleNonNumber(ParserToken* token);
    std::int32_t HandleAfterNumber(ParserToken* token);
    std::int32_t HandleNextLast(ParserToken* token, bool next);
    std::int32_t HandleCurrent(ParserToken* token);
    std::int32_t HandlePlus(ParserToken* token);
    std::int32_t HandlePartAtStart(ParserToken* token);
    std::int32_t HandlePart(ParserToken* token);
    std::int32_t HandlePartNumber(ParserToken* token);
    std::int32_t HandleFirstPart(ParserToken* token);
    std::int32_t HandleThru(ParserToken* token);
    std::int32_t HandleThruNextLast(ParserToken* token, bool next);
    std::int32_t HandleThruCurrent(ParserToken* token);

    // ---- helpers -----------------------------------------------------------------------------
    IShowDataC* Show() const;
    // The context's current object of the type in the entered list.
    TObjectId Current() const;
    // The existence check with enter-finishes as its list flag; 0 or a code.
    std::int32_t Exists(const TObjectId& identity) const;
    // Appends the identity as command words (the list shown for cues when
    // showList).
    void Echo(const TObjectId& identity, bool showList);
    // Appends a plain number (a list, a part) as a word.
    void EchoInteger(double number);
    // A typed value in the units the identity holds.
    double ToUnits(double value) const;
    // Cues, events and relays without a list get the default list.
    void ApplyDefaultList();
    // The set of entered numbers from the identity and the "Thru" end.
    void CollectSet();
    // A multi-part cue without a typed part gets its first part.
    void FillFirstPart();
    // A token that ends its case is consumed.
    static void Consume(ParserToken* token) { token->text[0] = '\0'; }

    std::int32_t m_targetType = 0;
    double m_thruEnd = -1.0;
    SelectionListC m_numbers;
    TObjectId m_identity;
    bool m_noCurrent = false;
    bool m_mustExist = false;
    bool m_enterFinishes = false;
    bool m_decimals = true;
    bool m_thruAllowed = false;
    bool m_plusAllowed = false;
    double m_max = 9999.99;
    double m_min = 0.01;
    bool m_firstPart = false;
    bool m_partAllowed = false;
    bool m_clearPartOnCurrent = false;
    bool m_thruAfterPart = false;
    bool m_autoNumber = false;
    bool m_quietCurrent = false;
    bool m_partEntry = false;
    double m_defaultList = -1.0;
    bool m_fromFader = false;
    // Beside the table: the list was typed with "/" (an Enter then means the
    // list's first cue).
    bool m_listTyped = false;
    // The list stands in the command line (typed, inserted or echoed).
    bool m_listShown = false;
    ISelectedFaderCueC* m_fader = nullptr;
};
