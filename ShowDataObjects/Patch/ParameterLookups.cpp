// Patch look-ups for one channel and the parameter types in use.

#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

#include <cctype>
#include <unordered_set>

#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

// The patch of the root, when the root has both a patch and a library.
PatchCollectionC* UsablePatch(IShowDataC* root)
{
    // ParameterTypesInUse does not come through here: it takes the patch straight from the root,
    // so it also gives an answer when the root has no library.
    if (root == nullptr || root->GetFixtureLibrary() == nullptr)
        return nullptr;
    return root->GetPatch();
}

// The pointer returned refers into the parameter's own function list, so it is good only as long
// as the fixture mode that holds the parameter.
const FixtureFunctionC* FunctionOfType(const FixtureParameterC& parameter, int type)
{
    for (const FixtureFunctionC& function : parameter.m_functions.Functions()) {
        if (function.m_parameterType == static_cast<std::uint32_t>(type))
            return &function;
    }
    return nullptr;
}

// A name whose leading digits read as a number other than 0.
bool NameStartsWithNumber(const char* name)
{
    if (name == nullptr)
        return false;
    // Leading zeros are skipped and the first non-digit ends the scan: "2nd" and "007" count as
    // numbers, "0", "00 Spare" and an empty name do not. The cast is needed because isdigit is
    // undefined for negative char values, which accented letters can give.
    for (const char* p = name; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        if (*p != '0')
            return true;
    }
    return false;
}

// Adds the type's record to the result unless it is there already, the
// table lacks it, it is a control type or its name starts with a number.
// The result holds detached copies (copies that name no table).
void AddTypeInUse(IntMapC& result, const ParameterTypeTableC& table, int type, bool wholePatch)
{
    // Many fixtures share the same types, so the usual case ends here before the table is asked. A
    // type that was left out is not in the result and is examined again each time it turns up.
    if (result.Find(type) != nullptr)
        return;
    const ParameterTypeC* record = table.Find(type);
    if (record == nullptr) {
        if (wholePatch)
            AssertLog("src && \"Bad Parameter Type!\"", __FILE__, __LINE__);
        return;
    }
    if (record->GetCategory() == PARAMETER_CATEGORY_CONTROL || NameStartsWithNumber(record->GetName()))
        return;
    result.Insert(ParameterTypeC(record->GetId(), record->GetName(), record->GetShortName(), record->GetCategory(),
                                 record->GetValue(), record->GetMode()));
}

void AddTypesOfEntry(IntMapC& result, const ParameterTypeTableC& table, const PatchDefC* entry, bool wholePatch)
{
    // Both callers pass the patch's entry pointer on unchecked, so the null test has to be here.
    if (entry == nullptr) {
        if (wholePatch)
            AssertLog("pdef && \"Bad Patch Definition!\"", __FILE__, __LINE__);
        return;
    }
    const FixtureModeC* mode = entry->GetFixtureMode();
    if (mode == nullptr) {
        if (wholePatch)
            AssertLog("typesl && \"Bad Chan Types!\"", __FILE__, __LINE__);
        return;
    }
    for (const FixtureParameterC& parameter : mode->m_parameters) {
        for (const FixtureFunctionC& function : parameter.m_functions.Functions())
            AddTypeInUse(result, table, static_cast<int>(function.m_parameterType), wholePatch);
    }
}

// False when the fixture library could not be read or was damaged: the
// console said so once when it loaded it, and patched fixtures that miss
// their types are then expected, not a fault to assert per entry.
bool LibraryIsWhole(IShowDataC* root)
{
    const FixtureDescListC* library = root->GetFixtureLibrary();
    // No library at all counts as whole, so the asserts stay on in that case.
    return library == nullptr || (library->GetLastOpenError() == 0 && library->GetLoadProblemCount() == 0);
}

} // namespace

