// The live state's once-per-pass change report.

#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

void RuntimeDataC::ReportChanges()
{
    LiveLevelStoreC& levels = *m_levels;
    // The pot collections report at once; only the level lists wait.
    ChangeSetC* fixed[] = {&levels.Manual(), &levels.Park(), &levels.ScaledPark(), &levels.Effects(),
                           &levels.ParkedAddresses()};
    for (ChangeSetC* set : fixed)
        set->DispatchChanges();
    // The level lists (no owner, so no reported mark that matters) are
    // dispatched only when they hold a change: most of them rest.
    auto dispatch = [](ChangeSetC& list) {
        if (list.HasPendingChanges())
            list.DispatchChanges();
    };
    for (int number = 0; number < LiveKind::PLAYBACK_COUNT; ++number)
        dispatch(*levels.Playback(number));
    for (int number = 1; number <= LiveKind::SUBMASTER_COUNT; ++number)
        dispatch(*levels.Submaster(number));
    for (int number = 1; number <= LiveKind::GRAND_MASTER_COUNT; ++number)
        dispatch(*levels.GrandMaster(number));
    for (int stage = 0; stage < LiveKind::STAGE_COUNT; ++stage)
        dispatch(*levels.Output(stage));
}
