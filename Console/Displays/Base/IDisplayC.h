#pragma once
// A display as the workspace manager, the CIA manager and the input
// processor drive it (DisplayC implements it): the display's 47 virtual
// operations in their slot order, each with the plain default of a display
// that does not take part, then what the workspace keeps with a display.
// GUI thread.

#include <QString>

class ICIAPageC;
class IFaderModuleC;
class IMacroEditorC;
class QWidget;

#include <set>
#include <utility>

class IDisplayC {
public:
    virtual ~IDisplayC() = default;

    virtual int GetDisplayType() const { return -1; }
    virtual bool IsWidePage() const { return false; }
    virtual bool WantsFocus() const { return false; }
    virtual void SetFocused(bool focused) { (void)focused; }
    virtual bool IsTallPage() const { return false; }
    virtual QString GetTitle() const { return {}; }
    virtual void Rebuild() {}
    // Commits or closes an open in-place edit (before the focus moves to
    // another area, and on a press outside a modal dialog).
    virtual void editingFinished() {}
    virtual void HandleKey(int key) { (void)key; }
    virtual void OnWheel(int steps) { (void)steps; }
    virtual void ToggleViewMode() {}
    virtual void NextFormat() {}
    virtual void SetFormat(int format) { (void)format; }
    virtual void OnModeChanged() {}
    virtual void ToggleParameter(int parameter) { (void)parameter; }
    virtual void ReloadPatch() {}
    virtual void SetAltView1(bool on) { (void)on; }
    virtual void SetAltView2(bool on) { (void)on; }
    virtual int GetHorzCount() const { return 0; }
    virtual int GetVertCount() const { return 0; }
    virtual int GetVisibleHorzCount() const { return 0; }
    virtual int GetVisibleVertCount() const { return 0; }
    virtual int GetLeftColumn() const { return 0; }
    virtual int GetTopRow() const { return 0; }
    virtual int GetCurrentRow() const { return 0; }
    virtual int GetCurrentColumn() const { return 0; }
    virtual void SetLeftColumn(int column) { (void)column; }
    virtual void SetTopRow(int row) { (void)row; }
    virtual void SetCurrentRow(int row) { (void)row; }
    virtual void SetCurrentColumn(int column) { (void)column; }
    virtual void RefreshElement() {}
    virtual bool IsCursorMode() const { return false; }
    virtual void SetCursorMode(bool on) { (void)on; }
    virtual int GetScrollStep() const { return 1; }
    virtual bool HasCursorMode() const { return false; }
    virtual QString GetViewText() const { return {}; }
    virtual void SetViewText(const QString& text) { (void)text; }
    virtual std::pair<int, int> GetGridSize() const { return {0, 0}; }
    virtual int GetChannelIndex(int channel) const
    {
        (void)channel;
        return -1;
    }
    virtual void Zoom(int steps) { (void)steps; }
    virtual void SetShowRefString(bool on) { (void)on; }
    virtual void SetHighContrast(bool on) { (void)on; }
    virtual void SetGlobalToggle(bool on) { (void)on; }
    virtual void ApplyGlobalToggle() {}
    virtual void SetGroupBy5(bool on) { (void)on; }
    // The parameter numbers the display shows (the CIA button strip lights
    // them); null for a display without a set.
    virtual const std::set<int>* GetParameterSet() { return nullptr; }
    virtual void OnFlexiListsChanged() {}

    // ---- what the workspace keeps with a display (the display base stores it) ----
    // The widget of the display (its tab page); null for a display without one.
    virtual QWidget* GetWidget() { return nullptr; }
    // The operator may close the display.
    virtual bool IsClosable() const { return false; }
    virtual void SetClosable(bool closable) { (void)closable; }
    // The tab number 1..511, 0 for a display without one.
    virtual int GetNumber() const { return 0; }
    virtual void SetNumber(int number) { (void)number; }
    // Takes the keyboard focus when the CIA shows it (set with a number).
    virtual void SetTakesFocus(bool takesFocus) { (void)takesFocus; }
    // Put in a workspace area's tab by the display factory: a press on it
    // activates its area.
    virtual bool IsInWorkspace() const { return false; }
    virtual void SetInWorkspace(bool inWorkspace) { (void)inWorkspace; }

    // ---- what the workspace's activation and layout read of some displays ----
    // The CIA page operations (null: not a CIA page).
    virtual ICIAPageC* GetCIAPage() { return nullptr; }
    // The fader module operations (null: not a fader module).
    virtual IFaderModuleC* GetFaderModule() { return nullptr; }
    // The macro editor's recorder (null: not a macro editor).
    virtual IMacroEditorC* GetMacroEditor() { return nullptr; }
    // The presets and palettes display: its list kind (3 palettes, 4
    // presets) and palette kind (1 to 4); 0 for other displays.
    virtual int GetListKind() const { return 0; }
    virtual int GetPaletteKind() const { return 0; }
    // The patch display lists addresses.
    virtual bool IsAddressView() const { return false; }
    // The channel display lies outside the primary monitor's area.
    virtual void SetOutsidePrimaryArea(bool outside) { (void)outside; }

    // Moves the registered children by (x, y) pixels (the monitor offsets).
    virtual void SetChildOffset(int x, int y)
    {
        (void)x;
        (void)y;
    }
};
