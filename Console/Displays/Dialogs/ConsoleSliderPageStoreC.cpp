/*
 * Carries out the slider page operations on the console's live objects, which are looked up anew
 * at each call. Nothing is cached, so an object that does not exist at that moment makes the call
 * do nothing or give its fallback. Read and Write do not take the context's lock themselves; Lock
 * hands it to the caller. Write changes only the stored entry: moving the motor faders and
 * notifying the slider manager are separate calls.
 */
#include "Console/Displays/Dialogs/ConsoleSliderPageStoreC.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Input/SliderManager.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/FaderConfigC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"

#include <QByteArray>

namespace {

FaderPagesC* SliderPages()
{
    ContextWrapperC* wrapper = ContextWrapperC::Instance();
    ShowDocumentC* show = wrapper != nullptr ? wrapper->GetShowDocument() : nullptr;
    return show != nullptr ? show->GetFaderPages() : nullptr;
}

} // namespace

void ConsoleSliderPageStoreC::Read(int page, int fader, QString& type, QString& target) const
{
    const FaderPagesC* pages = SliderPages();
    const FaderConfigC* entry = pages != nullptr ? pages->GetFader(page, fader) : nullptr;
    // Without a show, or without an entry for this page and fader, the base class supplies the
    // answer.
    if (entry == nullptr) {
        ISliderPageStoreC::Read(page, fader, type, target);
        return;
    }
    type = QString::fromUtf8(entry->GetTypeName());
    target = QString::fromUtf8(entry->GetTargetText());
}

TrackedMutexC* ConsoleSliderPageStoreC::Lock() const
{
    ContextWrapperC* wrapper = ContextWrapperC::Instance();
    return wrapper != nullptr ? wrapper->GetLock() : nullptr;
}

void ConsoleSliderPageStoreC::Write(int page, int fader, const QString& type, const QString& target)
{
    if (FaderPagesC* pages = SliderPages()) {
        // Both byte arrays need names here, since constData points into them and must stay valid
        // until SetFader returns.
        const QByteArray typeText = type.toUtf8();
        const QByteArray targetText = target.toUtf8();
        pages->SetFader(page, fader, typeText.constData(), targetText.constData());
    }
}

void ConsoleSliderPageStoreC::MoveMotorFaders()
{
    if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing())
        processor->SetMotorizedSliderPositions();
}

void ConsoleSliderPageStoreC::NotifyPagesChanged()
{
    if (SliderManager* manager = SliderManager::Existing())
        manager->Notify();
}

void ConsoleSliderPageStoreC::ShowMessage(const QString& text)
{
    InputProcessorMessageManager* lines = InputProcessorMessageManager::Existing();
    ContextWrapperC* wrapper = ContextWrapperC::Instance();
    if (lines == nullptr || wrapper == nullptr)
        return;
    // An empty text takes the own user's line away instead of showing a blank one.
    if (text.isEmpty())
        lines->Clear(wrapper->GetUserID());
    else
        lines->ShowText(wrapper->GetUserID(), text.toStdString());
}

bool ConsoleSliderPageStoreC::IsScrollLockOn() const
{
    const ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    // Without an input processor Scroll Lock counts as off.
    return processor != nullptr && processor->IsScrollLockOn();
}
