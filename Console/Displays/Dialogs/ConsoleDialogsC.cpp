/*
 * Builds each console dialog on the stack and shows it through Run, which places it, brackets it
 * with the modal hook and the key guard, and returns its result. Service hooks may be unset; each
 * then has a fallback or is skipped.
 */
#include "Console/Displays/Dialogs/ConsoleDialogsC.h"

#include "Console/Displays/Dialogs/DialogCreditsC.h"
#include "Console/Displays/Dialogs/DialogEditLabelC.h"
#include "Console/Displays/Dialogs/DialogKeyReleaseGuardC.h"

QWidget* ConsoleDialogsC::Parent() const
{
    return m_services.parent ? m_services.parent() : nullptr;
}

int ConsoleDialogsC::Run(QDialog& dialog)
{
    const QRect cia = m_services.ciaRect ? m_services.ciaRect() : QRect();
    if (!cia.isEmpty())
        dialog.setGeometry(cia);
    if (m_services.modal)
        m_services.modal(true);
    // Watching starts just before the dialog runs and is released before the modal state ends;
    // Watch may return null.
    DialogKeyReleaseGuardC* keys = DialogKeyReleaseGuardC::Watch();
    const int result = m_services.exec ? m_services.exec(dialog) : dialog.exec();
    if (keys != nullptr)
        keys->Release();
    if (m_services.modal)
        m_services.modal(false);
    return result;
}

void ConsoleDialogsC::RunCredits()
{
    DialogCreditsC dialog(Parent());
    Run(dialog);
}

bool ConsoleDialogsC::RunEditLabel(const std::string& prompt, std::string& entered)
{
    DialogEditLabelC dialog(Parent(), m_services.keyboard ? m_services.keyboard() : DisplayKeyboardServicesC{});
    dialog.SetLabel(QString::fromStdString(prompt));
    dialog.setFocus();
    // On any other result, entered keeps the caller's text.
    if (Run(dialog) != QDialog::Accepted)
        return false;
    entered = dialog.GetText().toStdString();
    return true;
}

void ConsoleDialogsC::RunStartupWarning(const WarningFactsC& facts)
{
    // A final release shows no warning.
    if (facts.releaseType == WarningFactsC::RELEASE_FINAL)
        return;
    DialogWarningMessageC dialog(Parent(), facts);
    Run(dialog);
}
