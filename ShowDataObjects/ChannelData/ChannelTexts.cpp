/*
 * Turns channel lists, number lists, levels and targets into short text in a buffer the caller
 * supplies. The list functions feed numbers one at a time to a run writer, which holds the open
 * run back until a number breaks it or Finish is called. The target function writes a keyword
 * first, then picks one of four forms: a single identity, parts of one target, several targets, or
 * just a list number. Nearly all text goes through one bounded append that finds the current end
 * of the buffer on each call, so the pieces appear in call order.
 */
#include "ShowDataObjects/ChannelData/ChannelTexts.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ShowObjectListC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/CommandKeywords.h"

namespace {

// The part side of the B half of a doubled dimmer.
constexpr int B_HALF = 2;
// Number lists stop once fewer bytes than this are free.
constexpr std::size_t NUMBER_LIST_RESERVE = 10;

// The length of the terminated text in the buffer; a buffer without a
// terminator is terminated at its last byte first.
std::size_t TextLength(char* buffer, std::size_t size)
{
    // The search is bounded by size, so a buffer without a terminator is not read past its end.
    // Size must be at least 1, which the public functions check before they get here.
    const void* end = std::memchr(buffer, '\0', size);
    if (end == nullptr) {
        buffer[size - 1] = '\0';
        return size - 1;
    }
    return static_cast<std::size_t>(static_cast<const char*>(end) - buffer);
}

// Appends formatted text, cut to the buffer; the buffer stays terminated.
void Append(char* buffer, std::size_t size, const char* format, ...)
{
    const std::size_t length = TextLength(buffer, size);
    // With only the terminator's byte left there is nothing to add. Otherwise the print below gets
    // just the remaining bytes and cuts the text there.
    if (length + 1 >= size)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer + length, size - length, format, arguments);
    va_end(arguments);
}

// A run of whole numbers, written as "start" or "start<sep>end".
class RunWriterC {
public:
    // Only the pointers are kept, so the buffer and both separators must outlive the writer.
    RunWriterC(char* buffer, std::size_t size, const char* runSeparator, const char* listSeparator,
               bool blankBeforeEachRun)
        : m_buffer(buffer)
        , m_size(size)
        , m_runSeparator(runSeparator)
        , m_listSeparator(listSeparator)
        , m_blankBeforeEachRun(blankBeforeEachRun)
    {
    }

    // Takes the next number: a number continuing the run extends it,
    // anything else writes the run so far and starts a new one. False once
    // writing has stopped for want of room.
    bool Take(std::int64_t n, bool canContinue)
    {
        if (m_stopped)
            return false;
        // A step of one in either direction extends the run, and only its latest number is
        // remembered. Nothing is written yet: 5, 4, 3 stays pending until the next break, then
        // comes out as 5, the run separator and 3.
        if (m_hasRun && canContinue && (n == m_previous + 1 || n == m_previous - 1)) {
            m_previous = n;
            return true;
        }
        if (m_hasRun && !WriteRun())
            return false;
        m_start = n;
        m_previous = n;
        m_hasRun = true;
        return true;
    }
    // Writes the run that Take still holds. Without this call the last run, or the only one, would
    // be missing from the text.
    void Finish()
    {
        if (m_hasRun && !m_stopped)
            WriteRun();
        m_hasRun = false;
    }

private:
    bool WriteRun()
    {
        // The free bytes include the terminator's, so a run starts only when at least nine
        // characters fit. Once this fails the writer stays stopped, and a later, shorter run
        // cannot slip in after a gap.
        if (m_size - TextLength(m_buffer, m_size) < NUMBER_LIST_RESERVE) {
            m_stopped = true;
            return false;
        }
        // In blank mode the first run gets its blank too. In separator mode the separator goes
        // only between runs, which is what m_first tracks.
        if (m_blankBeforeEachRun)
            Append(m_buffer, m_size, " ");
        else if (!m_first)
            Append(m_buffer, m_size, "%s", m_listSeparator);
        Append(m_buffer, m_size, "%lld", static_cast<long long>(m_start));
        if (m_previous != m_start)
            Append(m_buffer, m_size, "%s%lld", m_runSeparator, static_cast<long long>(m_previous));
        m_first = false;
        return true;
    }

    char* m_buffer;
    std::size_t m_size;
    const char* m_runSeparator;
    const char* m_listSeparator;
    bool m_blankBeforeEachRun;
    bool m_first = true;
    bool m_hasRun = false;
    bool m_stopped = false;
    // These start values are not used as numbers: both fields are read only while m_hasRun is set,
    // and Take fills them before setting it.
    std::int64_t m_start = -1;
    std::int64_t m_previous = -1;
};

const char* Keyword(CommandKeywordId id)
{
    return CommandKeyword(id);
}

