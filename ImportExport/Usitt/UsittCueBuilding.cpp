#include "ImportExport/Usitt/UsittCueBuilding.h"

#include "ImportExport/Usitt/UsittCodes.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"

namespace {

constexpr double LINKED_CUE_LIST = 1.0;
constexpr double LINKED_PART_UNSET = -1.0;
constexpr double LINK_TENTHS_PER_UNIT = 10.0;

} // namespace

namespace Usitt {

void SetPartTiming(PartTimingC& timing, int upTime, int upDelay, int downTime, int downDelay)
{
    timing.SetSlot(upTime, upDelay, /*slot: all*/ 0, /*isDefault*/ false);
    timing.SetSlot(downTime, downDelay, PartTimingC::SLOT_INTENSITY_DOWN, /*isDefault*/ false);
}

void SetLinkAndFollow(TargetC& cue, int linkTenths, int followMs)
{
    if (linkTenths != 0)
        cue.SetLink(TObjectId(linkTenths / LINK_TENTHS_PER_UNIT, LINKED_CUE_LIST, LINKED_PART_UNSET));
    if (followMs < 0)
        return;
    if (TargetRefC* follow = cue.GetReferences().Add()) {
        follow->SetKind(TargetRefC::KIND_FOLLOW_HANG);
        follow->SetFlag(false);
        follow->SetValue(followMs);
    }
}

bool ReadPatchEntry(UsittTextReaderC& reader, int channelLimit, int dimmerLimit, PatchEntryC& entry)
{
    entry.channel = reader.ReadInt();
    if (entry.channel < 0 || entry.channel > channelLimit) {
        reader.ReportError(ERROR_CHANNEL);
        return false;
    }
    entry.dimmer = reader.ReadInt();
    if (entry.dimmer < 1 || entry.dimmer > dimmerLimit) {
        reader.ReportError(ERROR_DIMMER);
        return false;
    }
    entry.proportion = reader.ReadLevel();
    return entry.proportion >= 0;
}

} // namespace Usitt
