/*
 * Takes one token at a time off the front of a command text and reports how much of the text it
 * used, so the next call can start where this one stopped. The class of the first character after
 * the blanks picks the way: a number run, a single character, or a word that is held against the
 * whole keyword list. That list is built once, on the first request, and only read afterwards. A
 * keyword counts only when the character after it is known, so the same text can give another
 * token once more of it has arrived.
 */
#include "CommandLine/CommandTokenizer.h"

#include <array>
#include <cctype>
#include <cstring>

#include "CommandLine/CharacterClass.h"
#include "Text/CommandKeywords.h"

namespace {

// The order matters only between keywords that match equally many characters, since the scan keeps
// the earlier one. A word listed twice therefore changes nothing.
constexpr CommandKeywordId kTokenizerWords[] = {
    KW_Additive, KW_Allfade, KW_AT_SIGN, KW_At, KW_AutoMarkOff, KW_BACKSPACE, KW_Block, KW_NumOfChannels,
    KW_EntryTime, KW_Capture, KW_Chan, KW_Chase, KW_TOKEN_CLEAR_CMD, KW_Color_Palette, KW_CopyTo, KW_COLON,
    KW_Cue, KW_AllNPs, KW_ExitTime, KW_CueOnly, KW_CueOnlyTrack, KW_Delay, KW_Delete, KW_Dependent, KW_Trail,
    KW_Grouping, KW_Down, KW_Dwell, KW_Effect, KW_ENTER, KW_Execute, KW_Fader, KW_Filter, KW_By_Type,
    KW_Follow, KW_HForm, KW_Full, KW_GoTo_Cue, KW_Beam_Palette, KW_Group, KW_Hang, KW_Hold, KW_HTP,
    KW_Independent, KW_Intensity_Palette, KW_Inhibitive, KW_Insert_Before, KW_Insert_After, KW_Label,
    KW_Text1, KW_Text2, KW_Text3, KW_Text4, KW_Notes, KW_TOKEN_Last, KW_Level, KW_Link, KW_LoadCue, KW_Loop,
    KW_Macro, KW_Make_Manual, KW_Make_Absolute, KW_Make_Null, KW_Manual, KW_Mark, KW_Min, KW_MINUS,
    KW_Minus_10, KW_Movefade, KW_TOKEN_Next, KW_Create_Type, KW_Offset, KW_Out, KW_Park, KW_Part, KW_Patch,
    KW_Pattern, KW_SingleParam, KW_MultiParam, KW_PLUS, KW_Plus_10, KW_Focus_Palette, KW_Preset, KW_Preview,
    KW_Rate, KW_RecallFrom, KW_Record, KW_MovesOnly, KW_PlusLinks, KW_RecordAll, KW_RecordOnly, KW_RemDim,
    KW_Reorder, KW_Restore, KW_Select_All, KW_Select_Active, KW_Select_Manual, KW_LoadForGo, KW_Select_Last,
    KW_Next, KW_Last, KW_Snapshot, KW_Sneak, KW_Live, KW_Sub, KW_Thru, KW_Time, KW_Trace, KW_Up,
    KW_Select_Last, KW_Size, KW_Snapshot, KW_Sneak, KW_Live, KW_Step, KW_Sub, KW_Template, KW_Thru, KW_Time,
    KW_Track, KW_Trace, KW_Up, KW_Update, KW_Undo, KW_FirstTime, KW_LastTime, KW_Internal, KW_External,
    KW_FrameRate, KW_AutoPlayback, KW_BackTime, KW_RecordConfirm, KW_AutoSave, KW_SystemBlocks,
    KW_GotoCueTime, KW_AssertTime, KW_DeleteConfirm, KW_DeleteConfirm, KW_AutoSaveTime, KW_Int, KW_Highlite,
    KW_Mode, KW_ErrorMessages, KW_Encoders, KW_Backlight, KW_Contrast, KW_Reset_System, KW_Clear_Show,
    KW_Clear_Patch, KW_Reset_Patch, KW_Clear_MIDI, KW_Clear_SMPTE, KW_Clear_Targets, KW_Reset_Show_Settings,
    KW_Reset_Desk_Settings, KW_Query, KW_Is_In, KW_Isnt_In, KW_Or, KW_Can_Be, KW_Cant_Be, KW_Greater_Than,
    KW_Less_Than, KW_Intensity, KW_Color, KW_Focus, KW_Image, KW_Beam, KW_ShutterCat, KW_Control, KW_Form,
    KW_Next, KW_Last, KW_Min, KW_Flip, KW_Swap_Fixture, KW_Invert_Pan, KW_Invert_Tilt, KW_FILTER_Cues,
    KW_FILTER_Palettes, KW_FILTER_Groups, KW_FILTER_Macros, KW_FILTER_Presets, KW_FILTER_Submasters,
    KW_FILTER_Effects, KW_FILTER_Fader_Configuration, KW_FILTER_System_Settings, KW_FILTER_Parked_Channels,
    KW_FILTER_Show_Control, KW_FILTER_Fixtures, KW_FILTER_Snapshots,
};
static_assert(std::size(kTokenizerWords) == 191, "the tokenizer matches 191 keywords");

// Collects the pointers to the keyword buffers, not their text, so a buffer has to stay in place
// for as long as the list is used. 191 words plus the closing null make 192 entries.
std::array<const char*, 192> MakeKeywordList()
{
    std::array<const char*, 192> list {};
    for (std::size_t i = 0; i < std::size(kTokenizerWords); ++i)
        list[i] = CommandKeyword(kTokenizerWords[i]);
    list[191] = nullptr;
    return list;
}

bool IsBlank(char c)
{
    return ClassOf(c) == CharacterClass::BLANK;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// How many input characters the keyword matches at input; 0 when it does
// not. atEnd tells that the input ended inside the keyword or right after.
std::size_t MatchKeyword(const char* keyword, const char* input, bool& atEnd)
{
    atEnd = false;
    std::size_t used = 0;
    for (const char* k = keyword; *k != '\0'; ++k) {
        // The text ran out before the keyword did: no match yet, but atEnd lets the caller tell
        // this from a real mismatch.
        if (input[used] == '\0') {
            atEnd = true;
            return 0;
        }
        if (*k == ' ') {
            if (!IsBlank(input[used]))
                return 0;
            // One blank of the keyword swallows the whole run, so used can end up larger than the
            // keyword's own length.
            while (IsBlank(input[used]))
                ++used;
            continue;
        }
        if (LowerAscii(*k) != LowerAscii(input[used]))
            return 0;
        ++used;
    }
    // All of the keyword is there, yet it does not count: after "chan" the next character could be
    // "5", which ends the word, or a letter, which makes it another word.
    if (input[used] == '\0') {
        atEnd = true;
        return 0;
    }
    if (ClassOf(input[used]) == CharacterClass::WORD)
        return 0;
    return used;
}

void CopyCut(char* token, const char* from, std::size_t length)
{
    // A token of 200 characters is cut to 127 and the terminator goes to index 127, so token must
    // have room for COMMAND_TOKEN_SIZE characters.
    if (length > COMMAND_TOKEN_SIZE - 1)
        length = COMMAND_TOKEN_SIZE - 1;
    std::memcpy(token, from, length);
    token[length] = '\0';
}

} // namespace

const char* const* TokenizerKeywords()
{
    static const std::array<const char*, 192> list = MakeKeywordList();
    return list.data();
}

TokenCutC CutCommandToken(const char* input, char* token, bool longInput, bool matchKeywords)
{
    TokenCutC cut;
    token[0] = '\0';
    std::size_t pos = 0;
    while (IsBlank(input[pos]))
        ++pos;
    // Nothing but blanks: the token stays empty and closed stays false, but the blanks count as
    // consumed.
    if (input[pos] == '\0') {
        cut.consumed = pos;
        return cut;
    }
    const char* start = input + pos;
    std::size_t length = 0;
    const CharacterClass kind = ClassOf(*start);
    if (kind == CharacterClass::NUMBER) {
        while (start[length] != '\0' && ClassOf(start[length]) == CharacterClass::NUMBER)
            ++length;
        CopyCut(token, start, length);
        cut.number = true;
    } else if (kind != CharacterClass::WORD) {
        length = 1;
        CopyCut(token, start, length);
    } else {
        const char* best = nullptr;
        std::size_t bestUsed = 0;
        bool restIsToken = false;
        if (matchKeywords) {
            // A keyword whose first letter differs matches nothing (the
            // input has a word character there).
            const char first = LowerAscii(*start);
            for (const char* const* entry = TokenizerKeywords(); *entry != nullptr; ++entry) {
                if (**entry == '\0' || LowerAscii(**entry) != first)
                    continue;
                bool atEnd = false;
                const std::size_t used = MatchKeyword(*entry, start, atEnd);
                // With single typed characters a keyword may still be growing, so the rest is kept
                // as one token, blanks included, instead of being cut at the first blank.
                if (atEnd && !longInput)
                    restIsToken = true;
                if (used > bestUsed) {
                    best = *entry;
                    bestUsed = used;
                }
            }
        }
        // A finished keyword goes before an unfinished longer one. The token gets the keyword's
        // own spelling, while length counts the characters as typed.
        if (best != nullptr) {
            length = bestUsed;
            CopyCut(token, best, std::strlen(best));
        } else if (restIsToken) {
            length = std::strlen(start);
            CopyCut(token, start, length);
        } else {
            while (start[length] != '\0' && !EndsWord(start[length]))
                ++length;
            CopyCut(token, start, length);
        }
    }
    // length is the uncut length, so a token shortened by CopyCut is still passed over as a whole.
    pos += length;
    // A character that is a token by itself is always closed.
    cut.closed = input[pos] != '\0' || (kind != CharacterClass::NUMBER && kind != CharacterClass::WORD);
    if (cut.closed)
        while (IsBlank(input[pos]))
            ++pos;
    cut.consumed = pos;
    return cut;
}
