// The live state's once-per-pass change report.

#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

#include <initializer_list>

namespace {

// Every live change set of the store in the order of the report: the pot
// collections' sets (visitSet), then the level lists (visitList).
template <class VisitSet, class VisitList>
void ForEachLevelList(LiveLevelStoreC& levels, VisitSet&& visitSet, VisitList&& visitList)
{
    for (ChangeSetC* set : {static_cast<ChangeSetC*>(&levels.Manual()), static_cast<ChangeSetC*>(&levels.Park()),
                            static_cast<ChangeSetC*>(&levels.ScaledPark()),
                            static_cast<ChangeSetC*>(&levels.Effects()),
                            static_cast<ChangeSetC*>(&levels.ParkedAddresses())})
        visitSet(*set);
    for (int number = 0; number < LiveKind::PLAYBACK_COUNT; ++number)
        visitList(*levels.Playback(number));
    for (int number = 1; number <= LiveKind::SUBMASTER_COUNT; ++number)
        visitList(*levels.Submaster(number));
    for (int number = 1; number <= LiveKind::GRAND_MASTER_COUNT; ++number)
        visitList(*levels.GrandMaster(number));
    for (int stage = 0; stage < LiveKind::STAGE_COUNT; ++stage)
        visitList(*levels.Output(stage));
}

} // namespace

void RuntimeDataC::ReportChanges()
{
    LiveLevelStoreC& levels = *m_levels;
    if (!m_levelsCounted) {
        // The lists live as long as the store: they get the count once.
        const auto count = [this](ChangeSetC& list) { list.SetDirtyCount(&m_levelsDirty); };
        ForEachLevelList(levels, count, count);
        m_levelsCounted = true;
    }
    if (m_levelsDirty == m_levelsReported)
        return;
    // Taken as seen before the observers run: a change they make moves
    // the count again and is reported next time.
    m_levelsReported = m_levelsDirty;
    ++m_reportWalks;
    // The pot collections report at once; the level lists (no owner, so
    // no reported mark that matters) are dispatched only when they hold a
    // change: most of them rest.
    ForEachLevelList(
        levels, [](ChangeSetC& set) { set.DispatchChanges(); },
        [](ChangeSetC& list) {
            if (list.HasPendingChanges())
                list.DispatchChanges();
        });
}
