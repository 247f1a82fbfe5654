/*
 * Answers questions about the patch by walking the entries it returns for a channel, or its
 * entries by address. A part index is the position in the channel's range, counted afresh at each
 * call, so it can shift when the patch changes. Functions that take a show work on that one; the
 * others fetch the context's show. A missing show or patch ends in null, 0, false or an empty
 * name.
 */
#include "Console/Displays/Grids/PatchLookup.h"

#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/GenericDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

IShowDataC* LookupShow() { return DisplayServicesC::Context().Show(); }

PatchCollectionC* PatchOf(IShowDataC* show) { return show != nullptr ? show->GetPatch() : nullptr; }

const FixtureDescC* FixtureDescriptionOf(IShowDataC* show, const PatchDefC& entry)
{
    FixtureDescListC* library = show != nullptr ? show->GetFixtureLibrary() : nullptr;
    GenericDescC* description = library != nullptr ? library->FindByUuid(&entry.GetFixtureType()) : nullptr;
    // The type is tested first because static_cast checks nothing; a description of another type
    // counts as none.
    if (description == nullptr || description->getType() != GenericDescC::FIXTURE_TYPE)
        return nullptr;
    return static_cast<const FixtureDescC*>(description);
}

} // namespace

bool ChannelPatchHasParameter(IShowDataC* show, int channel, int parameterType)
{
    PatchCollectionC* patch = show != nullptr ? show->GetPatch() : nullptr;
    // Channel 0 is refused here, while the part functions below reject only negatives. The test
    // must precede the cast, which would turn -1 into 4294967295.
    if (patch == nullptr || channel < 1)
        return false;
    const auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
    for (auto it = range.first; it != range.second; ++it) {
        // An entry without a fixture mode is passed over, so a later part can still supply the
        // parameter.
        const FixtureModeC* mode = it->second != nullptr ? it->second->GetFixtureMode() : nullptr;
        if (mode != nullptr && HasParameterKind(static_cast<std::uint32_t>(parameterType), mode))
            return true;
    }
    return false;
}

QString ParameterDisplayName(IShowDataC* show, int parameterType)
{
    const ParameterTypeTableC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    const ParameterTypeC* type = types != nullptr ? types->Find(parameterType) : nullptr;
    if (type == nullptr || type->GetName() == nullptr)
        return {};
    QString name = QString::fromUtf8(type->GetName());
    name.replace(QLatin1Char('^'), QLatin1Char(' '));
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    return name;
}

PatchDefC* GetChannelPart(IShowDataC* show, int channel, int part)
{
    PatchCollectionC* patch = PatchOf(show);
    if (patch == nullptr || channel < 0 || part < 0)
        return nullptr;
    const auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
    int index = 0;
    // The index moves with the iterator, so part 2 is the third entry in the range.
    for (auto it = range.first; it != range.second; ++it, ++index) {
        if (index == part)
            return it->second;
    }
    return nullptr;
}

PatchDefC* GetChannelPart(int channel, int part) { return GetChannelPart(LookupShow(), channel, part); }

int GetChannelPartIndex(const PatchDefC* entry)
{
    PatchCollectionC* patch = PatchOf(LookupShow());
    if (patch == nullptr || entry == nullptr)
        return 0;
    const auto range = patch->EntriesOfChannel(entry->GetChannel());
    int index = 0;
    for (auto it = range.first; it != range.second; ++it, ++index) {
        if (it->second == entry)
            return index;
    }
    // The first part gives 0 as well, so 0 alone does not prove that the entry belongs to the
    // channel. Matching is by pointer, not by content.
    return 0;
}

int CountChannelParts(int channel)
{
    PatchCollectionC* patch = PatchOf(LookupShow());
    if (patch == nullptr || channel < 0)
        return 0;
    const auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
    int count = 0;
    for (auto it = range.first; it != range.second; ++it)
        ++count;
    return count;
}

bool HasParameterKind(std::uint32_t parameterType, const FixtureModeC* row)
{
    if (row == nullptr)
        return false;
    for (const FixtureParameterC& slot : row->m_parameters) {
        if (slot.FindEntry(parameterType))
            return true;
    }
    return false;
}

int DescribeAddress(std::uint32_t address, QString& name, bool& addressFormat)
{
    addressFormat = true;
    IShowDataC* show = LookupShow();
    PatchCollectionC* patch = PatchOf(show);
    if (patch == nullptr)
        return 0;
    const PatchDefC* found = nullptr;
    for (const auto& [start, entry] : patch->ByAddress()) {
        // Stopping here relies on ByAddress running in ascending start order: once a start passes
        // the address, no later entry can hold it.
        if (start > address)
            break;
        if (entry->GetAddress() <= address && entry->GetEndAddress() >= address) {
            found = entry;
            break;
        }
    }
    if (found == nullptr)
        return 0;
    addressFormat = found->GetUniverseForm();
    if (const FixtureDescC* description = FixtureDescriptionOf(show, *found)) {
        // Slots are matched by an offset from the entry's start: address 103 in an entry starting
        // at 101 looks for offset 2.
        const auto offset = static_cast<std::int32_t>(address - found->GetAddress());
        const ParameterTypeTableC* types = show->GetParameterTypeTable();
        for (const FixtureModeC& row : description->GetModes()) {
            for (const FixtureParameterC& slot : row.m_parameters) {
                if (!slot.HasOffset(offset))
                    continue;
                for (const FixtureFunctionC& function : slot.m_functions.Functions()) {
                    const int type = static_cast<int>(function.m_parameterType);
                    // Functions with an unknown type are skipped; if none is known, name keeps the
                    // caller's value and the channel is still returned.
                    if (types != nullptr && types->Find(type) != nullptr) {
                        name = ParameterDisplayName(show, type);
                        break;
                    }
                }
                return static_cast<int>(found->GetChannel());
            }
        }
    }
    // Reached when there is no description or no slot covers the address; the address is still
    // patched, so its channel is reported without a name.
    return static_cast<int>(found->GetChannel());
}
