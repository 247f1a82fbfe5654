#pragma once
// The central information area as the input processor uses it (the CIA
// manager implements it). GUI thread. The bodies are the plain default: no
// page is shown and nothing happens.

#include <list>
#include <string>
#include <vector>

class ICIAManagerC {
public:
    virtual ~ICIAManagerC() = default;
    // Shows the CIA page of the display type.
    virtual void ShowDisplay(int type) {}
    // Shows the current page again.
    virtual void ShowCurrentPage() {}
    // Toggles the layout flag (which of the effect editor and the effect
    // status page effect requests show) and shows that page.
    virtual void ToggleLayout() {}
    // The patch-page and setup-page mode keys; nothing on other pages.
    virtual void HandlePageKey(int key) {}

    // ---- what the soft keys use -----------------------------------------------------------
    // Shows the page of the display type with its arguments: remember the
    // page shown before, the page's parameter, force, option, title, and
    // the key ids a pop-up lists (null: none).
    virtual void ShowPage(int type, bool remember, int parameter, bool force, int option, const char* title,
                          const std::vector<int>* keyIds)
    {
    }
    // The display type of the page shown; -1 when none is.
    virtual int GetCurrentDisplayType() const { return -1; }
    // Returns to the page shown before the current one.
    virtual void ShowRememberedPage() {}
    // Clears the effect page's status flag (the effect editor shows next).
    virtual void ClearEffectStatusFlag() {}
    // The about page, when shown, is told its target (kind 10 submaster,
    // 11 playback, 12 grandmaster).
    virtual void SetAboutTarget(int kind, int number) {}
    // A parameter category key (Intensity 0, Focus 1, Color 2, Image 3,
    // Beam 4, ShutterCat 5, Other 6) for the shown page; true when the CIA
    // took it (the key's handling ends there).
    virtual bool HandleCategoryKey(int category) { return false; }

    // ---- the file commands' advisory page and file pages -----------------------------------
    // The advisory pop-up (display type 82) asks the question; the two
    // lists are the show-file filter keys it offers (both empty: none).
    virtual void ShowAdvisory(const std::string& question, const std::list<int>& first, const std::list<int>& second)
    {
    }
    // Presses the advisory's OK button (which normally queues
    // Confirm_Command); false when no advisory page is there to press.
    virtual bool PressAdvisoryOk() { return false; }
    // The file and the folder chosen on the CIA's file pages, relative to
    // the show folder ("/" or "\" between folders; the folder "" is the
    // show folder itself), or absolute on a drive the browser lists
    // ("/media/stick/A.zod"); the file is empty when none is chosen.
    virtual std::string GetChosenFile() const { return {}; }
    virtual std::string GetChosenFolder() const { return {}; }
};
