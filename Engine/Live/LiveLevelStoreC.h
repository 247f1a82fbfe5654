#pragma once
// The live level lists of the run-time data root: manual levels, the 31
// playback, 300 submaster and 3 grand-master lists, park, parked addresses,
// scaled park, the four output stages and the effect output list. Each list
// reports to its change observers with its list type code.
//
// Under the context lock (folder rule).

#include <array>
#include <cstdint>
#include <memory>

#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/ParkedAddressListC.h"
#include "ShowDataObjects/ChannelData/ILevelStoreC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

class IShowDataC;
class RuntimeDataC;

class LiveLevelStoreC : public ILevelStoreC {
public:
    LiveLevelStoreC();
    ~LiveLevelStoreC() override;

    ChannelLevelListC& Manual() { return *m_manual; }
    ChannelLevelListC& Park() { return *m_park; }
    ChannelLevelListC& ScaledPark() { return *m_scaledPark; }
    ChannelLevelListC& Effects() { return *m_effects; }
    ParkedAddressListC& ParkedAddresses() { return *m_parkedAddresses; }
    ShowObjectListC* GetParkedAddresses() override { return m_parkedAddresses.get(); }
    // Null outside 0..30, 1..300, 1..3 and 0..3.
    ChannelLevelListC* Playback(int number);
    ChannelLevelListC* Submaster(int number);
    ChannelLevelListC* GrandMaster(int number);
    ChannelLevelListC* Output(int stage);

    // Moves on with every change a value of a source list (every list but
    // the output stages) reports to it: no source value changed while it
    // stays. (Entries that come or go reach the parameter store through
    // its updates.) Wraps; compare for equality only.
    std::uint64_t GetSourceChanges() const { return m_sourceChanges; }

    // Empties every list.
    void Clear();
    // Every list is read again against the show's channel definitions (for
    // the channels of the change list, or all with null) and registered
    // with the root's parameter store, old and new entries alike; then the
    // records of output entries the patch no longer defines are dropped.
    void Refresh(IShowDataC* showRoot, RuntimeDataC& runtime, const ChannelLevelListC* changes);

private:
    using ListPtr = std::unique_ptr<ChannelLevelListC>;
    // Copies the list, brings it in line with the show, adds the new
    // entries to the copy and registers the copy.
    void RefreshList(IShowDataC* showRoot, RuntimeDataC& runtime, const ChannelLevelListC* changes,
                     ChannelLevelListC& list, int kind, int number, bool withBase);

    // First: the source lists hold its address.
    std::uint64_t m_sourceChanges = 0;
    ListPtr m_manual;
    std::array<ListPtr, LiveKind::PLAYBACK_COUNT> m_playbacks;
    std::array<ListPtr, LiveKind::SUBMASTER_COUNT> m_submasters;
    std::array<ListPtr, LiveKind::GRAND_MASTER_COUNT> m_grandMasters;
    ListPtr m_park;
    std::unique_ptr<ParkedAddressListC> m_parkedAddresses;
    ListPtr m_scaledPark;
    std::array<ListPtr, LiveKind::STAGE_COUNT> m_outputs;
    ListPtr m_effects;
};
