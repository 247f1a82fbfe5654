// The slots of a wheel assigned to a parameter in the patch: built once from
// the wheel's members (named after them, through the fixture's template
// slots where it has some) and cached in the patch entry.

#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/ImageDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/Patch/SlotGroupChoice.h"

namespace {

// The built-in "open" descriptions by parameter type, and "blackout".
constexpr const char* OPEN_WHEEL_KEY = "28D559C9-EBA3-4abe-951C-965C1BC24992";
constexpr const char* OPEN_COLOR_KEY = "E1836F03-2B6E-477f-B493-C44C4CF52A29";
constexpr const char* OPEN_IMAGE_KEY = "AAE18FEE-CC48-4e56-B987-BF266FC49571";
constexpr const char* OPEN_EFFECT_KEY = "D4E473A6-80B0-411b-B5E8-2266F98C3F7B";
constexpr const char* BLACKOUT_KEY = "53315B2A-154E-4ae5-BB55-2D27D7301E44";

// The further number of a slot whose second colour is the "open" filter
// (members are counted from 1).
constexpr std::int32_t FURTHER_OPEN = -1;

// A type outside these cases gives null, which SetReferenceKey turns into a cleared reference: an
// "open" slot of such a type ends up with no reference rather than a wrong one.
const char* OpenKeyOfType(int type)
{
    switch (type) {
    case 15:
    case 383:
        return OPEN_WHEEL_KEY;
    case 199:
    case 210:
    case 222:
    case 313:
        return OPEN_COLOR_KEY;
    case 200:
    case 219:
    case 229:
        return OPEN_IMAGE_KEY;
    case 201:
    case 202:
        return OPEN_EFFECT_KEY;
    default:
        return nullptr;
    }
}

// TemplateFunction answers null for these types, so their slots come from the wheel's members even
// when the fixture has template slots.
bool IsPlainWheelType(int type)
{
    return type == PARAMETER_TYPE_PLAIN_WHEEL || type == PARAMETER_TYPE_PLAIN_WHEEL_2;
}

// Gives an empty name for a null description, for a fixture and for a filter or image whose name
// is null; the last case is tested because a std::string must not be built from a null pointer.
// The type tag decides the cast, so a further named kind needs its own case here or it reads
// "Unknown Type".
std::string DescriptionName(const GenericDescC* description)
{
    if (description == nullptr)
        return std::string();
    const char* name = nullptr;
    switch (description->getType()) {
    case GenericDescC::COLOR_FILTER_TYPE:
        name = static_cast<const ColorFilterDescC*>(description)->GetName();
        break;
    case GenericDescC::IMAGE_TYPE:
        name = static_cast<const ImageDescC*>(description)->GetName();
        break;
    case GenericDescC::FIXTURE_TYPE:
        return std::string();
    default:
        return "Unknown Type";
    }
    return name != nullptr ? std::string(name) : std::string();
}

// Member n counted from 1 (0 and 1 both the first); null beyond the last.
const GenericDescC* Member(const WheelDescC& wheel, long n)
{
    // With three members, n = 3 gives index 2 and n = 4 gives null; a negative n counts as the
    // first, like 0.
    const std::size_t index = n <= 1 ? 0 : static_cast<std::size_t>(n - 1);
    return index < wheel.Members().size() ? wheel.Members()[index] : nullptr;
}

void SetReference(FixtureSlotC& slot, const GenericDescC* description)
{
    // A missing member clears the reference, so that a slot copied from a template does not keep
    // the one the template had.
    if (description == nullptr) {
        slot.SetUuidReference(nullptr);
        return;
    }
    const CUUID key = description->GetKey();
    slot.SetUuidReference(&key);
}

void SetReferenceKey(FixtureSlotC& slot, const char* keyText)
{
    if (keyText == nullptr) {
        slot.SetUuidReference(nullptr);
        return;
    }
    const CUUID key = CUUID::CUUIDFromText(keyText);
    slot.SetUuidReference(&key);
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Reads the digits at p into n; false when there are none.
bool ReadNumber(const char*& p, long& n)
{
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    n = 0;
    // Digits past the cap are still consumed, so p ends behind the whole number, but n no longer
    // grows. The largest result is 999999 (99999 * 10 + 9), which fits both a 32-bit long and the
    // later cast to int32.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        if (n < 100000)
            n = n * 10 + (*p - '0');
    }
    return true;
}

// Gives a copied template slot its name and references from the wheel.
void NameTemplateSlot(FixtureSlotC& slot, int type, const WheelDescC& wheel, const FixtureDescListC& library)
{
    // A copy of the template's name: the parsing pointers below run through it, and the slot's own
    // name is replaced while the function works.
    const std::string templateName = slot.GetName();
    const char* name = templateName.c_str();

    if (StartsWith(name, "open")) {
        SetReferenceKey(slot, OpenKeyOfType(type));
        const char* p = name + 4;
        long n = 0;
        // "open/color 3" becomes "open/" and the third member's name, with further number 3.
        // Beyond the last member the name is just "open/" and the further number 0. Plain "open"
        // keeps its name and gets the reference alone.
        if (StartsWith(p, "/color ")) {
            p += 7;
            if (ReadNumber(p, n)) {
                std::string newName = "open/";
                newName.append(DescriptionName(Member(wheel, n)));
                slot.SetName(newName.c_str());
                // Number 0 means the first member too, so it is stored as 1.
                slot.m_furtherNumber = Member(wheel, n) != nullptr ? static_cast<std::int32_t>(std::max(n, 1L)) : 0;
            }
        }
        return;
    }
    if (StartsWith(name, "blackout")) {
        SetReferenceKey(slot, BLACKOUT_KEY);
        return;
    }

    // No prefix begins another, so their order does not matter. A slot name that matches none
    // leaves the loop with its copied name and references unchanged.
    static const char* const PREFIXES[] = {"animation ", "color ", "effect ", "gobo "};
    for (const char* prefix : PREFIXES) {
        if (!StartsWith(name, prefix))
            continue;
        const char* p = name + std::strlen(prefix);
        long n = 0;
        if (!ReadNumber(p, n))
            return; // no number: the name stays as it is
        const GenericDescC* member = Member(wheel, n);

        bool second = false;
        const GenericDescC* secondColor = nullptr;
        std::int32_t further = 0;
        // A colour slot can show two colours. "color 2/color 5" is named after members 2 and 5
        // joined by a slash, with further number 5; "color 2/open" takes its second name from the
        // library's open filter, with further number -1. The slot's reference stays with the first
        // colour in both cases.
        if (std::strcmp(prefix, "color ") == 0 && *p == '/') {
            const char* q = p + 1;
            long m = 0;
            if (StartsWith(q, "open")) {
                q += 4;
                second = true;
                m = 0;
            } else if (StartsWith(q, "color ")) {
                q += 6;
                second = ReadNumber(q, m);
            }
            // p moves on only when a second colour was really read. Otherwise the slash and what
            // follows count as trailing text: "color 2/blue" gives the second member's name, a
            // space and "/blue".
            if (second) {
                p = q;
                if (m == 0) {
                    const CUUID open = CUUID::CUUIDFromText(OPEN_COLOR_KEY);
                    secondColor = library.FindByUuid(&open);
                    further = FURTHER_OPEN;
                } else {
                    secondColor = Member(wheel, m);
                    further = secondColor != nullptr ? static_cast<std::int32_t>(m) : 0;
                }
            }
        }
        // The text behind the number is kept: "gobo 2 shake" becomes the second member's name
        // followed by " shake". The spaces are skipped first because exactly one is put back
        // below.
        while (*p == ' ')
            ++p;
        const std::string rest = p;

        std::string newName = DescriptionName(member);
        if (second) {
            newName.push_back('/');
            newName.append(DescriptionName(secondColor));
        }
        if (!rest.empty()) {
            newName.push_back(' ');
            newName.append(rest);
        }
        slot.SetName(newName.c_str());
        // When the wheel has fewer members than the template expects, the member is null: its part
        // of the name is empty and the reference is cleared, but the slot stays in the group.
        SetReference(slot, member);
        slot.m_furtherNumber = further;
        return;
    }
}

// Slots of a template function, copied and named after the wheel.
void BuildFromTemplate(PatchParamWheelC::SlotGroups& groups, const FixtureFunctionC& templateFunction, int type,
                       const WheelDescC& wheel, const FixtureDescListC& library)
{
    // Group order and conditions are kept because ChooseCachedSlots takes the first group that
    // applies. Each template slot is copied whole, with its ranges; NameTemplateSlot touches just
    // the name, the references and the further number. The member limit plays no part here.
    for (const SlotGroupC& templateGroup : templateFunction.m_slotGroups) {
        SlotGroupC group;
        group.m_conditions = templateGroup.m_conditions;
        for (const FixtureSlotC& templateSlot : templateGroup.m_slots) {
            FixtureSlotC slot(templateSlot);
            NameTemplateSlot(slot, type, wheel, library);
            group.AppendSlot(slot);
        }
        groups.push_back(std::move(group));
    }
}

// One group of one slot per member (at most limit), splitting 0..255.
void BuildFromMembers(PatchParamWheelC::SlotGroups& groups, const WheelDescC& wheel, std::size_t limit)
{
    SlotGroupC group;
    // The caller passes a wheel with members and a limit above zero, so count is at least 1 and
    // the group never ends up empty.
    const std::size_t count = std::min(limit, wheel.Members().size());
    // Each slot starts one above the end of the one before, so -1 makes the first start at 0. The
    // inner ends lie halfway between evenly spread points: three members give 0..63, 64..190 and
    // 191..255, two give 0..127 and 128..255.
    std::int64_t previousEnd = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t from = previousEnd + 1;
        std::int64_t to = 0;
        // A single member gets 0..0. Testing this first also keeps the division by count - 1 below
        // away from zero.
        if (count == 1)
            to = 0;
        else if (i + 1 == count)
            to = 255;
        else
            to = static_cast<std::int64_t>((static_cast<double>(i) + 0.5) * 255.0 / static_cast<double>(count - 1) +
                                           0.5) -
                 1;
        // More members than output values: the later slots share the top.
        to = std::clamp<std::int64_t>(to, std::min<std::int64_t>(from, 255), 255);
        // Once a slot has ended at 255 the next would start at 256; the start is pulled back, so
        // that slot becomes 255..255. With 300 members the first 256 slots get one value each and
        // the other 44 share 255.
        const std::int64_t start = std::min<std::int64_t>(from, to);

        FixtureSlotC slot;
        const GenericDescC* member = wheel.Members()[i];
        slot.SetName(DescriptionName(member).c_str());
        SetReference(slot, member);
        slot.m_offsetCount = 1;
        slot.m_outputFrom = static_cast<std::uint32_t>(start);
        slot.m_outputTo = static_cast<std::uint32_t>(to);
        slot.m_userMinimum = static_cast<std::int32_t>(start);
        slot.m_userMaximum = static_cast<std::int32_t>(to);
        group.AppendSlot(slot);
        previousEnd = to;
    }
    groups.push_back(std::move(group));
}

