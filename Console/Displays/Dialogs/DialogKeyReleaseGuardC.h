#pragma once
// Keeps the release of a key whose press a modal dialog took from reaching
// the console after the dialog closed: the Return that accepts a name (or
// any key pressed into the dialog) is released over the workspace, where a
// release alone would run the console key it maps to (Enter: the half-typed
// command line). Watch() watches the application's key events while the
// dialog runs; Release() hands the keys still held to a guard that eats
// their releases and then deletes itself. GUI thread.

#include <QObject>

#include <set>

class DialogKeyReleaseGuardC : public QObject {
public:
    // Watches the application's key events (none without an application).
    static DialogKeyReleaseGuardC* Watch();
    // The dialog has closed: eats the releases of the keys pressed into it
    // and still held, then goes; goes at once when none is held.
    void Release();

    // The keys pressed and not yet released (for tests).
    const std::set<int>& HeldKeys() const { return m_held; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DialogKeyReleaseGuardC() = default;

    std::set<int> m_held;
    bool m_dialogOpen = true;
};
