#pragma once
// The central information area as the input processor uses it (the CIA
// manager implements it). GUI thread. The bodies are the plain default: no
// page is shown and nothing happens.

class ICIAManagerC {
public:
    virtual ~ICIAManagerC() = default;
    // Shows the CIA page of the display type.
    virtual void ShowDisplay(int type) {}
    // Shows the current page again.
    virtual void ShowCurrentPage() {}
    // Toggles the layout flag and shows the page again.
    virtual void ToggleLayout() {}
    // The patch-page and setup-page mode keys; nothing on other pages.
    virtual void HandleModeKey(int key) {}
};
