/*
 * Parses one event text into a TextEventRecordC, or carries it out directly when it is a clearing
 * or resetting keyword. The text is cut into words in place, and the first word is tried against
 * the fixed-argument forms, blackout, the bump words, the direct keywords and finally the list
 * words and LoadCue. Only the last group reaches the loop that collects cues and numbers. The
 * event kind is stored before the arguments are checked, so the failure path through UnknownEvent
 * resets the record to drop what was half filled.
 */
#include "CommandLine/TextEventParser.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "CommandLine/CommandText.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/UserC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "Text/CommandKeywords.h"

namespace {

constexpr std::int32_t kUnknownEventCode = 422;
constexpr std::size_t kLoggedWordLength = 100;

// The form decides how the arguments are stored: WHEEL takes a number and a value as given, MOVE
// the same with the value clamped, and VALUE a value alone. LIST words take a free run of
// arguments in the parser's last loop.
enum class EventForm { WHEEL, VALUE, MOVE, TARGET, LIST };

// The kind is the code handed to SetEventKind, so it must agree with what executes the record.
struct EventWordC {
    CommandKeywordId keyword;
    std::int32_t kind;
    EventForm form;
};

// In the order they are tried.
constexpr EventWordC kFormWords[] = {
    {KW_Wheel, 24, EventForm::WHEEL},
    {KW_FineWheel, 25, EventForm::WHEEL},
    {KW_RateWheel, 26, EventForm::VALUE},
    {KW_AttributeWheel, 33, EventForm::WHEEL},
    {KW_SubMove, 20, EventForm::MOVE},
    {KW_PlaybackMove, 2, EventForm::MOVE},
    {KW_GrandmasterMove, 27, EventForm::MOVE},
    {KW_vPlaybackMove, 3, EventForm::MOVE},
};

constexpr EventWordC kListWords[] = {
    {KW_AddFilterParam, 29, EventForm::LIST},  {KW_RemFilterParam, 30, EventForm::LIST},
    {KW_AddFilterCat, 31, EventForm::LIST},    {KW_RemFilterCat, 32, EventForm::LIST},
    {KW_PlaybackHalt, 6, EventForm::LIST},     {KW_PlaybackClear, 4, EventForm::LIST},
    {KW_PlaybackRelease, 11, EventForm::LIST}, {KW_PlaybackOff, 34, EventForm::LIST},
    {KW_PlaybackResume, 10, EventForm::LIST},  {KW_PlaybackAssert, 5, EventForm::LIST},
    {KW_SubAssert, 19, EventForm::LIST},       {KW_SubUnload, 23, EventForm::LIST},
    {KW_Freeze, 13, EventForm::LIST},          {KW_PlaybackManualOverride, 14, EventForm::LIST},
    {KW_PlaybackRate, 15, EventForm::LIST},    {KW_PlaybackTimingDisable, 16, EventForm::LIST},
    {KW_StopEffect, 17, EventForm::LIST},      {KW_PlaybackStopBack, 8, EventForm::LIST},
    {KW_PlaybackStop, 9, EventForm::LIST},     {KW_Go, 1, EventForm::LIST},
};

bool Is(const char* word, CommandKeywordId keyword)
{
    return SameWord(word, CommandKeyword(keyword));
}

// atoi's reading (blanks, sign, leading digits), saturated to 32 bits.
std::int32_t ReadInt(const char* word)
{
    // strtoll stops at its own limits on overflow, so even a very long run of digits ends in the
    // clamps below: "99999999999" gives 2147483647. A word without leading digits gives 0.
    const long long value = std::strtoll(word, nullptr, 10);
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The returned pointers lie inside the caller's buffer, so they last only as long as it does. Only
// blanks and newlines separate words; a tab stays part of its word.
std::vector<char*> SplitWords(char* text)
{
    std::vector<char*> words;
    char* c = text;
    while (*c != '\0') {
        // Zeroing the separators is what ends the previous word, since the scan below stops on the
        // separator without changing it.
        while (*c == ' ' || *c == '\n')
            *c++ = '\0';
        // Trailing blanks end here, so they don't add an empty word.
        if (*c == '\0')
            break;
        words.push_back(c);
        while (*c != '\0' && *c != ' ' && *c != '\n')
            ++c;
    }
    return words;
}

// Runs a direct keyword; false when the word is none.
bool RunDirectKeyword(const TextEventRecordC& record, const char* word)
{
    // Context, show and settings may each be absent. The keyword then does nothing but still
    // counts as recognised, so it is not logged as unknown.
    ContextC* context = record.GetContext();
    IShowDataC* show = context == nullptr ? nullptr : context->GetShowData();
    if (Is(word, KW_ClearFilters)) {
        if (UserC* user = context == nullptr ? nullptr : context->GetUser()) {
            user->RecordFilterTypes().clear();
            user->RecordFilterCategories().clear();
        }
        return true;
    }
    if (Is(word, KW_Reset_System)) {
        if (context != nullptr)
            context->ClearAll();
        return true;
    }
    // Both words lead to the same call, so Clear_Targets clears just as much as Clear_Show.
    if (Is(word, KW_Clear_Show) || Is(word, KW_Clear_Targets)) {
        if (show != nullptr)
            show->ClearShow(true);
        return true;
    }
    if (Is(word, KW_Reset_Patch) || Is(word, KW_Clear_Patch)) {
        if (show != nullptr)
            show->ClearPatch();
        return true;
    }
    if (Is(word, KW_Reset_Show_Settings)) {
        if (show != nullptr && show->GetSystemSettings() != nullptr)
            show->GetSystemSettings()->Reset();
        return true;
    }
    if (Is(word, KW_Reset_Desk_Settings)) {
        if (UserSettingsC* settings = context == nullptr ? nullptr : context->GetUserSettings())
            settings->Reset();
        return true;
    }
    return false;
}

std::int32_t UnknownEvent(TextEventRecordC& record, char* first)
{
    // Index 100 lies inside the text because the length is above 100. The cut changes the caller's
    // buffer.
    if (std::strlen(first) > kLoggedWordLength)
        first[kLoggedWordLength] = '\0';
    LogUnknownEvent(record, first);
    record.Reset();
    return 1;
}

} // namespace

void LogUnknownEvent(const TextEventRecordC& record, const char* text)
{
    if (record.GetContext() == nullptr)
        return;
    std::string message = "Unknown Event: ";
    // strnlen reads no further than 100 characters, so a long text is not scanned to its end; null
    // gives an empty text after the prefix.
    message.append(text == nullptr ? "" : text, text == nullptr ? 0 : strnlen(text, kLoggedWordLength));
    record.GetContext()->LogEvent(message.c_str(), kUnknownEventCode);
}

std::int32_t TextEventParser(TextEventRecordC& record, char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    const std::vector<char*> words = SplitWords(text);
    // A text of blanks alone comes out as no words and counts as taken.
    if (words.empty())
        return 0;
    char* first = words[0];
    std::size_t next = 1;
    // Hands out the words after the keyword one by one. Once they are spent it returns null on
    // every further call without moving on.
    auto argument = [&words, &next]() -> const char* { return next < words.size() ? words[next++] : nullptr; };

    for (const EventWordC& entry : kFormWords) {
        if (!Is(first, entry.keyword))
            continue;
        record.SetEventKind(entry.kind);
        const char* a = argument();
        if (a == nullptr)
            return UnknownEvent(record, first);
        // "RateWheel 12" stores the value 12 and adds no number.
        if (entry.form == EventForm::VALUE) {
            record.SetValue(ReadInt(a));
            return 0;
        }
        record.AddNumber(ReadInt(a));
        const char* b = argument();
        if (b == nullptr)
            return UnknownEvent(record, first);
        std::int32_t value = ReadInt(b);
        // Only moves are limited to 0 to 100: "SubMove 5 120" stores number 5 and value 100, while
        // "Wheel 1 -7" keeps -7 because wheel steps have a direction.
        if (entry.form == EventForm::MOVE)
            value = value < 0 ? 0 : (value > 100 ? 100 : value);
        record.SetValue(value);
        return 0;
    }
    if (Is(first, KW_Blackout)) {
        record.SetEventKind(28);
        // Blackout needs no argument, so the number 1 is supplied here and further words are
        // ignored.
        record.AddNumber(1);
        return 0;
    }
    if (Is(first, KW_SubBumpUp) || Is(first, KW_SubBumpDown)) {
        record.SetEventKind(21);
        // Both bump words share kind 21 and are told apart by the value alone: "SubBumpDown 3"
        // stores value 1 and number 3.
        record.SetValue(Is(first, KW_SubBumpUp) ? 0 : 1);
        const char* a = argument();
        if (a == nullptr)
            return UnknownEvent(record, first);
        record.AddNumber(ReadInt(a));
        return 0;
    }
    // Comes before the argument loop, so words after a direct keyword are not read and the record
    // stays untouched.
    if (RunDirectKeyword(record, first))
        return 0;

    bool unknown = true;
    for (const EventWordC& entry : kListWords) {
        if (Is(first, entry.keyword)) {
            record.SetEventKind(entry.kind);
            unknown = false;
            break;
        }
    }
    // LoadCue is marked by the cue type instead of a kind, which is why it isn't a row of the list
    // table. Its arguments are read by the same loop.
    if (unknown && Is(first, KW_LoadCue)) {
        record.SetCueType(TextEventRecordC::CUE_TYPE_LOAD);
        unknown = false;
    }

    // "Go Cue 2 50000" runs as follows: the table has set kind 1, Cue takes 2 as the list and
    // 50000 as the number, and the loop ends. Numbers outside a cue are added one after another,
    // so a text can name several targets.
    while (const char* word = argument()) {
        if (Is(word, KW_Cue)) {
            const char* listWord = argument();
            if (listWord == nullptr)
                return 0;
            std::int32_t list = ReadInt(listWord);
            if (list <= 0)
                list = 1;
            // Stored before the number is known, so that "Go Cue 2" still carries its list, with
            // -1.0 in place of a number.
            record.SetCue(TObjectId(-1.0, list, -1.0));
            const char* numberWord = argument();
            if (numberWord == nullptr)
                return 0;
            double number = std::atof(numberWord);
            // atof accepts words such as "inf" and "nan" and overflows to infinity; these become 0
            // and so end up as -4.0 below.
            if (!std::isfinite(number))
                number = 0.0;
            // The senders (the show-control commands) give the cue number in
            // units of 1/10000, as the show data holds it (cue 5.25 is
            // 52500); 0 stands for -4.0.
            const double stored = number == 0.0 ? -4.0 : number;
            record.SetCue(TObjectId(stored, list, -1.0));
        } else if (*word >= '0' && *word <= '9') {
            // Only words that begin with a digit get here. Others, including a negative number,
            // are passed over without an error.
            record.AddNumber(ReadInt(word));
        }
    }
    // The reset inside UnknownEvent also drops the cue and numbers the loop collected under the
    // unknown word.
    if (unknown)
        return UnknownEvent(record, first);
    return 0;
}
