// The patch manager's rebuild of its output tables: online flags, output
// groups, colour-mix records and the priority maps of both output paths.

#include "PatchManager/DescriptionView.h"
#include "PatchManager/PatchManagerC.h"
#include "PatchManager/SlotOutput.h"

#include "Engine/Live/ParkedAddressC.h"
#include "ShowDataObjects/ChannelData/ILevelStoreC.h"
#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ShowObjectListC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/FixtureParameterC.h"
#include "ShowDataObjects/Fixtures/FixtureTypeValueC.h"
#include "ShowDataObjects/Fixtures/MixerRowC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <algorithm>
#include <array>

namespace {

// Rebuilds the output tables from the patch: Notify takes the locks, and RebuildLocked empties and
// refills the tables in a fixed order. Patched channels, orphaned commands, online flags and
// universes are settled first. Then each entry with a known fixture type can yield a colour-mix
// record and, unless the manager is standing by, an output group and marked addresses in the
// priority maps and the frame flags. Parked addresses are marked last, after which the address
// runs are derived and the sorted groups feed m_walk. The building helpers append to tables that
// RebuildLocked has just cleared.
struct MixTableRowC {
    int code;
    std::vector<std::uint32_t> targets;
    bool needsBrightness;
};

// Targets by colour-mixing kind 1 to 10; sources are hue, saturation and,
// where needed, brightness.
const std::array<MixTableRowC, 10>& MixTable()
{
    // Callers pick a row by position, kind minus 1, so kind 4 reads index 3 and the order of the
    // rows must be kept. The table is built once, on the first call.
    static const std::array<MixTableRowC, 10> table{{
        {1, {12, 13, 14, 384, 385, 386, 387}, true},
        {2, {9, 10, 11}, true},
        {3, {12, 13, 14}, true},
        {4, {12, 13, 14, 48}, true},
        {5, {12, 13, 14, 51}, true},
        {8, {15, 383}, false},
        {7, {12, 13, 14, 9, 50, 48, 49}, true},
        {8, {15}, false},
        {9, {210}, false},
        {10, {12, 13, 14, 48, 51}, true},
    }};
    return table;
}

// True for exactly the kinds whose row lists targets 12, 13 and 14, so a change to those rows has
// to be matched here. BuildEntry also relies on it to keep kind minus 1 inside the table.
bool MixesRgb(int kind) { return kind == 1 || kind == 3 || kind == 4 || kind == 5 || kind == 7 || kind == 10; }

} // namespace

// These checks stand in for RebuildLocked and its helpers, which use m_runtime and m_patch without
// testing them again.
void PatchManagerC::Notify()
{
    if (m_runtime == nullptr || m_library == nullptr || m_patch == nullptr)
        return;
    LocksC locks(*this, "Notify", true);
    if (!locks.Held())
        return;
    RebuildLocked();
}

