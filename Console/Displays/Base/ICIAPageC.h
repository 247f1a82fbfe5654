#pragma once
// A page of the central information area as the CIA manager drives it
// beyond the display operations: the request argument, the sub-pages, the
// parameter categories, the advisory's contents and the key help's return.
// The page classes implement what they take; the rest is the plain default
// of a page that takes nothing. GUI thread.

#include "Console/Displays/Base/CIARequestC.h"

#include <vector>

class QWidget;

class ICIAPageC {
public:
    virtual ~ICIAPageC() = default;

    // The request's argument: the patch page's character handler, the
    // effect editor's argument handler.
    virtual void HandleArgument(int argument) { (void)argument; }
    // The command history: whether the request's argument was 51.
    virtual void SetEffectHistory(bool effects) { (void)effects; }
    // The setup page's sub-pages 0 to 4.
    virtual void SelectSubPage(int index) { (void)index; }
    // A parameter category 0 (Intensity) to 6 (Other).
    virtual void HandleCategory(int category) { (void)category; }
    // The patch page's key block: while not 0 the page takes no keys.
    virtual int GetKeyBlock() const { return 0; }
    // The patch page's mode keys (439, 440, 441).
    virtual void HandleModeKey(int key) { (void)key; }
    // The page's editing control (pattern editor, curve editor, fixture-type
    // chooser); null for none.
    virtual QWidget* GetEditingItem() const { return nullptr; }

    // ---- the advisory page -------------------------------------------------------------
    virtual void SetAdvisory(int kind, const QString& text, int flag1, const std::vector<std::int32_t>& list1,
                             const std::vector<std::int32_t>& list2, int flag2)
    {
        (void)kind, (void)text, (void)flag1, (void)list1, (void)list2, (void)flag2;
    }
    virtual int GetAdvisoryKind() const { return 0; }
    // The soft keys the advisory offers (key codes of a soft-key page).
    virtual void SetSoftKeys(const std::vector<int>& keys) { (void)keys; }
    // Presses the advisory's OK.
    virtual void PressOk() {}

    // ---- key help and browser ------------------------------------------------------------
    // The key help page keeps the request to return to.
    virtual void SetReturnRequest(const CIARequestC& request) { (void)request; }
    // The key help page closes itself.
    virtual void DoClose() {}
    // The browser's escape flag: Escape belongs to the browser.
    virtual bool GetEscapeFlag() const { return false; }
    // A display of the type was opened or closed (the browser marks the
    // items of the open types).
    virtual void OnDisplayTypeChanged(int type) { (void)type; }

    // ---- the About container ----------------------------------------------------------------
    // Points the About page of the code at (number, list) and shows it.
    virtual void ShowAboutFor(int code, double number, double list) { (void)code, (void)number, (void)list; }
};
