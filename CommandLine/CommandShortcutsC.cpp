/*
 * Turns edit keys, stepping keys and short words into command text, mostly by changing the line's
 * text and feeding it again. Edit commands shorten or empty the line; ContinuesPrevious decides
 * whether a word carries on the finished command; BeforeToken steps with Next or Last, or puts the
 * current target in front of a word that needs one; RewriteSpecialKey swaps or consumes single
 * keys. The work rests on state held by the line: text, pending word, reusable length, finished
 * flag and parsed command. Feeding and clearing overwrite that state, so values needed later are
 * copied out first.
 */
#include "CommandLine/CommandShortcutsC.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "CommandLine/CharacterClass.h"
#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandStateC.h"
#include "CommandLine/CommandText.h"
#include "CommandLine/ICommandGrammarC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/LevelItemKind.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/TokenItemC.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/CommandKeywords.h"

namespace {

// Words that continue the previous command: the keyword and the mode it
// applies in (0 any).
constexpr KeywordRow kContinuation[] = {
    {KW_Chan, 0, false, 0, -1, 0},
    {KW_Select, 0, false, 0, -1, 0},
    {KW_PLUS, 0, false, 0, -1, 0},
    {KW_MINUS, 0, false, 0, -1, 0},
    {KW_Offset, 0, false, 0, -1, 0},
    {KW_Thru, 0, false, 0, -1, 0},
    {KW_AT_SIGN, 0, false, 0, -1, 0},
    {KW_At, 0, false, 0, -1, 0},
    {KW_Out, 0, false, 0, -1, 0},
    {KW_Home, 0, false, 0, -1, 0},
    {KW_Flip, 0, false, 0, -1, 0},
    {KW_Level, 0, false, 0, -1, 0},
    {KW_Full, 0, false, 0, -1, 0},
    {KW_Next, 0, false, 0, -1, 0},
    {KW_Last, 0, false, 0, -1, 0},
    {KW_Min, 0, false, 0, -1, 0},
    {KW_Make_Absolute, 0, false, 0, -1, 0},
    {KW_Make_Manual, 0, false, 0, -1, 0},
    {KW_Make_Null, 0, false, 0, -1, 0},
    {KW_TOKEN_PARAMETERTYPE, 0, false, 0, -1, 0},
    {KW_AllNPs, 0, false, 0, -1, 0},
    {KW_TOKEN_CATEGORYTYPE, 0, false, 0, -1, 0},
    {KW_RecallFrom, 0, false, 0, -1, 0},
    {KW_Plus_10, 0, false, 0, -1, 0},
    {KW_Minus_10, 0, false, 0, -1, 0},
    {KW_Lamp_Control, 0, false, 0, -1, 0},
    {KW_Lamp_On, 0, false, 0, -1, 0},
    {KW_Douse, 0, false, 0, -1, 0},
    {KW_Calibrate, 0, false, 0, -1, 0},
    {KW_ShutDown_Fixture, 0, false, 0, -1, 0},
    {KW_Test_Fixture, 0, false, 0, -1, 0},
    {KW_CopyTo, 0, false, 0, -1, 0},
    {KW_CueOnly, 0, false, 1, -1, 0},
    {KW_Track, 0, false, 1, -1, 0},
    {KW_Assert, 0, false, 1, -1, 0},
    {KW_Block, 0, false, 1, -1, 0},
    {KW_Mark, 0, false, 1, -1, 0},
    {KW_Time, 0, false, 1, -1, 0},
    {KW_Delay, 0, false, 1, -1, 0},
    {KW_Intensity_Palette, 0, false, 1, -1, 0},
    {KW_Focus_Palette, 0, false, 1, -1, 0},
    {KW_Color_Palette, 0, false, 1, -1, 0},
    {KW_Beam_Palette, 0, false, 1, -1, 0},
    {KW_Preset, 0, false, 1, -1, 0},
    {KW_Effect, 0, false, 1, -1, 0},
    {KW_Assert, 0, false, 6, -1, 0},
    {KW_Block, 0, false, 6, -1, 0},
    {KW_Mark, 0, false, 6, -1, 0},
    {KW_Time, 0, false, 6, -1, 0},
    {KW_Delay, 0, false, 6, -1, 0},
    {KW_RemDim, 0, false, 6, -1, 0},
    {KW_Capture, 0, false, 6, -1, 0},
    {KW_Sneak, 0, false, 6, -1, 0},
    {KW_Park, 0, false, 6, -1, 0},
    {KW_Intensity_Palette, 0, false, 6, -1, 0},
    {KW_Focus_Palette, 0, false, 6, -1, 0},
    {KW_Color_Palette, 0, false, 6, -1, 0},
    {KW_Beam_Palette, 0, false, 6, -1, 0},
    {KW_Preset, 0, false, 6, -1, 0},
    {KW_Effect, 0, false, 6, -1, 0},
    {KW_Intensity_Palette, 0, false, 2, -1, 0},
    {KW_Focus_Palette, 0, false, 2, -1, 0},
    {KW_Color_Palette, 0, false, 2, -1, 0},
    {KW_Beam_Palette, 0, false, 2, -1, 0},
    {KW_Preset, 0, false, 2, -1, 0},
    {KW_Intensity_Palette, 0, false, 4, -1, 0},
    {KW_Focus_Palette, 0, false, 4, -1, 0},
    {KW_Color_Palette, 0, false, 4, -1, 0},
    {KW_Beam_Palette, 0, false, 4, -1, 0},
    {KW_Interface, 0, false, 19, -1, 0},
    {KW_WDMX, 0, false, 19, -1, 0},
    {KW_ACN, 0, false, 19, -1, 0},
    {KW_All, 0, false, 19, -1, 0},
    {KW_Offline, 0, false, 19, -1, 0},
    {KW_Label, 0, false, 19, -1, 0},
    {KW_Delete, 0, false, 19, -1, 0},
    {KW_Swap_Fixture, 0, false, 19, -1, 0},
    {KW_Invert_Pan, 0, false, 19, -1, 0},
    {KW_Invert_Tilt, 0, false, 19, -1, 0},
    {KW_TOKEN_MANUFTYPE, 0, false, 19, -1, 0},
    {KW_Type, 0, false, 19, -1, 0},
    {KW_Address, 0, false, 19, -1, 0},
    {KW_Part, 0, false, 19, -1, 0},
    {KW_Text1, 0, false, 19, -1, 0},
    {KW_Text2, 0, false, 19, -1, 0},
    {KW_Text3, 0, false, 19, -1, 0},
    {KW_Text4, 0, false, 19, -1, 0},
    {KW_Notes, 0, false, 19, -1, 0},
    {KW_Proportion, 0, false, 19, -1, 0},
    {KW_Curve, 0, false, 19, -1, 0},
    KEYWORD_TABLE_END,
};

// The words that bring in the current target at the start of a command:
// the keyword, its scope (1 the whole target without its part, 2 without
// its number, 3 the command's own target, only after a command that chose
// one; 0 the current target as it is) and the mode it applies in (0 any).
// The first row that applies wins.
constexpr KeywordRow kInsertion[] = {
    {KW_Label, 1, false, 10, -1, 0},
    {KW_Label, 0, false, 0, -1, 0},
    {KW_Move_To, 0, false, 0, -1, 0},
    {KW_HTP, 2, false, 0, -1, 0},
    {KW_AT_SIGN, 3, false, 0, -1, 0},
    {KW_CopyTo, 0, false, 0, -1, 0},
    {KW_Interpolate, 0, false, 0, -1, 0},
    {KW_Linear, 0, false, 0, -1, 0},
    {KW_StepBased, 0, false, 0, -1, 0},
    {KW_HForm, 1, false, 0, -1, 0},
    {KW_VForm, 1, false, 0, -1, 0},
    {KW_Axis, 1, false, 0, -1, 0},
    // Cue.
    {KW_Independent, 2, false, 1, -1, 0},
    {KW_Delay, 0, false, 1, -1, 0},
    {KW_Time, 0, false, 1, -1, 0},
    {KW_Manual, 0, false, 1, -1, 0},
    {KW_Link, 0, false, 1, -1, 0},
    {KW_Loop, 0, false, 1, -1, 0},
    {KW_Follow, 0, false, 1, -1, 0},
    {KW_Hang, 0, false, 1, -1, 0},
    {KW_Mark, 0, false, 1, -1, 0},
    {KW_AutoMarkOff, 0, false, 1, -1, 0},
    {KW_Allfade, 0, false, 1, -1, 0},
    {KW_Hold, 0, false, 1, -1, 0},
    {KW_Block, 0, false, 1, -1, 0},
    {KW_Assert, 0, false, 1, -1, 0},
    {KW_Rate, 0, false, 1, -1, 0},
    {KW_Curve, 0, false, 1, -1, 0},
    {KW_Color, 3, false, 1, -1, 0},
    {KW_Focus, 3, false, 1, -1, 0},
    {KW_Beam, 3, false, 1, -1, 0},
    {KW_Intensity, 3, false, 1, -1, 0},
    {KW_Execute, 0, false, 1, -1, 0},
    {KW_Effect, 0, false, 1, -1, 0},
    {KW_Part, 1, false, 1, -1, 0},
    // Submaster.
    {KW_Time, 0, false, 2, -1, 0},
    {KW_Manual, 0, false, 2, -1, 0},
    {KW_Hold, 0, false, 2, -1, 0},
    {KW_Additive, 0, false, 2, -1, 0},
    {KW_Inhibitive, 0, false, 2, -1, 0},
    {KW_Dependent, 0, false, 2, -1, 0},
    {KW_Independent, 0, false, 2, -1, 0},
    // Live.
    {KW_Delay, 0, false, 6, -1, 0},
    {KW_Time, 0, false, 6, -1, 0},
    {KW_Manual, 0, false, 6, -1, 0},
    {KW_Link, 0, false, 6, -1, 0},
    {KW_Loop, 0, false, 6, -1, 0},
    {KW_Follow, 0, false, 6, -1, 0},
    {KW_Hang, 0, false, 6, -1, 0},
    {KW_Mark, 0, false, 6, -1, 0},
    {KW_AutoMarkOff, 0, false, 6, -1, 0},
    {KW_Allfade, 0, false, 6, -1, 0},
    {KW_Hold, 0, false, 6, -1, 0},
    {KW_Block, 0, false, 6, -1, 0},
    {KW_Assert, 0, false, 6, -1, 0},
    {KW_Rate, 0, false, 6, -1, 0},
    {KW_Curve, 0, false, 6, -1, 0},
    {KW_Color, 3, false, 6, -1, 0},
    {KW_Focus, 3, false, 6, -1, 0},
    {KW_Beam, 3, false, 6, -1, 0},
    {KW_Intensity, 3, false, 6, -1, 0},
    {KW_Additive, 0, false, 6, -1, 0},
    {KW_Inhibitive, 0, false, 6, -1, 0},
    {KW_Dependent, 0, false, 6, -1, 0},
    {KW_Independent, 0, false, 6, -1, 0},
    {KW_Size, 0, false, 6, -1, 0},
    {KW_Template, 0, false, 6, -1, 0},
    {KW_Part, 1, false, 6, -1, 0},
    {KW_Step, 1, false, 6, -1, 0},
    {KW_Reverse, 0, false, 6, -1, 0},
    {KW_Bounce, 0, false, 6, -1, 0},
    {KW_Flip, 0, false, 6, -1, 0},
    {KW_FadeIn, 1, false, 6, -1, 0},
    {KW_FadeOut, 1, false, 6, -1, 0},
    {KW_Entry, 1, false, 6, -1, 0},
    {KW_Execute, 0, false, 6, -1, 0},
    {KW_Pattern, 0, false, 6, -1, 0},
    {KW_Grouping, 1, false, 6, -1, 0},
    {KW_Offset, 0, false, 6, -1, 0},
    {KW_Trail, 1, false, 6, -1, 0},
    // Effect.
    {KW_InTime, 0, false, 10, -1, 0},
    {KW_DecayTime, 0, false, 10, -1, 0},
    {KW_Dwell, 0, false, 10, -1, 0},
    {KW_StepTime, 0, false, 10, -1, 0},
    {KW_OnState, 0, false, 10, -1, 0},
    {KW_OffState, 0, false, 10, -1, 0},
    {KW_Value, 0, false, 10, -1, 0},
    {KW_Parameters, 0, false, 10, -1, 0},
    {KW_Chan, 0, false, 10, -1, 0},
    {KW_Insert, 0, false, 10, -1, 0},
    {KW_Template, 1, false, 10, -1, 0},
    {KW_Size, 0, false, 10, -1, 0},
    {KW_Rate, 0, false, 10, -1, 0},
    {KW_Cycles, 1, false, 10, -1, 0},
    {KW_Part, 1, false, 10, -1, 0},
    {KW_Step, 1, false, 10, -1, 0},
    {KW_Action, 0, false, 10, -1, 0},
    {KW_Pattern, 0, false, 10, -1, 0},
    {KW_Grouping, 1, false, 10, -1, 0},
    {KW_Time, 0, false, 10, -1, 0},
    {KW_Trail, 1, false, 10, -1, 0},
    {KW_Offset, 0, false, 10, -1, 0},
    {KW_Reverse, 0, false, 10, -1, 0},
    {KW_Bounce, 0, false, 10, -1, 0},
    {KW_Flip, 0, false, 10, -1, 0},
    {KW_Interpolate, 0, false, 10, -1, 0},
    {KW_Delay, 0, false, 10, -1, 0},
    {KW_Random_Rate, 0, false, 10, -1, 0},
    {KW_Random_Groups, 0, false, 10, -1, 0},
    {KW_FadeIn, 1, false, 10, -1, 0},
    {KW_FadeOut, 1, false, 10, -1, 0},
    {KW_Entry, 1, false, 10, -1, 0},
    {KW_TOKEN_PARAMETERTYPE, 0, false, 10, -1, 0},
    // Output address.
    {KW_Chan, 0, false, 24, -1, 0},
    {KW_Interface, 0, false, 24, -1, 0},
    {KW_WDMX, 0, false, 24, -1, 0},
    {KW_ACN, 0, false, 24, -1, 0},
    {KW_All, 0, false, 24, -1, 0},
    {KW_Offline, 0, false, 24, -1, 0},
    {KW_Label, 0, false, 24, -1, 0},
    {KW_Swap_Fixture, 0, false, 24, -1, 0},
    {KW_Invert_Pan, 0, false, 24, -1, 0},
    {KW_Invert_Tilt, 0, false, 24, -1, 0},
    {KW_TOKEN_MANUFTYPE, 0, false, 24, -1, 0},
    {KW_Type, 0, false, 24, -1, 0},
    {KW_Part, 0, false, 24, -1, 0},
    {KW_Text1, 0, false, 24, -1, 0},
    {KW_Text2, 0, false, 24, -1, 0},
    {KW_Text3, 0, false, 24, -1, 0},
    {KW_Text4, 0, false, 24, -1, 0},
    {KW_Notes, 0, false, 24, -1, 0},
    {KW_Proportion, 0, false, 24, -1, 0},
    {KW_Curve, 0, false, 24, -1, 0},
    // Show-control event.
    {KW_Label, 0, false, 27, -1, 0},
    {KW_Time, 0, false, 27, -1, 0},
    {KW_Address, 0, false, 27, -1, 0},
    {KW_Sub, 0, false, 27, -1, 0},
    {KW_Cue, 0, false, 27, -1, 0},
    {KW_Macro, 0, false, 27, -1, 0},
    {KW_On, 0, false, 27, -1, 0},
    {KW_Off, 0, false, 27, -1, 0},
    {KW_SMPTE, 2, false, 27, -1, 0},
    {KW_MIDI, 2, false, 27, -1, 0},
    {KW_RTC, 2, false, 27, -1, 0},
    {KW_Analog, 2, false, 27, -1, 0},
    {KW_Source, 2, false, 27, -1, 0},
    {KW_FirstTime, 2, false, 27, -1, 0},
    {KW_LastTime, 2, false, 27, -1, 0},
    {KW_External, 2, false, 27, -1, 0},
    {KW_Internal, 2, false, 27, -1, 0},
    {KW_FrameRate, 2, false, 27, -1, 0},
    // Snapshot.
    {KW_Faders, 0, false, 34, -1, 0},
    {KW_Encoders, 0, false, 34, -1, 0},
    {KW_DirectSelects, 0, false, 34, -1, 0},
    {KW_Monitors, 0, false, 34, -1, 0},
    {KW_Filters, 0, false, 34, -1, 0},
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kParameterWord[] = {
    {KW_TOKEN_PARAMETERTYPE, 0, false, 0, -1, 0},
    KEYWORD_TABLE_END,
};

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

bool EndsInNumber(const std::string& text)
{
    // Looks at the last character alone, so a trailing blank hides a number: "Chan 12" passes and
    // "Chan 12 " does not. The callers here trim the text first.
    return !text.empty() && ClassOf(text.back()) == CharacterClass::NUMBER;
}

void TrimEnd(std::string& text)
{
    while (!text.empty() && ClassOf(text.back()) == CharacterClass::BLANK)
        text.pop_back();
}

// The text without its last word; a number loses only its last digit.
void DropLastWord(std::string& text)
{
    // Trimming comes first because a trailing blank would hide the word before it. "Chan 12 "
    // becomes "Chan 1", and one more call gives "Chan ".
    TrimEnd(text);
    if (EndsInNumber(text)) {
        text.pop_back();
        return;
    }
    const std::size_t blank = text.find_last_of(' ');
    text.resize(blank == std::string::npos ? 0 : blank + 1);
}

// The level item of an output address ("Address 5 @ 50").

// Whether the text holds the word.
bool HasWord(const std::string& text, const std::string& word)
{
    for (const std::string& each : Words(text)) {
        if (each == word)
            return true;
    }
    return false;
}

// The user's current channels in ascending order; with pending the
// pending selection's when it has any (a command with ":" leaves the
// selection before the ":" there).
std::vector<int> SelectedChannels(ContextC* context, bool pending)
{
    std::vector<int> channels;
    ChannelLevelListC* selection = context == nullptr ? nullptr : context->GetUserSelection(false);
    ChannelLevelListC* held = pending && context != nullptr ? context->GetUserLastSelection() : nullptr;
    // A held selection replaces the current one and is not merged with it; when it is empty, the
    // current selection still counts.
    if (held != nullptr && !held->IsEmpty())
        selection = held;
    for (ChannelLevelC* record = selection == nullptr ? nullptr : selection->FirstRecord(); record != nullptr;
         record = record->Next())
        channels.push_back(record->GetChannel());
    // Neighbour does binary searches and NextLastKey takes front and back as the lowest and
    // highest channel, so both depend on this order.
    std::sort(channels.begin(), channels.end());
    return channels;
}

// The selected channel after (next) or before the channel; with wrap the
// first or last one when there is none, else the channel itself (also
// for an empty selection).
int Neighbour(const std::vector<int>& selected, int channel, bool next, bool wrap)
{
    if (selected.empty())
        return channel;
    // The channel need not be in the list. With 3, 7 and 12 selected, next from 5 gives 7, and
    // from 12 it gives 3 with wrap or 12 without. upper_bound steps past an entry equal to the
    // channel.
    if (next) {
        const auto it = std::upper_bound(selected.begin(), selected.end(), channel);
        return it != selected.end() ? *it : wrap ? selected.front() : channel;
    }
    // lower_bound finds the first entry not below the channel, so the one before it is the nearest
    // lower: from 5 in 3, 7, 12 that is 3. From 3 there is none, which gives 12 with wrap and 3
    // without.
    const auto it = std::lower_bound(selected.begin(), selected.end(), channel);
    return it != selected.begin() ? *(it - 1) : wrap ? selected.back() : channel;
}

// The target types whose objects hold levels (a Next or Last after such a
// command steps on).
bool IsLevelTargetType(std::int32_t type)
{
    // Tests a range of codes, so the answer depends on the numbering in TargetType: a type
    // numbered between CUE and GROUP is included.
    return type >= TargetType::CUE && type <= TargetType::GROUP;
}

// The point of the curve after (next) or before the point, wrapping at the
// ends; the point itself when the curve has no other.
int NextCurvePoint(const CurveC& curve, int point, bool next)
{
    std::vector<int> points;
    for (const auto& entry : curve.Points().Objects())
        points.push_back(static_cast<int>(entry.first));
    return Neighbour(points, point, next, true);
}

std::string LastWordOf(const std::string& text)
{
    const std::vector<std::string> words = Words(text);
    return words.empty() ? std::string() : words.back();
}

bool IsToken(const ParserToken& token, CommandKeywordId keyword)
{
    return ParserStateC::IsWord(&token, keyword);
}

} // namespace

std::int32_t CommandShortcutsC::HighestChannel(CommandLineC& line)
{
    IShowDataC* show = line.GetShowData();
    // Without a show, its settings or a positive count the answer is 1, which keeps the range from
    // 1 to the highest channel from being empty.
    if (show == nullptr || show->GetSystemSettings() == nullptr || show->GetSystemSettings()->GetNumberOfChannels() < 1)
        return 1;
    return show->GetSystemSettings()->GetNumberOfChannels();
}

std::int32_t CommandShortcutsC::StepChannel(std::int32_t reference, bool next, std::int32_t highest)
{
    return SelectionStateC::StepChannel(reference, next, 1, highest);
}

// ---- edit commands ------------------------------------------------------------------------

bool CommandShortcutsC::RunEditCommand(CommandLineC& line, const char* word, std::int32_t& result)
{
    result = 0;
    if (SameWord(word, CommandKeyword(KW_Undo))) {
        if (CommandStateC* root = Root())
            root->ClearUserSelection();
        line.ResetParser();
        return true;
    }
    if (SameWord(word, CommandKeyword(KW_TOKEN_RESET_COMMAND))) {
        line.Clear();
        return true;
    }
    // Whatever is neither of the two words above runs as a backspace, so the caller has to pass
    // nothing but edit words.
    result = Backspace(line);
    return true;
}

std::int32_t CommandShortcutsC::Backspace(CommandLineC& line)
{
    // Three cases follow in order: a rejected word is dropped, else the pending word loses one
    // character, else the last accepted word goes. The first and the third apply while the command
    // is not finished.
    const bool done = line.GetRootState()->GetSubState() == ICommandGrammarC::ROOT_COMMAND_DONE;
    if (line.GetLastToken()[0] != '\0' && !done) {
        std::string display = line.GetDisplayText();
        std::string trimmed = display;
        TrimEnd(trimmed);
        if (EndsInNumber(trimmed)) {
            // The trimmed text already holds the pending word, so leaving that in place would show
            // it twice: "Chan " with a pending 5 would become "Chan 55". Without a blank behind it
            // the number stays open, so digits typed next extend it.
            line.SetPendingWord("");
            line.SetText(trimmed.c_str());
        }
        line.ClearLastToken();
        return line.Reparse();
    }
    const std::string pending = line.GetPendingWord();
    if (!pending.empty()) {
        line.SetPendingWord(pending.substr(0, pending.size() - 1).c_str());
        const std::string display = line.GetDisplayText();
        // When the last pending character goes, a Chan left at the end is taken off as well. With
        // "Chan 5", one backspace removes the 5, then Chan, and the line is empty.
        if (!display.empty() && pending.size() == 1 && LastWordOf(display) == CommandKeyword(KW_Chan))
            return RefeedWithoutConnectives(line, display);
        return line.Reparse();
    }
    if (CommandStateC* root = Root())
        root->ClearUserSelection();
    // A finished command is not taken apart word by word: one backspace empties the whole line.
    if (!done && line.GetDisplayText()[0] != '\0')
        return RemoveLastWordAndRefeed(line, line.GetDisplayText());
    line.ResetParser();
    return 0;
}

std::int32_t CommandShortcutsC::RemoveLastWordAndRefeed(CommandLineC& line, std::string text)
{
    // Clock times go back to digits first, so that the character dropped is a digit of the number
    // and not part of its display form.
    ClockTimesToDigits(text);
    DropLastWord(text);
    return RefeedWithoutConnectives(line, text);
}

std::int32_t CommandShortcutsC::RefeedWithoutConnectives(CommandLineC& line, std::string text)
{
    // Removing one of these words can expose another, hence the loop. "Chan 3 : Chan " loses Chan,
    // then the colon, and stops at the 3; "Chan 3" is then fed.
    for (;;) {
        const std::string last = LastWordOf(text);
        if (last.empty()
            || !(last == CommandKeyword(KW_Chan) || last == CommandKeyword(KW_COLON) || last == CommandKeyword(KW_Down)))
            break;
        // The word has to touch the end of the text before its length is cut off; with a trailing
        // blank its first letter would be left behind.
        TrimEnd(text);
        text.resize(text.size() - last.size());
    }
    TrimEnd(text);
    if (text.empty()) {
        line.Clear();
        return 0;
    }
    // A blank closes a word so that it is accepted at once. A number gets none and stays pending,
    // so it can still be extended or shortened digit by digit.
    if (!EndsInNumber(text))
        text += ' ';
    return line.Refeed(text.c_str());
}

// ---- continuation and +10/-10 -----------------------------------------------------------

bool CommandShortcutsC::ContinuesPrevious(CommandLineC& line, const char* token)
{
    CommandStateC* root = Root();
    if (root == nullptr || !line.IsFinished())
        return false;
    ContextC* context = line.GetContext();
    const std::int32_t mode = context == nullptr ? 0 : context->GetKind();
    if (mode == TargetType::GROUP || mode == TargetType::EFFECT || mode == TargetType::SETUP)
        return false;
    char word[COMMAND_WORD_SIZE];
    CopyCommandText(word, sizeof word, token);
    ParserToken probe {word, true, CommandLineC::INPUT_TYPED};
    // This test has to precede the table, which lists both words too. CutForLevelStep feeds the
    // part to be kept itself, so the answer is false; true would ask for the reusable text as
    // well.
    if (IsToken(probe, KW_Plus_10) || IsToken(probe, KW_Minus_10)) {
        CutForLevelStep(line);
        return false;
    }
    if (root->FindRow(kContinuation, &probe) == nullptr)
        return false;
    // A second Offset or Part replaces the first: when the word already stands in the reusable
    // part, that part is cut in front of it. With "Chan 1 Thru 10 Offset 2 " reusable, a new
    // Offset sets the length to 15 and keeps "Chan 1 Thru 10 ". A place at or beyond the reusable
    // length changes nothing.
    if (IsToken(probe, KW_Offset) || IsToken(probe, KW_Part)) {
        const std::string text = line.GetText();
        const std::size_t at = text.find(word);
        if (at != std::string::npos && static_cast<std::int32_t>(at) < line.GetReusableLength())
            line.SetReusableLength(static_cast<std::int32_t>(at));
    }
    return true;
}

void CommandShortcutsC::CutForLevelStep(CommandLineC& line)
{
    CommandStateC* root = Root();
    const std::vector<std::string> words = Words(line.GetText());
    std::size_t cut = 0;
    bool inRun = false;
    // Finds the end of the first unbroken run of @ signs and parameter words; the first other word
    // after it ends the loop. For "Chan 5 @ 50" the cut is 3, so "Chan 5 @ " is fed and the step
    // word takes the place of the 50. Without such a word the cut stays 0 and the line is left as
    // it is.
    for (std::size_t i = 0; i < words.size(); ++i) {
        char word[COMMAND_WORD_SIZE];
        CopyCommandText(word, sizeof word, words[i].c_str());
        ParserToken probe {word, true, CommandLineC::INPUT_TYPED};
        const bool level = words[i] == CommandKeyword(KW_AT_SIGN) || root->FindRow(kParameterWord, &probe) != nullptr;
        if (level) {
            inRun = true;
            cut = i + 1;
        } else if (inRun) {
            break;
        }
    }
    if (cut == 0)
        return;
    std::string text;
    for (std::size_t i = 0; i < cut; ++i)
        text += words[i] + " ";
    line.Refeed(text.c_str());
}

// ---- Next and Last --------------------------------------------------------------------------

std::int32_t CommandShortcutsC::BeforeToken(CommandLineC& line, ParserToken& token)
{
    const bool next = IsToken(token, KW_TOKEN_Next);
    if (next || IsToken(token, KW_TOKEN_Last))
        return NextLastKey(line, token, next);
    return InsertCurrentTarget(line, token);
}

// ---- current-target insertion ---------------------------------------------------------------

std::int32_t CommandShortcutsC::InsertCurrentTarget(CommandLineC& line, ParserToken& token)
{
    ParserStateC* root = line.GetRootState();
    ContextC* context = line.GetContext();
    ParsedCommandC* command = line.GetParsedCommand();
    const std::int32_t sub = root->GetSubState();
    // The words EnterTarget feeds can come back through this method, and m_inserting keeps them
    // from inserting again. Re-fed text and single keywords are left alone. A target is put in at
    // the start of a command or after a finished one, not in the middle.
    if (m_inserting || context == nullptr || command == nullptr || !token.complete
        || token.inputKind == CommandLineC::INPUT_REFEED || token.inputKind == CommandLineC::INPUT_KEYWORD
        || (sub != ICommandGrammarC::ROOT_START && sub != ICommandGrammarC::ROOT_COMMAND_DONE))
        return 0;
    const std::int32_t mode = context->GetKind();
    if (mode == TargetType::SETUP)
        return 0;
    CommandActionC& action = command->Action();
    char word[COMMAND_WORD_SIZE];
    CopyCommandText(word, sizeof word, token.text);
    ParserToken probe {word, true, token.inputKind};
    const KeywordRow* row = nullptr;
    // The search resumes behind a scope 3 row when the last command did more than choose a target,
    // so that a later row can still apply. Rows are tried in table order: Label in kind 10 meets
    // its scope 1 row before the general one with scope 0.
    for (const KeywordRow* from = kInsertion;; from = row + 1) {
        row = root->FindRow(from, &probe);
        if (row == nullptr)
            return 0;
        if (row->next != 3 || action.Fields().operation == CommandActionC::OP_TARGET_ONLY)
            break;
    }
    const std::int32_t scope = row->next;

    std::int32_t type = mode;
    // Identity and list are copies, because line.Clear below resets the command they may come
    // from.
    TObjectId identity = context->GetCurrentTarget();
    SelectionListC selection;
    selection.Assign(context->GetCurrentList());
    // In Live, and for scope 3, the target comes from the last command and not from the context. A
    // command that named no type counts as a cue.
    if (mode == ContextC::KIND_LIVE || scope == 3) {
        type = action.Fields().targetType > 0 ? action.Fields().targetType : TargetType::CUE;
        // A deleted target cannot be continued, so after a delete, or without a number, the
        // context resolves a target for the type. The list is emptied because it belongs to the
        // target given up.
        if (action.GetTarget().number > 0.0 && action.Fields().operation != CommandActionC::OP_DELETE) {
            identity = action.GetTarget();
            selection.Assign(&action.TargetNumbers());
        } else {
            identity = context->ResolveTarget(type, -1.0, false, false);
            selection.Clear();
        }
    }
    // With cue 5 part 2 current, scope 1 gives cue 5, so that the word Part can be followed by
    // another part number. The list goes too, since it was made for the narrower target.
    if (scope == 1 && identity.part > 0.0) {
        identity.part = -1.0;
        selection.Clear();
    } else if (scope == 2) {
        identity.number = -1.0;
        selection.Clear();
    }
    // A target that fails the check is not inserted, and the word is left as typed. Testing before
    // Clear keeps the line untouched in that case.
    if (root->CheckTarget(type, identity) != 0)
        return 0;
    // The action numbers are left out when the word is Action itself, since the user is about to
    // name them, and in scope 1.
    const bool withActions = !IsToken(token, KW_Action) && scope != 1;
    m_inserting = true;
    line.Clear();
    const std::int32_t result = line.EnterTarget(type, identity, &selection, withActions ? context->GetPartList() : nullptr);
    m_inserting = false;
    return result;
}

std::int32_t CommandShortcutsC::NextLastKey(CommandLineC& line, ParserToken& token, bool next)
{
    // The number of an earlier step is dropped, so that the grammar cannot step from a stale
    // value.
    line.SetNumber(0.0);
    const std::string text = line.GetText();
    // The reusable length is kept apart from the text, so it is brought into range; a negative one
    // would turn into a huge count and take in the whole text.
    const std::string reusable =
        text.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(line.GetReusableLength(), 0,
                                                                          static_cast<std::int32_t>(text.size()))));
    const bool colon = HasWord(reusable, CommandKeyword(KW_COLON));
    ContextC* context = line.GetContext();
    const std::vector<int> selected = SelectedChannels(context, colon);
    const std::int32_t mode = context == nullptr ? 0 : context->GetKind();

    if (!line.IsFinished()) {
        // A number typed before the key: the grammar steps from it.
        std::string display = line.GetDisplayText();
        TrimEnd(display);
        if (!EndsInNumber(display))
            return 0;
        const std::string number = LastWordOf(display);
        display.resize(display.size() - number.size());
        double value = 0.0;
        ReadNumber(number.c_str(), value);
        // The number leaves the line and is handed over through SetNumber: "Chan 5" is parsed
        // again as "Chan " and 5 is set. That comes after Reparse, so nothing fed there can
        // overwrite it.
        line.SetText(display.c_str());
        line.SetPendingWord("");
        line.Reparse();
        line.SetNumber(value);
        // Within a held selection the token turns into the neighbouring channel itself. With 3, 7
        // and 12 held and 7 typed, Next gives 12; at 12 it stays, since there is no wrap.
        if (colon)
            std::snprintf(token.text, COMMAND_WORD_SIZE, " %d ",
                          Neighbour(selected, static_cast<int>(value), next, false));
        return 0;
    }

    // Live and curve step within what is selected and so need a selection; patch and park can
    // start from nothing.
    const bool steppingMode = ((mode == ContextC::KIND_LIVE || mode == TargetType::CURVE) && !selected.empty())
        || mode == TargetType::PATCH || mode == TargetType::PARK;
    if (!steppingMode && !IsLevelTargetType(mode))
        return 0;

    ParsedCommandC* command = line.GetParsedCommand();
    if (command != nullptr && command->Action().Fields().operation == CommandActionC::OP_TARGET_ONLY)
        return StepActionTarget(line, token, next);

    const bool several = selected.size() > 1;
    char fed[COMMAND_TEXT_SIZE];
    // The first press on several channels narrows the command to one of them: "Chan 1 Thru 3 " is
    // fed again with a colon and Chan 1 for Next, or Chan 3 for Last. Later presses find the colon
    // and take the branch below. With nothing reusable, or in the group and effect kinds, the key
    // is left as it is.
    if ((several && !colon) || (reusable.empty() && !steppingMode)) {
        if (reusable.empty() || colon || !several || mode == TargetType::GROUP || mode == TargetType::EFFECT)
            return 0;
        std::snprintf(fed, sizeof fed, "%s %s %s %d %s ", reusable.c_str(), CommandKeyword(KW_COLON),
                      CommandKeyword(KW_Chan), next ? selected.front() : selected.back(), CommandKeyword(KW_ENTER));
        // The text fed again already holds the step, so the key's own text is emptied.
        token.text[0] = '\0';
        return line.Refeed(fed);
    }

    // The command again on the next or previous channel.
    std::string rest = text.substr(reusable.size());
    // The words behind the reusable part, such as a level, are repeated on the new channel for a
    // check or remainder dim command. For other commands they are dropped, so that stepping does
    // not set the level again.
    if (command == nullptr || !(command->Tokens().Options().check || command->Tokens().Options().remainderDim))
        rest.clear();
    // The channel after the colon is the last reusable word and is replaced by its neighbour in
    // the held selection. From "Chan 1 Thru 3 : Chan 1 " Next feeds channel 2, and from 3 it wraps
    // to 1. A last word that is no number gives channel 1.
    if (colon) {
        std::string head = reusable;
        const std::string current = LastWordOf(head);
        double currentChannel = -1.0;
        if (!ReadNumber(current.c_str(), currentChannel))
            currentChannel = -1.0;
        TrimEnd(head);
        head.resize(head.size() - current.size());
        TrimEnd(head);
        const int channel = currentChannel < 1.0 ? 1 : Neighbour(selected, static_cast<int>(currentChannel), next, true);
        std::snprintf(fed, sizeof fed, "%s %d %s%s ", head.c_str(), channel, rest.c_str(), CommandKeyword(KW_ENTER));
    } else if (mode == TargetType::CURVE) {
        // Here the selected numbers are points of the current curve, so the step goes to the next
        // point that exists and not to the next number. Without the curve the reusable text is fed
        // again unchanged.
        IShowDataC* show = line.GetShowData();
        CurveC* curve = show == nullptr || context == nullptr ? nullptr
                                                              : show->FindCurve(context->GetCurrentTarget().number, false);
        if (curve == nullptr || selected.empty()) {
            token.text[0] = '\0';
            return line.Refeed(reusable.c_str());
        }
        std::snprintf(fed, sizeof fed, "%d %s ", NextCurvePoint(*curve, selected.front(), next),
                      CommandKeyword(KW_ENTER));
    } else {
        const std::int32_t channel = StepChannel(selected.empty() ? -1 : selected.front(), next, HighestChannel(line));
        // The format has no blank between the rest and Enter because words taken from the line
        // bring their own.
        std::snprintf(fed, sizeof fed, "%s %d %s%s ", CommandKeyword(KW_Chan), channel, rest.c_str(),
                      CommandKeyword(KW_ENTER));
    }
    token.text[0] = '\0';
    return line.Refeed(fed);
}

