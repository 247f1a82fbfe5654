#pragma once
// The workspace as the input processor uses it (the workspace manager
// implements it): the channel display's mode, the displays, the browser,
// the macro editor, the modal state, the arrows, tabs, flexi, expansion,
// module views and snapshot layouts. Every operation runs on the GUI
// thread. The bodies here are the plain default of a console without a
// workspace (tests, the headless console): nothing happens, nothing is
// focused, nothing takes a key.

#include <list>
#include <string>

class IWorkspaceManagerC {
public:
    virtual ~IWorkspaceManagerC() = default;

    // ---- the live/blind channel display (type 11) --------------------------------------
    // Mode 6 live; 1 cue, 2 submaster, 3 palette, 4 preset in blind. Palette
    // kind 0 none, 1 intensity, 2 focus, 3 colour, 4 beam.
    virtual int GetChannelDisplayMode() const { return 0; }
    // The palette kind of the mode (mode 3), 0 for none.
    virtual int GetChannelDisplayCategory() const { return 0; }
    virtual void SetChannelDisplayMode(int mode, int paletteKind) {}
    // The row a channel display's blind spreadsheet keeps in view after its
    // set or format changed.
    virtual void KeepChannelDisplayRow(int row) {}

    // ---- displays ----------------------------------------------------------------------
    // Focuses or raises an open display of the type; false when none is open.
    virtual bool ShowDisplayOfType(int type) { return false; }
    // Opens a display of the type in a new tab of the active area.
    virtual void OpenDisplay(int type) {}
    // Steps the active area to the next open display of the type.
    virtual void ShowNextDisplayOfType(int type) {}
    // Closes the active display; true when something took the close.
    virtual bool CloseActiveDisplay() { return false; }
    // After a key: ends the cursor mode of the display in it when the
    // command line (command changed) no longer continues the display's view
    // text, or at once (false); true when it ended.
    virtual bool CheckCursorModeExit(bool commandChanged) { return false; }
    // Return: the browser, the CIA patch page's type chooser, the cursor
    // mode of the active display, else the display itself gets it.
    virtual void DoReturn() {}
    // The active display's next flexi format (the channel lists it shows).
    virtual void NextActiveFormat() {}
    // The active display's next view (Format): the channel display steps
    // through its magic sheets and its views, the playback status display
    // through its fader views; a browser holding the focus gets its own key.
    virtual void ToggleActiveViewMode() {}
    // The channel a park display hands to the next channel view to bring
    // into view when it switches views (0: follow the selection).
    virtual void SetPendingScrollChannel(int channel) {}
    // Every open display's first (timing) and second (data) view switch.
    virtual void SetAltView1All(bool on) {}
    virtual void SetAltView2All(bool on) {}
    // Switches the CIA between its open and closed heights.
    virtual bool ToggleCIASize() { return false; }
    virtual void FocusActiveDisplay() {}

    // ---- the CIA patch page's type chooser ------------------------------------------------
    // True when the chooser is shown and active: with action 1 a digit key,
    // Clear (Backspace) or "-" goes to it; any other action only takes the
    // key.
    virtual bool PatchChooserDigit(int action, int key) { return false; }
    virtual bool PatchChooserEnter() { return false; }

    // ---- arrows: Qt arrow keys (page mode) or moves of the selection ------------------------
    // The display toggle flag: stored, then every open display gets the
    // flag (apply false) or applies its second toggle (apply true).
    virtual bool GetGlobalToggle() const { return false; }
    virtual void SetGlobalToggle(bool flag, bool apply) {}
    // Modal mode around a dialog (areas disabled while on).
    virtual void SetModalMode(bool on, bool disableAreas, int focusWidget) {}
    // ---- the parameter view and the button array -------------------------------------
    // The parameter view shows parameter p (while Parameter_View is held).
    virtual void SelectViewParameter(int parameter) {}
    // The view shows a parameter category (7 Other), held: while
    // Parameter_View is held.
    virtual void ShowParameterCategory(int category, bool held) {}
    // The button array of parameter keys rebuilds (whole patch: every
    // parameter of the patch; view: the parameter-view flag).
    virtual void RefreshButtonArray(bool wholePatch, bool parameterView) {}
    // Zooms the active display by steps (nothing while the browser is open).
    virtual void ZoomActiveDisplay(int steps) {}
    // The arrow family (step one row or column) and the navigation family
    // (one page); true when something used the key.
    virtual bool DoArrowLeft() { return false; }
    virtual bool DoArrowRight() { return false; }
    virtual bool DoArrowUp() { return false; }
    virtual bool DoArrowDown() { return false; }
    virtual bool DoNavigateLeft() { return false; }
    virtual bool DoNavigateRight() { return false; }
    virtual bool DoNavigateUp() { return false; }
    virtual bool DoNavigateDown() { return false; }

