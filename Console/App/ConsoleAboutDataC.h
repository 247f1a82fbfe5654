#pragma once
// The console's side of what the About container and its pages read: the
// own context's command line and last selection, the playback and
// submaster caches, the grand master pots, the slider manager's fader
// search, the live levels' sources, the network patch manager's output
// levels and the CIA manager's pages. Made with the container and
// owned by it (a Qt child), so it lives as long as the pages that read it.
//
// Lock: Playback, CueOnPlayback and LiveSource need the context lock held
// (the page takes it); GrandmasterLevel takes it itself; the rest reads
// without it. GUI thread.

#include "Console/Displays/Cia/IAboutDataC.h"

#include <QObject>

class WorkspaceManagerC;

class ConsoleAboutDataC : public QObject, public IAboutDataC {
    Q_OBJECT

public:
    explicit ConsoleAboutDataC(WorkspaceManagerC& workspace);

    TrackedMutexC* Lock() override;
    AboutCommandC LastCommand() override;
    int LastSelectionChannel() override;
    AboutSubmasterC Submaster(int index) override;
    int GrandmasterLevel(int index) override;
    AboutFaderPlaceC FindFader(FaderKindE kind, int target) override;
    void ShowHomePage() override;
    void ShowCIADisplay(int type) override;
    int OutputLevel(int address) override;
    AboutPlaybackC Playback(int number) override;
    AboutCueOnPlaybackC CueOnPlayback(const TObjectId& cue) override;
    AboutLevelSourceC LiveSource(int channel, int parameter) override;

private:
    WorkspaceManagerC& m_Workspace;
};