const FixtureFunctionC* FindChannelFunction(IShowDataC* root, int channel, int type, int* masterType,
                                            PatchDefC** entry)
{
    if (masterType != nullptr)
        *masterType = 0;
    if (entry != nullptr)
        *entry = nullptr;
    PatchCollectionC* patch = UsablePatch(root);
    // A negative channel must be stopped before the cast below, which would turn -1 into
    // 4294967295 and look that channel up.
    if (patch == nullptr || channel < 0)
        return nullptr;

    int wanted = type;
    const auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
    for (auto it = range.first; it != range.second; ++it) {
        PatchDefC* part = it->second;
        // Set before the part is searched, so after a failed look-up it holds the last part
        // visited, not null. Callers must judge success by the function returned.
        if (entry != nullptr)
            *entry = part;
        // On a swapped part a request for pan (2) searches for tilt (3) and returns the tilt
        // function, so the type of the function found can differ from the type asked for.
        if (part->ArePanTiltSwapped()) {
            if (wanted == PARAMETER_TYPE_PAN)
                wanted = PARAMETER_TYPE_TILT;
            else if (wanted == PARAMETER_TYPE_TILT)
                wanted = PARAMETER_TYPE_PAN;
        }
        const FixtureModeC* mode = part->GetFixtureMode();
        if (mode == nullptr)
            continue;
        for (const FixtureParameterC& parameter : mode->m_parameters) {
            if (!parameter.FindEntry(static_cast<std::uint32_t>(wanted)))
                continue;
            if (masterType != nullptr)
                *masterType = static_cast<int>(parameter.m_masterType);
            // The first parameter that has the type decides: later parameters and parts are not
            // tried, even if no function comes back from it.
            return FunctionOfType(parameter, wanted);
        }
    }
    return nullptr;
}

int ParameterMasterType(IShowDataC* root, int channel, int type)
{
    int masterType = 0;
    // The function is tested, not just masterType, because FindChannelFunction writes the master
    // type before it looks for the function and may then still return null.
    if (FindChannelFunction(root, channel, type, &masterType, nullptr) == nullptr)
        return 0;
    return masterType;
}

bool IsCopyableParameter(IShowDataC* root, int channel, int type)
{
    if (type == PARAMETER_TYPE_HUE || type == PARAMETER_TYPE_SATURATION || type == PARAMETER_TYPE_VIRTUAL_16)
        return false;
    if (type == PARAMETER_TYPE_INTENSITY) {
        // A channel with no intensity function at all falls through to true; only a function with
        // the colour flag makes intensity not copyable.
        const FixtureFunctionC* function = FindChannelFunction(root, channel, type, nullptr, nullptr);
        if (function != nullptr && function->m_colorFlag)
            return false;
    }
    return true;
}

unsigned ParameterOutputAddress(const PatchDefC* entry, int type, IShowDataC* root)
{
    PatchCollectionC* patch = UsablePatch(root);
    if (entry == nullptr || patch == nullptr)
        return 0;
    const FixtureDescC* description = patch->FindFixtureDesc(entry->GetFixtureType());
    if (description == nullptr)
        return 0;
    for (const FixtureModeC& mode : description->GetModes()) {
        for (const FixtureParameterC& parameter : mode.m_parameters) {
            // A parameter that has the type but no offsets is passed over and the search goes on.
            // Of several offsets only the first counts: start address 101 with first offset 4
            // gives 105.
            if (parameter.FindEntry(static_cast<std::uint32_t>(type)) && !parameter.Offsets().empty())
                return entry->GetAddress() + static_cast<unsigned>(parameter.Offsets().front().m_offset);
        }
    }
    return 0;
}

int ChannelColorMixingKind(IShowDataC* root, int channel)
{
    PatchCollectionC* patch = UsablePatch(root);
    if (patch == nullptr || channel < 0)
        return 0;
    const auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
    for (auto it = range.first; it != range.second; ++it) {
        const FixtureDescC* description = patch->FindFixtureDesc(it->second->GetFixtureType());
        // Kind 0 means none, so a part without colour mixing leaves the answer to a later part:
        // kinds 0, 3 and 5 in part order give 3.
        if (description != nullptr && description->GetColorMixing() != 0)
            return description->GetColorMixing();
    }
    return 0;
}

const ColorTableMatchDataC* ChannelColorTable(IShowDataC* root, int channel)
{
    PatchCollectionC* patch = UsablePatch(root);
    if (patch == nullptr || channel < 0)
        return nullptr;
    const auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
    for (auto it = range.first; it != range.second; ++it) {
        const FixtureDescC* description = patch->FindFixtureDesc(it->second->GetFixtureType());
        if (description != nullptr && description->GetColorTable() != nullptr)
            return description->GetColorTable();
    }
    return nullptr;
}