// The keyword that starts the command text of a target type; null for a
// type without one.
const char* TargetKeyword(int targetType, double list)
{
    // The list matters only for palettes, where it selects the kind. Null tells the caller to
    // write nothing at all, unlike an empty keyword.
    switch (targetType) {
    case TargetType::CUE: return Keyword(KW_Cue);
    case TargetType::SUBMASTER: return Keyword(KW_Sub);
    case TargetType::PALETTE:
        if (list == 1.0)
            return Keyword(KW_Intensity_Palette);
        if (list == 2.0)
            return Keyword(KW_Focus_Palette);
        if (list == 3.0)
            return Keyword(KW_Color_Palette);
        if (list == 4.0)
            return Keyword(KW_Beam_Palette);
        return ""; // no keyword, the number still follows
    case TargetType::PRESET: return Keyword(KW_Preset);
    case TargetType::GROUP: return Keyword(KW_Group);
    case TargetType::EFFECT: return Keyword(KW_Effect);
    case TargetType::CHASE: return Keyword(KW_Chase);
    case TargetType::MACRO: return Keyword(KW_Macro);
    case TargetType::PARK: return Keyword(KW_Park);
    case TargetType::PATCH: return Keyword(KW_Patch);
    case TargetType::SETUP: return Keyword(KW_Setup);
    case TargetType::ADDRESS: return Keyword(KW_Address);
    case TargetType::EVENT: return Keyword(KW_Event);
    case TargetType::SNAPSHOT: return Keyword(KW_Snapshot);
    case TargetType::CURVE: return Keyword(KW_Curve);
    case TargetType::RELAY: return Keyword(KW_Relay);
    default: return nullptr;
    }
}

std::string IdentityText(const TObjectId& identity, bool withList, int targetType)
{
    return identity.Format(withList, targetType);
}

// The numbers of a selection in ascending order.
std::vector<double> SelectionNumbers(const ShowObjectListC& selection)
{
    // The order is that of the selection's own entries; nothing is sorted here. A vector lets the
    // callers look ahead by index and reach the last number.
    std::vector<double> numbers;
    numbers.reserve(selection.Count());
    for (const auto& entry : selection.Objects())
        numbers.push_back(entry.first);
    return numbers;
}

} // namespace

void FormatChannelList(char* buffer, const ChannelLevelListC* list, std::size_t size, bool keywords)
{
    if (buffer == nullptr || size == 0 || list == nullptr)
        return;
    // Called for its side effect: the buffer ends up terminated even if the list is empty and
    // nothing gets appended.
    TextLength(buffer, size);
    RunWriterC writer(buffer, size, keywords ? Keyword(KW_Thru) : ">", keywords ? "+" : " ", false);
    // Channels are whole numbers, so each may continue a run. When Take reports a stop, Finish
    // would write nothing more, so returning at once loses nothing.
    for (const ChannelLevelC* record = list->FirstRecord(); record != nullptr; record = record->Next())
        if (!writer.Take(record->GetChannel(), true))
            return;
    writer.Finish();
}

void FormatNumberList(const ShowObjectListC* list, char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    // Cleared before the list is checked, so a null list gives an empty text instead of leaving
    // the old one.
    buffer[0] = '\0';
    if (list == nullptr)
        return;
    RunWriterC writer(buffer, size, ">", " ", true);
    for (const auto& entry : list->Objects()) {
        const double number = entry.first;
        const double whole = std::trunc(number);
        // A number with a fraction is passed as unable to continue, so it closes the open run: 2
        // and 2.5 give " 2 2".
        if (!writer.Take(TruncateToInt64(whole), whole == number))
            return;
    }
    writer.Finish();
}

char* FormatLevelNumber(char* buffer, std::size_t size, double value, bool decimals)
{
    if (buffer == nullptr || size == 0)
        return buffer;
    if (!decimals) {
        // Adding a half and taking the floor moves halves upwards for negative values too;
        // std::round would turn -2.5 into -3.
        std::snprintf(buffer, size, "%lld", static_cast<long long>(TruncateToInt64(std::floor(value + 0.5))));
        return buffer;
    }
    std::snprintf(buffer, size, "%.4f", value);
    // Zeros may go only when there is a decimal point. In a 4-byte buffer 100 is cut to "100", and
    // stripping that would leave "1".
    if (std::strchr(buffer, '.') != nullptr) {
        std::size_t length = std::strlen(buffer);
        while (length > 0 && buffer[length - 1] == '0')
            buffer[--length] = '\0';
        // A whole value has now lost all its decimals, as "3.0000" became "3.", so the point goes
        // as well.
        if (length > 0 && buffer[length - 1] == '.')
            buffer[--length] = '\0';
    }
    return buffer;
}

