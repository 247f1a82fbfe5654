/*
 * Translates one text and falls back to the source when the value markers disagree.
 */
#include "Text/TranslateCatalogueText.h"

#include "Text/FormatSignatureC.h"

#include <QCoreApplication>
#include <QtGlobal>

QString TranslateCatalogueText(const char* context, const char* source, const char* comment)
{
    QString translation = QCoreApplication::translate(context, source, comment);
    const QString sourceText = QString::fromUtf8(source);
    // Also taken when no translation exists, since translate then returns the source; equal text
    // needs no marker comparison.
    if (translation == sourceText)
        return translation;
    if (FormatSignatureC::Of(translation) != FormatSignatureC::Of(sourceText)) {
        qWarning("Text catalogue: translation of \"%s\" in context \"%s\" does not carry the source's "
                 "value markers; the source text is used",
                 source, context);
        return sourceText;
    }
    return translation;
}
