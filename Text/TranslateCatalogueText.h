#pragma once
// Translation of one catalogue text through the installed translators.

#include <QString>

// QCoreApplication::translate (context, source, comment). The translation
// comes from a translation file, which is outside input: when its printf
// conversions or argument markers differ from the source text's
// (FormatSignatureC), it is not used; a warning names context and source,
// and the source text is returned. A missing translation gives the source
// text. No lock of its own (the translators are read under Qt's lock).
QString TranslateCatalogueText(const char* context, const char* source, const char* comment);