void FormatTargetCommandText(char* buffer, int targetType, const TObjectId& identity, std::size_t size,
                             ShowObjectListC* selection, IShowDataC* root)
{
    if (buffer == nullptr || size == 0)
        return;
    buffer[0] = '\0';
    const char* keyword = TargetKeyword(targetType, identity.list);
    if (keyword == nullptr)
        return;
    Append(buffer, size, "%s ", keyword);
    // For these types the keyword is the whole command; number and selection are ignored.
    if (targetType == TargetType::PARK || targetType == TargetType::PATCH || targetType == TargetType::SETUP)
        return;

    TObjectId target = identity;
    const std::size_t selected = selection != nullptr ? selection->Count() : 0;

    // The B half of a doubled dimmer is written as its A address with " B ".
    bool secondHalf = false;
    // Only a single address can be rewritten as a B half. With two or more selected, the addresses
    // stay as they are.
    if (targetType == TargetType::ADDRESS && root != nullptr && selected <= 1) {
        const double address = selected == 1 ? selection->FirstNumber() : target.number;
        PatchCollectionC* patch = root->GetPatch();
        // The range check comes before the cast, because converting a double outside the range of
        // a 32-bit unsigned number is undefined.
        const PatchDefC* holder = patch != nullptr && address >= 1.0 && address < 4294967296.0
                                      ? patch->GetByAddress(static_cast<std::uint32_t>(address), false, true)
                                      : nullptr;
        if (holder != nullptr && holder->GetPartSide() == B_HALF) {
            const SystemSettingsC* settings = root->GetSystemSettings();
            const double offset = settings != nullptr ? settings->GetDimmerDoublingOffset()
                                                      : SystemSettingsC::DEFAULT_DIMMER_DOUBLING_OFFSET;
            secondHalf = true;
            // The number is corrected where it will be read below: in the caller's selection if it
            // holds the address, else in the local copy. With an offset of 1000, address 1005
            // becomes 5.
            if (selected == 1)
                selection->Move(address, address - offset, false);
            else
                target.number -= offset;
        }
    }

    if (target.number > 0.0 && selected == 0) {
        Append(buffer, size, "%s ", IdentityText(target, true, targetType).c_str());
    } else if (selected > 0 && target.part > 0.0) {
        // Parts of one target.
        const std::vector<double> numbers = SelectionNumbers(*selection);
        const bool isEffect = targetType == TargetType::EFFECT;
        bool first = true;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const double x = numbers[i];
            TObjectId part = target;
            // In this branch the selected numbers are parts, so each replaces the part while the
            // target's number and list stay fixed.
            part.part = x;
            if (!isEffect && !TargetExists(root, targetType, part, false))
                continue;
            // The first part written carries the full identity, later ones only their number. The
            // index cannot decide this, since leading parts that do not exist are skipped.
            if (first)
                Append(buffer, size, "%s ", IdentityText(part, true, targetType).c_str());
            else
                Append(buffer, size, "%s %lld ", "+", static_cast<long long>(TruncateToInt64(x)));
            first = false;
            // An effect's parts are written as one span up to the last selected: 1, 2 and 5 become
            // 1 Thru 5. Other types ask TargetRunEnd where the run stops.
            const double y = isEffect ? numbers.back() : TargetRunEnd(part, targetType, selection, root);
            if (y != x)
                Append(buffer, size, "%s %lld ", Keyword(KW_Thru), static_cast<long long>(TruncateToInt64(y)));
            // Skips the numbers the run already covers. For 1, 2, 3, 7 with the run ending at 3,
            // the next pass starts at 7.
            while (i + 1 < numbers.size() && numbers[i + 1] <= y)
                ++i;
        }
    } else if (selected > 0) {
        // A list of targets.
        const std::vector<double> numbers = SelectionNumbers(*selection);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            TObjectId one = target;
            one.number = numbers[i];
            // No target is skipped here, so the index is enough to find the first one, the only
            // one written with its list.
            if (i == 0)
                Append(buffer, size, "%s ", IdentityText(one, true, targetType).c_str());
            else
                Append(buffer, size, "%s %s ", "+", IdentityText(one, false, targetType).c_str());
            const double y = TargetRunEnd(one, targetType, selection, root);
            if (y != one.number) {
                TObjectId end = one;
                end.number = y;
                Append(buffer, size, "%s %s ", Keyword(KW_Thru), IdentityText(end, false, targetType).c_str());
            }
            while (i + 1 < numbers.size() && numbers[i + 1] <= y)
                ++i;
        }
    } else if (target.list != -1.0 && targetType != TargetType::PALETTE) {
        // Reached without a selection or a positive number: only the list is written, such as "2 /
        // ". A list of -1 adds nothing, and a palette's list has already chosen its keyword.
        Append(buffer, size, "%lld / ", static_cast<long long>(TruncateToInt64(target.list)));
    }
    // Comes last so that it follows the address, which is the only one in the text.
    if (secondHalf)
        Append(buffer, size, " B ");
}
