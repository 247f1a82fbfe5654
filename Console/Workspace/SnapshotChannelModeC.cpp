/*
 * Checks and adjusts a channel display's mode, the remembered mode of the opposite kind and the
 * workspace view during a recall. Correct first replaces an unknown mode, then treats the first
 * display apart from later ones, and finally lets RememberedFor pair the result. Because m_first
 * carries over between calls, the order in which displays are passed in matters.
 */
#include "Console/Workspace/SnapshotChannelModeC.h"

bool SnapshotChannelModeC::IsPreviewMode(int mode)
{
    return mode == MODE_BLIND_CHANNEL || mode == MODE_BLIND_SPREADSHEET || mode == MODE_BLIND_TABLE ||
           mode == MODE_BLIND_TABLE_PACKED;
}

bool SnapshotChannelModeC::IsLiveMode(int mode)
{
    return mode == MODE_LIVE_CHANNEL || mode == MODE_LIVE_TABLE || mode == MODE_LIVE_TABLE_PACKED;
}

SnapshotChannelModeC::SwitchE SnapshotChannelModeC::Correct(int contextKind, int& mode, int& remembered,
                                                            int& viewKind)
{
    // Done first, so the code below meets known modes alone: a recorded 7 becomes 4 and is then
    // handled as live.
    if (!IsPreviewMode(mode) && !IsLiveMode(mode)) {
        mode = MODE_LIVE_CHANNEL;
        viewKind = VIEW_LIVE;
    }
    SwitchE result = SwitchE::NONE;
    if (m_first) {
        m_first = false;
        // The first display keeps its mode and the console is asked to move instead: mode 3 with
        // context kind 6 sets viewKind to 1 and returns PREVIEW_CUE.
        viewKind = IsLiveMode(mode) ? VIEW_LIVE : VIEW_CUES;
        if (IsPreviewMode(mode) && contextKind == VIEW_LIVE)
            result = SwitchE::PREVIEW_CUE;
        else if (IsLiveMode(mode) && contextKind != VIEW_LIVE)
            // A preview display over a console that is not live keeps the
            // console where it is: Live would turn the display live again.
            result = SwitchE::LIVE;
    } else if (IsPreviewMode(mode) && contextKind == VIEW_LIVE) {
        mode = MODE_BLIND_CHANNEL;
        viewKind = VIEW_CUES;
    } else if ((mode == MODE_LIVE_CHANNEL || mode == MODE_LIVE_TABLE) && contextKind != VIEW_LIVE) {
        mode = MODE_LIVE_CHANNEL;
        viewKind = VIEW_LIVE;
    }
    // Must come last, since the partner depends on the corrected mode, not the recorded one.
    remembered = RememberedFor(mode, remembered);
    return result;
}

// Keeps a remembered mode that is already of the opposite kind, else picks the counterpart with
// the same layout. Mode 24 with remembered 3 gives 25; mode 2 has no live twin, so remembered 0
// gives 4.
int SnapshotChannelModeC::RememberedFor(int mode, int remembered)
{
    if (IsPreviewMode(mode)) {
        if (IsLiveMode(remembered))
            return remembered;
        return mode == MODE_BLIND_TABLE          ? MODE_LIVE_TABLE
               : mode == MODE_BLIND_TABLE_PACKED ? MODE_LIVE_TABLE_PACKED
                                                 : MODE_LIVE_CHANNEL;
    }
    // From here the mode counts as live, which holds because Correct has already replaced unknown
    // ones.
    if (IsPreviewMode(remembered))
        return remembered;
    return mode == MODE_LIVE_TABLE          ? MODE_BLIND_TABLE
           : mode == MODE_LIVE_TABLE_PACKED ? MODE_BLIND_TABLE_PACKED
                                            : MODE_BLIND_CHANNEL;
}
