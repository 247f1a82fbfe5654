#pragma once
// What the DRAVO tab hosts: the face-panel button editor, loaded and saved
// with the page (DravoFacePanel; tests may hand in their own). GUI thread.

class QWidget;

class IDravoFacePanelC {
public:
    virtual ~IDravoFacePanelC() = default;
    // The editor's widget (owned by the tab once added).
    virtual QWidget* Widget() = 0;
    virtual void Load() = 0;
    virtual bool Save() = 0;
};
