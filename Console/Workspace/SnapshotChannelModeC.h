#pragma once
// Brings the modes of the channel displays of one snapshot recall in line
// with the console: a recorded mode the display does not have becomes live
// channels; the first channel display decides the workspace's channel view
// and may switch the command line (Preview Cue, or Live); later ones follow
// the console's context; the remembered mode of the other kind is made one
// of that kind. One object per recall. Plain value; no lock.

class SnapshotChannelModeC {
public:
    // Channel display modes: 1, 2, 3, 24 preview; 4, 5, 25 live.
    static constexpr int MODE_BLIND_CHANNEL = 1;
    static constexpr int MODE_BLIND_SPREADSHEET = 2;
    static constexpr int MODE_BLIND_TABLE = 3;
    static constexpr int MODE_LIVE_CHANNEL = 4;
    static constexpr int MODE_LIVE_TABLE = 5;
    static constexpr int MODE_BLIND_TABLE_PACKED = 24;
    static constexpr int MODE_LIVE_TABLE_PACKED = 25;
    // Channel view kinds of the workspace (and context kinds).
    static constexpr int VIEW_CUES = 1;
    static constexpr int VIEW_LIVE = 6;

    // What the command line is sent: nothing, Preview Cue Enter, Live Enter.
    enum class SwitchE { NONE, PREVIEW_CUE, LIVE };

    static bool IsPreviewMode(int mode);
    static bool IsLiveMode(int mode);

    // Corrects mode and remembered mode of the next channel display of the
    // recall; viewKind is the workspace's channel view, changed where the
    // correction says. The answer is what the command line is to be sent.
    SwitchE Correct(int contextKind, int& mode, int& remembered, int& viewKind);

private:
    static int RememberedFor(int mode, int remembered);

    bool m_first = true;
};