// The slots of the first cached group that applies (else the first group),
// which become the wheel's chosen slots.
const FixtureSlotList* ChooseCachedSlots(IShowDataC* root, const ChannelLevelC* record, int channel,
                                         PatchParamWheelC& wheel)
{
    PatchParamWheelC::SlotGroups* groups = wheel.GetSlotGroups();
    if (groups == nullptr || groups->empty())
        return nullptr;
    // When no condition holds, the first group still serves, so an entry with groups always gets a
    // choice.
    const SlotGroupC* chosen = &groups->front();
    for (const SlotGroupC& group : *groups) {
        if (SlotGroupApplies(root, record, channel, group, true)) {
            chosen = &group;
            break;
        }
    }
    // The groups are cached but the choice is not: conditions are tested anew for the given record
    // and channel on each call. The choice is kept in the shared patch entry, so a call for
    // another channel can replace it.
    wheel.SetCurrentSlots(&chosen->m_slots);
    return wheel.GetCurrentSlots();
}

// Searches all modes of the fixture, not just the one in use, and answers the first function of
// that type. The pointer leads into the description, so it must be used while the description
// lives. Null sends the caller to the wheel's members.
const FixtureFunctionC* TemplateFunction(const FixtureDescC* description, int type)
{
    if (description == nullptr || IsPlainWheelType(type))
        return nullptr;
    for (const FixtureModeC& mode : description->GetModes()) {
        for (const FixtureParameterC& parameter : mode.m_parameters) {
            // A quick filter; a parameter that lists the type but has no function of it does not
            // end the search.
            if (!parameter.FindEntry(static_cast<std::uint32_t>(type)))
                continue;
            for (const FixtureFunctionC& function : parameter.m_functions.Functions()) {
                if (function.m_parameterType == static_cast<std::uint32_t>(type))
                    return &function;
            }
        }
    }
    return nullptr;
}

} // namespace