std::int32_t CommandShortcutsC::StepActionTarget(CommandLineC& line, ParserToken& token, bool next)
{
    ParsedCommandC& command = *line.GetParsedCommand();
    CommandActionC& action = command.Action();
    const std::int32_t type = action.Fields().targetType;
    IShowDataC* show = line.GetShowData();
    TObjectId identity = action.GetTarget();
    const TObjectId stepped = next ? NextTargetIdentity(show, type, identity, false, false)
                                   : PreviousTargetIdentity(show, type, identity, false);
    // A step that finds no target leaves the identity as it was, so the current target is entered
    // again.
    if (!(stepped.number < 0.0 && stepped.part < 0.0) && !stepped.IsUnset())
        identity = stepped;

    // An address level in Live steps to the next address and keeps its level.
    const TokenItemC* item = command.Tokens().GetCurrentItem();
    ContextC* context = line.GetContext();
    const bool addressLevel = context != nullptr && context->GetKind() == ContextC::KIND_LIVE && item != nullptr &&
                              item->GetKind() == LEVEL_ADDRESS;
    // Level and channel are read out now because line.Clear below resets the command the item
    // belongs to.
    int level = 0;
    double channel = 0.0;
    if (addressLevel) {
        level = static_cast<int>(item->Level().GetLevel());
        // Turns list and number into one running address with 512 to a list: list 2, number 5
        // gives 517. Without a list the number already is the address.
        const double address = identity.number + (identity.list > 0.0 ? (identity.list - 1.0) * 512.0 : 0.0);
        PatchCollectionC* patch = show == nullptr ? nullptr : show->GetPatch();
        PatchDefC* entry = patch == nullptr || address < 1.0
            ? nullptr
            : patch->GetByAddress(static_cast<std::uint32_t>(address), false, true);
        if (entry != nullptr && entry->GetChannel() > 0)
            channel = entry->GetChannel();
    }
    line.Clear();
    std::int32_t result = line.EnterTarget(type, identity, nullptr, nullptr);
    CopyCommandText(token.text, COMMAND_WORD_SIZE, CommandKeyword(KW_ENTER));
    // The level follows only when the new target was accepted. It was cut to a whole number above,
    // so 49.6 is fed as 49.
    if (result == 0 && addressLevel) {
        char fed[COMMAND_WORD_SIZE * 2];
        std::snprintf(fed, sizeof fed, " %s %d ", CommandKeyword(KW_AT_SIGN), level);
        result = line.FeedText(fed, CommandLineC::INPUT_REFEED, true);
        // The channel at the new address is the line's number.
        if (channel > 0.0)
            line.SetNumber(channel);
    }
    return result;
}

