/*
 * Resolves a wrapper to its user's id to show that user a text, and words the refusal of
 * untypeable names.
 */
#include "Console/Displays/Cia/OperatorMessage.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/InputProcessorMessageManager.h"

void ShowOperatorMessage(ContextWrapperC* wrapper, const QString& text)
{
    if (wrapper == nullptr)
        wrapper = ContextWrapperC::Existing();
    InputProcessorMessageManager* lines = InputProcessorMessageManager::Existing();
    if (wrapper == nullptr || lines == nullptr)
        return;
    lines->ShowText(wrapper->GetUserID(), text.toStdString());
}

QString UntypeableNameMessage(const QString& what, const QString& name)
{
    // Both places are filled in one pass, so a "%2" inside what stays as it is.
    return QStringLiteral("%1 \"%2\" cannot be typed into a command: rename it in the fixture library")
        .arg(what, name);
}
