#pragma once
// The grammar state of the patch commands: which channels (the user's
// selected channels, "Chan" and channels, or none) go to which output
// addresses ("Address" or "@" and an address list), and the attributes of
// the patched fixtures: fixture type (a manufacturer and a model of the
// fixture library), proportion, curve, output interface, address offset,
// dimmer doubling ("A", "B", "Undouble"), pan/tilt inversion and swap, the
// fixture part, the label texts ("Label", "Text1" to "Text4", "Notes"), a
// wheel value of a parameter, the lamp words and "Delete".
//
// Everything goes straight into the parsed command (its action and its
// token list's patch fields); the owner waits for the complete flag and
// executes. Names of the library are written with the library's letters;
// the texts Text1 to Text4 become names (blanks turn into "_", a leading
// digit gets "_" in front). "Curve" reads an existing curve at once.
//
// Results: 0 taken; 7 a word out of place, a name the library or show does
// not know, a second part number, a label word that would not fit; 11 a
// channel or part beyond the show's channel count, an offset outside 1 to
// 99999, a proportion above 201; those of the address and curve lists
// unchanged (42 a curve that does not exist). An error of a typed channel
// selection answers 0.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>
#include <string>

#include "CommandLine/ParserStateC.h"
#include "CommandLine/SelectionStateC.h"
#include "CommandLine/TargetListStateC.h"
#include "Engine/Context/CommandResult.h"

class CommandActionC;
class CommandTokenListC;

class PatchStateC : public ParserStateC {
public:
    // Token-list values of the interface words and the doubling words.
    static constexpr std::int32_t INTERFACE_OFFLINE = 0;
    static constexpr std::int32_t INTERFACE_ALL = 1;
    static constexpr std::int32_t INTERFACE_WDMX = 2;
    static constexpr std::int32_t INTERFACE_ACN = 3;
    static constexpr std::int32_t DOUBLING_UNDOUBLE = 0;
    static constexpr std::int32_t DOUBLING_A = 1;
    static constexpr std::int32_t DOUBLING_B = 2;
    // Label modes of the text words.
    static constexpr std::int32_t LABEL_MODE_LABEL = 3;
    static constexpr std::int32_t LABEL_MODE_TEXT1 = 4;
    static constexpr std::int32_t LABEL_MODE_NOTES = 8;

    explicit PatchStateC(CommandLineC* owner);

    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;

    // A text made a name: every blank becomes "_", a leading digit gets "_"
    // in front.
    static std::string MakeName(const std::string& text);

private:
    std::int32_t Dispatch(ParserToken* token);
    CommandActionC& Action() const;
    CommandTokenListC& Tokens() const;
    // The user's channels (the last channel selection).
    std::int32_t UserChannelCount() const;
    std::int32_t ChannelCount() const;
    void SetPatchEdit();

    std::int32_t Start(ParserToken* token);
    std::int32_t TypedChannels(ParserToken* token);
    std::int32_t Addresses(ParserToken* token);
    std::int32_t FixtureChannel(ParserToken* token);
    std::int32_t Offset(ParserToken* token);
    std::int32_t Interface(ParserToken* token);
    std::int32_t Manufacturer(ParserToken* token);
    std::int32_t Model(ParserToken* token);
    std::int32_t Part(ParserToken* token);
    std::int32_t Proportion(ParserToken* token);
    std::int32_t Curve(ParserToken* token);
    std::int32_t WheelParameter(ParserToken* token);
    std::int32_t WheelValue(ParserToken* token);
    std::int32_t Doubling(ParserToken* token);
    std::int32_t LabelWord(ParserToken* token);
    std::int32_t LabelText(ParserToken* token);
    // A number of digits and a point; -2 for another word.
    static double ReadWhole(const ParserToken* token);
    // A channel or part number, 0 to the show's channel count: 0 with the
    // value once complete, NOT_YET while it is typed, 7 for another word,
    // 11 beyond the count.
    static constexpr std::int32_t NOT_YET = -1;
    std::int32_t ChannelNumber(const ParserToken* token, double& value) const;

    TargetListStateC m_targets;
    SelectionStateC m_selection;
};