// Answers the slots of the wheel assigned to this parameter. The first call builds the groups and
// caches them in the patch entry; later calls just choose among them and do not read the wheel
// again. Null means no such parameter, no library or patch, or a reference that leads to no wheel
// with members.
const FixtureSlotList* GetWheelSlots(IShowDataC* root, const ChannelLevelC* record, int channel, int type,
                                     PatchDefC* entry)
{
    if (root == nullptr || entry == nullptr)
        return nullptr;
    PatchParamWheelC* assigned = entry->FindParameterEntry(type);
    if (assigned == nullptr)
        return nullptr;
    if (assigned->HasSlotGroups())
        return ChooseCachedSlots(root, record, channel, *assigned);

    FixtureDescListC* library = root->GetFixtureLibrary();
    PatchCollectionC* patch = root->GetPatch();
    if (library == nullptr || patch == nullptr)
        return nullptr;
    // A fixture without a description still works: the line value stays 0 and there is no
    // template, so the slots come from all the wheel's members.
    const FixtureDescC* description = patch->FindFixtureDesc(entry->GetFixtureType());
    std::uint32_t lineSecond = 0;
    if (description != nullptr)
        description->FindParameterLine(static_cast<std::uint32_t>(type), nullptr, &lineSecond);
    const FixtureFunctionC* templateFunction = TemplateFunction(description, type);

    const GenericDescC* found = library->FindByUuid(&assigned->GetWheel());
    // The library holds several kinds of description under the same keys, so the type must be
    // checked before the cast to a wheel.
    if (found == nullptr || found->getType() != GenericDescC::WHEEL_TYPE)
        return nullptr;
    const auto& wheel = static_cast<const WheelDescC&>(*found);
    if (wheel.Members().empty())
        return nullptr;
    // A line value of 6 on a wheel of 8 members gives 6 slots; 0, or a value of 8 or more, leaves
    // all 8.
    std::size_t limit = wheel.Members().size();
    if (lineSecond != 0 && lineSecond < limit)
        limit = lineSecond;

    auto groups = std::make_unique<PatchParamWheelC::SlotGroups>();
    if (templateFunction != nullptr && !templateFunction->m_slotGroups.empty())
        BuildFromTemplate(*groups, *templateFunction, type, wheel, *library);
    else
        BuildFromMembers(*groups, wheel, limit);

    // Cached through the patch, which marks the entry changed.
    PatchDefC changed(*entry);
    // The groups go into a copy of the entry, and ChangeEntry compares or takes over from there;
    // writing to the entry directly would pass the patch by.
    changed.FindParameterEntry(type)->SetSlotGroups(std::move(groups));
    patch->ChangeEntry(entry, &changed);

    // Looked up again because the change may have replaced what the old pointer led to. The second
    // test covers a change that did not take the groups.
    assigned = entry->FindParameterEntry(type);
    if (assigned == nullptr || !assigned->HasSlotGroups())
        return nullptr;
    return ChooseCachedSlots(root, record, channel, *assigned);
}