// Must be entered with the locks held, as Notify does. The order of the steps matters: whatever
// changes the patch comes before the loop that reads it, and whatever summarises the marks comes
// after the marking.
void PatchManagerC::RebuildLocked()
{
    ListPatchedChannels();
    DropOrphanCommands();
    m_current.SetValid(false);
    if (m_outputGroups == nullptr)
        m_outputGroups = std::make_unique<std::vector<OutputGroupC>>();
    if (m_colorMixes == nullptr)
        m_colorMixes = std::make_unique<std::vector<ColorMixC>>();
    updateOnlineFlags();
    // The default patch may add entries, so this has to finish before the loop over ByChannel
    // below. The channel list built earlier misses nothing by it, since default entries have
    // channel 0.
    updateUniverses();

    // The walk is built from the output groups, so it is cleared before they are.
    m_walk.Clear();
    m_outputGroups->clear();
    m_colorMixes->clear();
    m_mixLayout.Forget();
    // Saved before the reset, since marking raises the two highest addresses again from 0.
    const std::uint32_t formerWyre2 = m_highestWyre2;
    const std::uint32_t formerAcn = m_highestAcn;
    m_highestWyre2 = 0;
    m_highestAcn = 0;
    m_wyre2Priorities.Clear();
    m_acnPriorities.Clear();
    m_current.ClearFlags();

    const std::uint8_t wyre2Priority = m_framework != nullptr ? m_framework->getWyre2Priority(IsBackup()) : 0;
    ChannelLevelListC* live = m_runtime->GetOutputList(0);
    const bool standingBy = IsStandingBy();
    for (const auto& stored : m_patch->ByChannel()) {
        const PatchDefC& entry = *stored.second;
        const FixtureDescC* description = m_patch->FindFixtureDesc(entry.GetFixtureType());
        if (description == nullptr)
            continue;
        // Comes before the standby test, so colour-mix records exist on a manager that is standing
        // by, although it builds no output groups.
        if (live != nullptr)
            BuildColorMix(entry, *description, *live);
        if (standingBy)
            continue;
        BuildEntry(entry, *description);
        // Address 0 means unpatched. MarkAddresses starts its loop at the entry's address and does
        // not test for this itself.
        if (m_framework != nullptr && entry.GetAddress() != 0)
            MarkAddresses(entry, wyre2Priority);
    }
    // Runs outside the loop and regardless of standby, so parked addresses are flagged even when
    // no entry is.
    MarkParkedAddresses(wyre2Priority);
    // The runs are read from the frame flags, so both the entries and the parked addresses must
    // have been marked by now.
    m_wyre2Runs = m_current.FlaggedRuns(OutputFrameC::FLAG_WYRE2);
    m_acnRuns = m_current.FlaggedRuns(OutputFrameC::FLAG_ACN);

    if (m_framework != nullptr) {
        if (IsMasterOrBackup()) {
            m_countdown = HANDOFF_TICKS;
            // The maximum keeps the larger former range when the patch shrinks. If the highest
            // address falls from 1024 to 512, the previous value is at least 1024 while
            // m_highestWyre2 is 512.
            m_previousHighestWyre2 = std::max(m_previousHighestWyre2, formerWyre2);
            m_previousHighestAcn = std::max(m_previousHighestAcn, formerAcn);
        } else {
            StopOutputs();
        }
    }
    // Groups without slots come first, which also keeps FirstStartAddress from being called on
    // them. Start addresses 101, none and 1 end up as none, 1 and 101; groups with equal starts
    // keep the patch order.
    std::stable_sort(m_outputGroups->begin(), m_outputGroups->end(),
                     [](const OutputGroupC& a, const OutputGroupC& b) {
                         if (a.slots.empty() || b.slots.empty())
                             return a.slots.empty() && !b.slots.empty();
                         return a.FirstStartAddress() < b.FirstStartAddress();
                     });
    // Has to follow the sort, because the walk is built from the groups in their final order.
    m_walk.Build(*m_outputGroups);
    int parameters = 0;
    for (const OutputGroupC& group : *m_outputGroups)
        parameters += static_cast<int>(group.slots.size());
    // Stored once as a finished total, so a reader does not see a partial sum.
    m_parameterCount.store(parameters);
}

// Lists the parameters of all groups in a description, not just the group the entry uses. Where
// two entries on one channel share a parameter, the fixture type of the later entry replaces the
// earlier one.
void PatchManagerC::ListPatchedChannels()
{
    ChannelLevelListC& channels = m_patch->GetPatchedChannels();
    channels.Clear();
    for (const auto& stored : m_patch->ByChannel()) {
        const PatchDefC& entry = *stored.second;
        const FixtureDescC* description = m_patch->FindFixtureDesc(entry.GetFixtureType());
        if (description == nullptr || entry.GetChannel() == 0)
            continue;
        for (const FixtureModeC& group : description->GetModes()) {
            for (const FixtureParameterC& slot : group.m_parameters) {
                for (const FixtureFunctionC& input : slot.m_functions.Functions()) {
                    ParamLevelC* listed = channels.FindEntry(static_cast<int>(entry.GetChannel()),
                                                             static_cast<int>(input.m_parameterType), true);
                    auto* type = listed != nullptr ? dynamic_cast<FixtureTypeValueC*>(listed->GetFixtureType()) : nullptr;
                    if (type != nullptr)
                        type->SetFixtureType(entry.GetFixtureType());
                }
            }
        }
    }
}

// Expects a framework; the caller has tested it. A path is cleared only while it still has a
// patch, so repeated rebuilds in a role that does not output make no further calls.
void PatchManagerC::StopOutputs()
{
    const bool backup = IsBackup();
    if (m_framework->getWyre2Patch() != nullptr)
        m_framework->setWyre2Patch(nullptr, m_framework->getWyre2Priority(backup));
    if (m_framework->getStreamingPatch() != nullptr)
        m_framework->setStreamingPatch(nullptr, m_framework->getACNPriority(backup));
}

// A command survives while its channel still holds an entry of the same fixture type. The address
// is not compared, so readdressing a fixture keeps its command, while changing its type drops it.
void PatchManagerC::DropOrphanCommands()
{
    std::erase_if(m_commands, [this](const std::unique_ptr<RunningCommandC>& command) {
        const PatchDefC& entry = command->Entry();
        const auto range = m_patch->EntriesOfChannel(entry.GetChannel());
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second->GetFixtureType() == entry.GetFixtureType())
                return false;
        }
        return true;
    });
}

