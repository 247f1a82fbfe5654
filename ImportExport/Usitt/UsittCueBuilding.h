#pragma once
// What every importer does alike when it builds a cue of cue list 1 and
// reads a PATCH line. No lock: used during one import on its thread.

class PartTimingC;
class TargetC;
class UsittTextReaderC;

namespace Usitt {

// Up time and delay in every slot of timing, then the down time and delay
// in the intensity-down slot.
void SetPartTiming(PartTimingC& timing, int upTime, int upDelay, int downTime, int downDelay);
// The cue's link (a cue of list 1 in tenths; 0 for none) and its follow
// time (milliseconds; negative for none).
void SetLinkAndFollow(TargetC& cue, int linkTenths, int followMs);

// One "channel dimmer proportion" entry of a PATCH line: channel 0 to
// channelLimit (else error 21), dimmer 1 to dimmerLimit (else error 22),
// the proportion as a level. False, with the line ended, when the entry
// is out of range or malformed.
struct PatchEntryC {
    int channel = 0;
    int dimmer = 0;
    int proportion = 0;
};
bool ReadPatchEntry(UsittTextReaderC& reader, int channelLimit, int dimmerLimit, PatchEntryC& entry);

} // namespace Usitt
