#pragma once
// What the fader page configuration dialog reads and writes: the entries
// of the show's fader pages (type name and target text), the context lock
// the page is written under, the motorised faders of the current page,
// the slider manager's change report, the console user's message line and
// the Scroll Lock state. The console's side is ConsoleSliderPageStoreC;
// tests hand in a fake. The bodies are the plain default of a console
// without a show.
//
// Lock: Write and MoveMotorFaders need the lock (Lock()) held by the
// caller; the others need none. GUI thread.

#include <QString>

class TrackedMutexC;

class ISliderPageStoreC {
public:
    virtual ~ISliderPageStoreC() = default;

    // The entry of page 0..29, fader 0..9 ("none" / "0" when there is none).
    virtual void Read(int page, int fader, QString& type, QString& target) const
    {
        (void)page, (void)fader;
        type = QStringLiteral("none");
        target = QStringLiteral("0");
    }
    virtual TrackedMutexC* Lock() const { return nullptr; }
    // ---- needs the lock ----
    virtual void Write(int page, int fader, const QString& type, const QString& target)
    {
        (void)page, (void)fader, (void)type, (void)target;
    }
    virtual void MoveMotorFaders() {}
    // ---- no lock ----
    // The slider manager reports a change (the fader displays reload).
    virtual void NotifyPagesChanged() {}
    // The console user's message line; an empty text clears it.
    virtual void ShowMessage(const QString& text) { (void)text; }
    virtual bool IsScrollLockOn() const { return false; }
};