// An entry without a device is judged by its patch values alone: channel 5 with addresses 1 to 10
// and a fixture type is online. An entry with a device must also be found and connected, so
// without a framework it is offline.
void PatchManagerC::updateOnlineFlags()
{
    for (const auto& stored : m_patch->ByChannel()) {
        PatchDefC& entry = *stored.second;
        // A device group of 0 counts: default entries number their groups
        // from 0.
        bool online = entry.GetChannel() != 0 && entry.GetSubDevice() >= 0 && entry.GetAddress() != 0 &&
                      entry.GetEndAddress() != 0 && !entry.GetFixtureType().IsNull();
        if (online && !entry.GetDevice().IsNull()) {
            const int handle = m_framework != nullptr ? m_framework->findComponent(entry.GetDevice()) : -1;
            online = handle >= 0 && m_framework->isConnected(handle);
        }
        // Written only on a change: an unchanged write would mark the patch
        // changed and every pass would rebuild again.
        const bool flagged = (entry.GetStateFlags() & PatchDefC::STATE_FOUND) != 0;
        if (flagged != online) {
            PatchDefC copy(entry);
            copy.SetFlag(online);
            m_patch->ChangeEntry(&entry, &copy);
        }
    }
}

// Makes one slot per parameter that has a driving function, and adds one output group per entry
// even when no slot results, which is why the later sort has to handle empty groups.
void PatchManagerC::BuildEntry(const PatchDefC& entry, const FixtureDescC& description)
{
    const FixtureModeC* group = EntrySlotGroup(entry, description);
    OutputGroupC outputs;
    bool scaleMix = false;
    if (group != nullptr) {
        for (const FixtureParameterC& parameter : group->m_parameters) {
            const auto& functions = parameter.m_functions.Functions();
            if (functions.empty() || DrivingParameter(parameter) == UNPATCHED_PARAMETER)
                continue;
            OutputSlotC slot;
            slot.groupIndex = entry.GetSubDevice() >= 0 ? entry.GetSubDevice() : 0;
            for (std::size_t i = 0; i < functions.size(); ++i) {
                OutputInputC input;
                // Only the first input carries the channel. On channel 5, three functions give
                // channels 5, 0 and 0 with alternatives 0, 1 and 2.
                input.channel = i == 0 ? entry.GetChannel() : 0;
                input.parameter = functions[i].m_parameterType;
                input.flag = functions[i].m_colorFlag ? 1 : 0;
                input.alternative = static_cast<int>(i);
                slot.inputs.push_back(input);
                // An intensity input up to the driving one with its flag
                // set: the fixture's colour outputs follow intensity.
                if (i == 0 && input.parameter == PARAMETER_INTENSITY && input.flag != 0)
                    scaleMix = true;
            }
            for (const OffsetEntryC& offset : parameter.Offsets()) {
                // Offsets count from the entry's start address. For an entry from 101 to 110,
                // offset 4 gives 105, while offset 12 gives 113, which is past the end and becomes
                // 0. Storing 0 instead of skipping keeps the addresses in step with the
                // parameter's offsets. A negative offset wraps in the cast, but it is caught by
                // its own test.
                const std::uint32_t address = entry.GetAddress() + static_cast<std::uint32_t>(offset.m_offset);
                slot.addresses.push_back(entry.GetAddress() == 0 || offset.m_offset < 0 ||
                                                 address > entry.GetEndAddress()
                                             ? 0
                                             : address);
            }
            if (const auto* rows = parameter.m_functions.FindMixer(); rows != nullptr) {
                for (const MixerRowC& row : *rows) {
                    // The rows are copied by value into the slot; a parameter without a mixer
                    // leaves the table empty.
                    ValueRowC tableRow;
                    tableRow.low = row.m_x;
                    tableRow.high = row.m_y;
                    for (const MixerEntryC& condition : row.m_entries)
                        tableRow.conditions.push_back({condition.m_a, condition.m_b, condition.m_flag});
                    slot.valueTable.push_back(std::move(tableRow));
                }
            }
            slot.startAddress = entry.GetAddress();
            slot.fixtureType = description.GetKey();
            slot.options = static_cast<std::uint8_t>(entry.GetPanTiltOptions());
            slot.proportion = entry.GetProportion();
            slot.curve = entry.GetCurve();
            slot.Finish();
            outputs.slots.push_back(std::move(slot));
        }
    }
    const int kind = description.GetColorMixing();
    // Needs a second pass, because the intensity parameter may come after the colour slots it
    // affects. For kind 3, each slot using parameter 12, 13 or 14 is marked as scaled.
    if (scaleMix && MixesRgb(kind)) {
        const auto& targets = MixTable()[static_cast<std::size_t>(kind - 1)].targets;
        for (OutputSlotC& slot : outputs.slots) {
            for (std::uint32_t target : targets) {
                if (slot.UsesParameter(target))
                    slot.intensityScaled = true;
            }
        }
    }
    m_outputGroups->push_back(std::move(outputs));
}