const FixtureSlotList* ChannelWheelSlots(IShowDataC* root, int channel, int type)
{
    PatchCollectionC* patch = UsablePatch(root);
    if (patch == nullptr || channel < 0)
        return nullptr;
    const auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
    for (auto it = range.first; it != range.second; ++it) {
        // The first part with a wheel for the type settles the answer. If that wheel has neither
        // chosen slots nor groups the result is null, and later parts are not asked.
        PatchParamWheelC* wheel = it->second->FindParameterEntry(type);
        if (wheel == nullptr)
            continue;
        if (wheel->GetCurrentSlots() != nullptr)
            return wheel->GetCurrentSlots();
        PatchParamWheelC::SlotGroups* groups = wheel->GetSlotGroups();
        if (groups == nullptr || groups->empty())
            return nullptr;
        // This look-up changes the patch entry: the first group becomes the chosen one, and the
        // next call returns at the test above. The address passed is that of the group's own list,
        // so the group must stay in place while it is in use.
        wheel->SetCurrentSlots(&groups->front().m_slots);
        return wheel->GetCurrentSlots();
    }
    return nullptr;
}

std::unique_ptr<IntMapC> ParameterTypesInUse(const ChannelLevelListC* channels, IShowDataC* root)
{
    if (root == nullptr)
        return nullptr;
    const ParameterTypeTableC* table = root->GetParameterTypeTable();
    PatchCollectionC* patch = root->GetPatch();
    // The library is not required here; when it is missing, LibraryIsWhole copes with that.
    if (table == nullptr || patch == nullptr)
        return nullptr;

    auto result = std::make_unique<IntMapC>();
    if (channels != nullptr) {
        // Selections are large and share few fixture modes: each mode's
        // types are added once (a mode always adds the same types).
        std::unordered_set<const FixtureModeC*> modesDone;
        for (const ChannelLevelC* record = channels->FirstRecord(); record != nullptr; record = record->Next()) {
            if (record->GetChannel() < 0)
                continue;
            const auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(record->GetChannel()));
            for (auto it = range.first; it != range.second; ++it) {
                const FixtureModeC* mode = it->second != nullptr ? it->second->GetFixtureMode() : nullptr;
                // insert reports false for a mode seen before, so 200 channels in the same mode
                // have its functions walked once. A null mode is let through and dropped quietly
                // by AddTypesOfEntry.
                if (mode != nullptr && !modesDone.insert(mode).second)
                    continue;
                AddTypesOfEntry(*result, *table, it->second, false);
            }
        }
    } else {
        // Worked out once before the loop, since the state of the library is the same for every
        // entry.
        const bool assertMisses = LibraryIsWhole(root);
        for (const auto& node : patch->ByChannel())
            AddTypesOfEntry(*result, *table, node.second, assertMisses);
    }
    // Intensity is always in use.
    if (result->Find(PARAMETER_TYPE_INTENSITY) == nullptr) {
        // Entered directly, not through AddTypeInUse, so neither the category nor the name of the
        // record can keep intensity out. Only a table without type 1 leaves it missing.
        if (const ParameterTypeC* intensity = table->Find(PARAMETER_TYPE_INTENSITY))
            result->Insert(ParameterTypeC(intensity->GetId(), intensity->GetName(), intensity->GetShortName(),
                                          intensity->GetCategory(), intensity->GetValue(), intensity->GetMode()));
    }
    return result;
}

void ForEachParameterTypeInUse(IShowDataC* root, std::set<int>& types, int filter)
{
    // A result that is not null also proves that the root and its type table exist, which is why
    // neither is tested again below.
    std::unique_ptr<IntMapC> inUse = ParameterTypesInUse(nullptr, root);
    if (!inUse)
        return;
    const IntMapC* table = root->GetParameterTypeTable();
    for (const auto& record : inUse->Records()) {
        // Types already in the caller's set stay there, so calls with different filters can gather
        // into one set.
        if (filter == CATEGORY_FILTER_ALL || MatchesCategoryFilter(record.first, table, filter))
            types.insert(record.first);
    }
}