// ---- special keys -------------------------------------------------------------------------

bool CommandShortcutsC::RewriteSpecialKey(CommandLineC& line, ParserToken& token, std::int32_t& result)
{
    // The return value tells whether the key was dealt with here; false leaves the token to be
    // run, perhaps with new text.
    result = 0;
    if (IsToken(token, KW_ENTER) || IsToken(token, KW_ENTER_2)) {
        if (line.GetDisplayText()[0] != '\0')
            return false;
        token.text[0] = '\0';
        return true;
    }
    if (IsToken(token, KW_At)) {
        CopyCommandText(token.text, COMMAND_WORD_SIZE, CommandKeyword(KW_AT_SIGN));
        return false;
    }
    if (IsToken(token, KW_CueOnlyTrack)) {
        const std::string last = line.LastWord();
        // The key toggles: a CueOnly just typed becomes Track and the other way round. The old
        // word is taken out first, or the line would hold both.
        if (last == CommandKeyword(KW_CueOnly) || last == CommandKeyword(KW_Track)) {
            line.TakeLastWord();
            CopyCommandText(token.text, COMMAND_WORD_SIZE,
                            CommandKeyword(last == CommandKeyword(KW_CueOnly) ? KW_Track : KW_CueOnly));
        } else {
            // No submaster on the user's fader to ask counts as not tracking.
            CopyCommandText(token.text, COMMAND_WORD_SIZE, CommandKeyword(KW_CueOnly));
        }
        return false;
    }
    if (IsToken(token, KW_Select_Last)) {
        const std::int32_t sub = line.GetRootState()->GetSubState();
        token.text[0] = '\0';
        if (sub != ICommandGrammarC::ROOT_START && sub != ICommandGrammarC::ROOT_COMMAND_DONE) {
            result = RESULT_SYNTAX;
            return true;
        }
        std::string previous = line.GetPreviousText();
        // What follows a colon narrows the selection, so cutting there recalls the full one: "Chan
        // 1 Thru 3 : Chan 2" gives "Chan 1 Thru 3 ".
        const std::size_t colon = previous.find(CommandKeyword(KW_COLON));
        if (colon != std::string::npos)
            previous.resize(colon);
        // rfind with position 0 tests whether the text starts with the query word; such a text
        // gets a Select at its end before it is fed.
        if (previous.rfind(CommandKeyword(KW_Query), 0) == 0)
            previous = previous + " " + CommandKeyword(KW_Select) + " ";
        result = line.FeedText(previous.c_str(), CommandLineC::INPUT_REFEED, true);
        return true;
    }
    // Edit is handled completely here: it turns the list view off and lets the context's kind
    // choose the soft-key mode.
    if (IsToken(token, KW_Edit)) {
        if (ContextC* context = line.GetContext())
            context->SetListView(false);
        line.SetParserState(0, 0);
        token.text[0] = '\0';
        return true;
    }
    return false;
}
