/*
 * Lets a caller use any operation through a base pointer without first asking what the display
 * supports. Nothing is pure virtual, so a display overrides just the operations it needs. The base
 * holds no state: setters drop their argument and getters return constants, so a value that was
 * set reads back only if a subclass overrides both sides.
 */
#pragma once
// A display as the workspace manager drives it (the display base class
// implements it): the display's virtual operations in their order, each
// with the plain default of a display that does not take part. GUI thread.

#include <QString>

#include <set>
#include <utility>

// As nothing is pure virtual, the compiler does not report a missing operation; mark overrides
// with override so that a changed signature fails to compile.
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
    // The counts and the positions below all default to 0, so a current row of 0 does not prove
    // that a row exists; check the count first.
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
    // By default this has no effect: after SetCursorMode(true), IsCursorMode still returns false.
    virtual void SetCursorMode(bool on) { (void)on; }
    // The default is 1, not 0, so a step used as a multiplier still moves.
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
    // The default is null, not an empty set, so test the pointer before reading through it.
    virtual const std::set<int>* GetParameterSet() const { return nullptr; }
    virtual void OnFlexiListsChanged() {}

    // Moves the registered children by (x, y) pixels (the monitor offsets).
    virtual void SetChildOffset(int x, int y)
    {
        (void)x;
        (void)y;
    }
};