// A record is kept only if every value it needs is found in the live list. Kind 3 needs hue,
// saturation and brightness plus targets 12, 13 and 14; kind 8 needs only hue, saturation and
// target 15.
void PatchManagerC::BuildColorMix(const PatchDefC& entry, const FixtureDescC& description, ChannelLevelListC& live)
{
    const int kind = description.GetColorMixing();
    if (kind < 1 || kind > 10 || entry.GetChannel() == 0)
        return;
    const MixTableRowC& row = MixTable()[static_cast<std::size_t>(kind - 1)];
    ColorMixC mix;
    mix.channel = static_cast<int>(entry.GetChannel());
    mix.code = row.code;
    mix.fixtureType = description.GetKey();
    std::vector<std::uint32_t> sources{PARAMETER_HUE, PARAMETER_SATURATION};
    if (row.needsBrightness)
        sources.push_back(PARAMETER_BRIGHTNESS);
    mix.sourceParameters = sources;
    mix.targetParameters = row.targets;
    if (!FindMixValues(mix, live))
        return;
    m_colorMixes->push_back(std::move(mix));
}

// Fills both lists in parameter order, so the value at an index belongs to the parameter at the
// same index. One missing value empties both lists, so a failed record never holds half a set. The
// pointers come from the live list and depend on its values staying in place.
bool PatchManagerC::FindMixValues(ColorMixC& mix, ChannelLevelListC& live)
{
    mix.sources.clear();
    mix.targets.clear();
    const auto channel = static_cast<std::uint32_t>(mix.channel);
    for (const auto& [parameters, values] : {std::pair{&mix.sourceParameters, &mix.sources},
                                             std::pair{&mix.targetParameters, &mix.targets}}) {
        for (std::uint32_t parameter : *parameters) {
            ParamValueC* value = FindLiveValue(live, channel, parameter);
            if (value == nullptr) {
                mix.sources.clear();
                mix.targets.clear();
                return false;
            }
            values->push_back(value);
        }
    }
    return true;
}

void PatchManagerC::MarkAddresses(const PatchDefC& entry, std::uint8_t wyre2Priority)
{
    const std::int32_t path = entry.GetInterface();
    const bool wyre2 = path == PatchDefC::INTERFACE_ALL || path == PatchDefC::INTERFACE_WDMX_ONLY;
    const bool acn = path == PatchDefC::INTERFACE_ALL || path == PatchDefC::INTERFACE_ACN_ONLY;
    // Clamped so that an entry running past the last address marks only the part that exists. An
    // end address below the start marks nothing.
    const std::uint32_t last = std::min(entry.GetEndAddress(), OutputFrameC::HIGHEST_ADDRESS);
    for (std::uint32_t address = entry.GetAddress(); address <= last; ++address) {
        if (wyre2) {
            m_wyre2Priorities.SetByte(static_cast<int>(address), wyre2Priority);
            // Flags are added rather than set, so overlapping entries on different paths leave an
            // address marked for both.
            m_current.AddFlags(address, OutputFrameC::FLAG_WYRE2);
            m_highestWyre2 = std::max(m_highestWyre2, address);
        }
        if (acn) {
            m_acnPriorities.SetByte(static_cast<int>(address), wyre2Priority);
            m_current.AddFlags(address, OutputFrameC::FLAG_ACN);
            m_highestAcn = std::max(m_highestAcn, address);
        }
    }
}

// Parked addresses are marked for both paths whether or not an entry covers them. With a patch
// ending at 512, a parked address 600 raises both highest addresses to 600.
void PatchManagerC::MarkParkedAddresses(std::uint8_t wyre2Priority)
{
    ILevelStoreC* store = m_runtime->GetLevelStore();
    ShowObjectListC* parked = store != nullptr ? store->GetParkedAddresses() : nullptr;
    if (parked == nullptr)
        return;
    for (const auto& [number, object] : parked->Objects()) {
        (void)object;
        // The address is the key of the parked list, so the stored object is not needed. Numbers
        // that are not valid addresses are skipped before they reach the maps.
        const auto address = static_cast<std::uint32_t>(number);
        if (!OutputFrameC::IsAddress(address))
            continue;
        m_wyre2Priorities.SetByte(static_cast<int>(address), wyre2Priority);
        m_acnPriorities.SetByte(static_cast<int>(address), wyre2Priority);
        m_current.AddFlags(address, OutputFrameC::FLAG_WYRE2 | OutputFrameC::FLAG_ACN);
        m_highestWyre2 = std::max(m_highestWyre2, address);
        m_highestAcn = std::max(m_highestAcn, address);
    }
}
