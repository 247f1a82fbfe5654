// The live state's once-per-pass change report.

#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "Engine/Live/RuntimeDataC.h"

void RuntimeDataC::ReportChanges()
{
    LiveLevelStoreC& levels = *m_levels;
    // The pot collections report at once; only the level lists wait.
    ChangeSetC* fixed[] = {&levels.Manual(), &levels.Park(), &levels.ScaledPark(), &levels.Effects(),
                           &levels.ParkedAddresses()};
    for (ChangeSetC* set : fixed)
        set->DispatchChanges();
    for (int number = 0; number < LiveKind::PLAYBACK_COUNT; ++number)
        levels.Playback(number)->DispatchChanges();
    for (int number = 1; number <= LiveKind::SUBMASTER_COUNT; ++number)
        levels.Submaster(number)->DispatchChanges();
    for (int number = 1; number <= LiveKind::GRAND_MASTER_COUNT; ++number)
        levels.GrandMaster(number)->DispatchChanges();
    for (int stage = 0; stage < LiveKind::STAGE_COUNT; ++stage)
        levels.Output(stage)->DispatchChanges();
}
