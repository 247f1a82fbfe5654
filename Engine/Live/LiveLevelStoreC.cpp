/*
 * Owns the live level lists and brings them in line with a changed show. The constructor makes
 * each list once; later work empties or refills the lists but does not replace them, so list
 * pointers handed out stay good for the store's life. Source lists share one change count, while
 * output lists are made without it. Refresh rereads the source lists first and registers them with
 * the run-time data, then rereads the outputs and drops records whose output entries are gone.
 */
#include "Engine/Live/LiveLevelStoreC.h"

#include "Engine/Live/LiveLevelListC.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/Core/ParamValueC.h"

namespace {

// The list type code of a playback's level list.
constexpr int PLAYBACK_LEVELS_CODE = 26;

std::unique_ptr<ChannelLevelListC> NewLiveList(int typeCode, std::uint64_t* changes,
                                               LiveLevelListC::ReportC report = LiveLevelListC::ReportC::EACH_CHANNEL)
{
    return std::make_unique<LiveLevelListC>(typeCode, report, changes);
}

template <class Array>
void MakeAll(Array& lists, int typeCode, std::uint64_t* changes,
             LiveLevelListC::ReportC report = LiveLevelListC::ReportC::EACH_CHANNEL)
{
    for (auto& list : lists)
        list = NewLiveList(typeCode, changes, report);
}

} // namespace

LiveLevelStoreC::LiveLevelStoreC()
    : m_manual(NewLiveList(LiveKind::MANUAL, &m_sourceChanges))
    , m_park(NewLiveList(LiveKind::PARK, &m_sourceChanges))
    , m_parkedAddresses(std::make_unique<ParkedAddressListC>())
    , m_scaledPark(NewLiveList(LiveKind::SCALED_PARK, &m_sourceChanges))
    , m_effects(NewLiveList(LiveKind::EFFECT, &m_sourceChanges))
{
    // The playbacks' lists report under code 26, not under change kind 7, by which Refresh
    // registers them.
    MakeAll(m_playbacks, PLAYBACK_LEVELS_CODE, &m_sourceChanges);
    MakeAll(m_submasters, LiveKind::SUBMASTER, &m_sourceChanges);
    MakeAll(m_grandMasters, LiveKind::GRAND_MASTER, &m_sourceChanges);
    // The store writes the outputs itself, which starts nothing.
    MakeAll(m_outputs, 0, nullptr, LiveLevelListC::ReportC::EVERYTHING);
    m_parkedAddresses->SetChangeCode(LiveKind::PARKED_ADDRESSES);
}

LiveLevelStoreC::~LiveLevelStoreC() = default;

ChannelLevelListC* LiveLevelStoreC::Playback(int number)
{
    return number >= 0 && number < LiveKind::PLAYBACK_COUNT ? m_playbacks[static_cast<std::size_t>(number)].get()
                                                            : nullptr;
}

ChannelLevelListC* LiveLevelStoreC::Submaster(int number)
{
    // Numbers start at 1 and slots at 0: submaster 300 lies in slot 299, and number 0 gives null.
    return number >= 1 && number <= LiveKind::SUBMASTER_COUNT ? m_submasters[static_cast<std::size_t>(number - 1)].get()
                                                              : nullptr;
}

ChannelLevelListC* LiveLevelStoreC::GrandMaster(int number)
{
    return number >= 1 && number <= LiveKind::GRAND_MASTER_COUNT
               ? m_grandMasters[static_cast<std::size_t>(number - 1)].get()
               : nullptr;
}

ChannelLevelListC* LiveLevelStoreC::Output(int stage)
{
    return stage >= 0 && stage < LiveKind::STAGE_COUNT ? m_outputs[static_cast<std::size_t>(stage)].get() : nullptr;
}

void LiveLevelStoreC::Clear()
{
    for (auto& list : m_outputs)
        list->Clear();
    m_manual->Clear();
    m_park->Clear();
    m_scaledPark->Clear();
    m_parkedAddresses->Clear();
    m_effects->Clear();
    for (auto& list : m_submasters)
        list->Clear();
    for (auto& list : m_playbacks)
        list->Clear();
    for (auto& list : m_grandMasters)
        list->Clear();
}

void LiveLevelStoreC::RefreshList(IShowDataC* showRoot, RuntimeDataC& runtime, const ChannelLevelListC* changes,
                                  ChannelLevelListC& list, int kind, int number, bool withBase)
{
    // The copy is taken before the list is reread. Once AddFrom has added the list's new entries,
    // it names both the channels the list has lost and those it has gained, so registering it
    // reaches the lost ones too.
    ChannelLevelListC copy(list.GetKind(), LEVEL_INDEX_MAP);
    copy.AssignFrom(list);
    // Without a show the list stays as it is and is registered unchanged.
    if (showRoot != nullptr)
        CopyChannelValues(showRoot, &list, changes, withBase ? Output(2) : nullptr, true, nullptr, nullptr);
    copy.AddFrom(list);
    runtime.RegisterList(&copy, kind, number);
}

void LiveLevelStoreC::Refresh(IShowDataC* showRoot, RuntimeDataC& runtime, const ChannelLevelListC* changes)
{
    RefreshList(showRoot, runtime, changes, *m_manual, LiveKind::MANUAL, 1, true);
    RefreshList(showRoot, runtime, changes, *m_park, LiveKind::PARK, 1, true);
    RefreshList(showRoot, runtime, changes, *m_effects, LiveKind::EFFECT, 1, true);
    RefreshList(showRoot, runtime, changes, *m_scaledPark, LiveKind::SCALED_PARK, 1, false);
    for (int n = 1; n <= LiveKind::SUBMASTER_COUNT; ++n) {
        ChannelLevelListC& list = *Submaster(n);
        // One submaster list serves both kinds, so its first entry tells additive (8) from
        // inhibitive (33); an empty list counts as additive. The kind is read before the list is
        // refreshed.
        const ParamLevelC* first = list.FirstEntry();
        const int kind = first != nullptr ? first->GetSourceKind() : LiveKind::SUBMASTER;
        RefreshList(showRoot, runtime, changes, list, kind, n, true);
    }
    // Every playback, the main playback 0 included.
    for (int n = 0; n < LiveKind::PLAYBACK_COUNT; ++n)
        RefreshList(showRoot, runtime, changes, *Playback(n), LiveKind::PLAYBACK, n, true);
    for (int n = 1; n <= LiveKind::GRAND_MASTER_COUNT; ++n)
        RefreshList(showRoot, runtime, changes, *GrandMaster(n), LiveKind::GRAND_MASTER, n, false);

    // The output entries are noted before the lists are reread, since afterwards the ones that
    // went could no longer be found. An entry present on several stages is noted several times; a
    // second removal simply finds no record.
    std::vector<std::pair<int, int>> collected;
    for (auto& output : m_outputs)
        for (const ParamLevelC* entry = output->FirstEntry(); entry != nullptr; entry = output->NextEntry(entry))
            collected.emplace_back(entry->GetChannel(), entry->GetParamNumber());
    if (showRoot == nullptr)
        return;
    for (auto& output : m_outputs)
        CopyChannelValues(showRoot, output.get(), nullptr, nullptr, true, nullptr, nullptr);
    for (const auto& [channel, parameter] : collected) {
        // Intensity records are kept even when no output stage has the entry any more.
        if (parameter == LiveKind::INTENSITY)
            continue;
        bool defined = false;
        // An entry left on any one of the four stages keeps the record.
        for (auto& output : m_outputs)
            defined = defined || output->HasEntry(channel, parameter);
        if (!defined)
            runtime.Store().RemoveRecords(channel, parameter);
    }
}