    // ---- tabs, flexi, expansion ------------------------------------------------------------
    // The next (previous) tab of the active area, on to the next area.
    virtual bool StepTab(bool forward) { return false; }
    // Brings the display with the tab number to the front.
    virtual bool ShowDisplayByNumber(int number) { return false; }
    // The flexi state of the active display: the next flexi format
    // (Flexi tapped), or the given one (Flexi held with a soft key).
    virtual void ToggleFlexi() {}
    virtual void SetFlexiMode(int mode) {}
    // The area group: expand or collapse it, take in the next area of the
    // same size, give back the last one.
    virtual void ToggleGroupExpanded() {}
    virtual void ExtendGroup() {}
    virtual void ShrinkGroup() {}

    // ---- surface module views ----------------------------------------------------------------
    // A fader module (type 5 buttons, 4 sliders) in slot 0 to 2, opened or
    // closed by a key (false) or the hardware (true).
    virtual bool OpenFaderModule(int slot, int type, bool byHardware) { return false; }
    virtual void CloseFaderModule(int slot, bool byHardware) {}

    // ---- browser -----------------------------------------------------------------------------
    virtual bool IsBrowserOpen() const { return false; }
    virtual bool BrowserHasFocus() const { return false; }
    // The browser's list is visible and has the focus.
    virtual bool IsBrowserListFocused() const { return false; }
    // Hands the focus from the browser back to the active display.
    virtual void ReturnFocusFromBrowser() {}
    // Sends Delete (key 37) or Return (38) to the browser; chooses its
    // current entry (any other key).
    virtual void BrowserKey(int key) {}

    // ---- modal state and the macro editor ------------------------------------------------------
    // The nesting count of modal mode (a dialog or a text field has the
    // keys).
    virtual int ModalCount() const { return 0; }
    // The active display is a macro editor that records.
    virtual bool IsMacroEditorRecording() const { return false; }
    // A macro editor is the active display (recording or not).
    virtual bool HasActiveMacroEditor() const { return false; }
    // Records a key (character 0) or a typed character (key -1).
    virtual void MacroEditorKey(int key, char character) {}
    // Hands a Qt key (Return, Escape) to the recording macro editor.
    virtual void MacroEditorQtKey(int qtKey) {}

    // ---- the file commands: reports, export, quitting -----------------------------------------
    // The show report of the parts the show-file filter keys (686 to 699)
    // name, on the printer or as a PDF file (path: Windows form). True when
    // the report was written; the caller tells the operator when not.
    virtual bool PrintReport(const std::list<int>& filterKeys) { return false; }
    virtual bool PrintReportToFile(const std::string& path, const std::list<int>& filterKeys) { return false; }
    // Writes the whole show as USITT ASCII (".asc"; path: Windows form). The
    // file holds every object whatever the filter keys name. True when the
    // file was written; else why not (the caller tells the operator).
    virtual bool ExportShowToAscii(const std::string& path, const std::list<int>& filterKeys, std::string& why)
    {
        why = "there is no show export here";
        return false;
    }
    // Writes the workspace configuration and ends the program (exit code
    // EXIT_POWER_OFF, Common/PowerOffExitCode.h, with power off, else 0).
    virtual void Quit(bool powerOff) {}

    // ---- snapshots -----------------------------------------------------------------------------
    virtual void SnapshotRecord(double number) {}
    virtual void SnapshotRecall(double number) {}
};
