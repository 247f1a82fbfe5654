#pragma once
// Names of the original platform's language ids (1033, 1031, ...): one
// table maps an id to its BCP 47 name ("en-US", "de-DE"), and QLocale gives
// the language's and the territory's names in that language. An id the
// table does not hold has neither name. Any thread; no state.

#include <QString>

#include <cstdint>

namespace Platform {

// The BCP 47 name of the id, or null when the table does not hold it.
const char* LanguageTag(uint32_t languageId);
// The language's own name ("Deutsch"), empty when unknown.
QString NativeLanguageName(uint32_t languageId);
// The territory's name in the language ("Deutschland"), empty when unknown.
QString NativeTerritoryName(uint32_t languageId);

} // namespace Platform
