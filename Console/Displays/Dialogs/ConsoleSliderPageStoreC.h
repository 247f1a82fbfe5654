#pragma once
// The console's side of ISliderPageStoreC: the fader pages of the context
// wrapper's show, its context lock, the input processor's motorised faders
// and Scroll Lock, the slider manager and the own user's message line, each
// taken as it exists at the call. GUI thread.

#include "Console/Displays/Dialogs/ISliderPageStoreC.h"

class ConsoleSliderPageStoreC : public ISliderPageStoreC {
public:
    void Read(int page, int fader, QString& type, QString& target) const override;
    TrackedMutexC* Lock() const override;
    void Write(int page, int fader, const QString& type, const QString& target) override;
    void MoveMotorFaders() override;
    void NotifyPagesChanged() override;
    void ShowMessage(const QString& text) override;
    bool IsScrollLockOn() const override;
};
