/*
 * Looks language ids up in one fixed table and lets QLocale supply the native names. The public
 * name functions both go through Locale, which gets its tag from LanguageTag; an id outside the
 * table stops there, giving a null tag or an empty name instead of a default language.
 */
#include "Platform/Desktop/LocaleNames.h"

#include <QLocale>

#include <array>
#include <utility>

namespace Platform {

namespace {

// The ids of the languages the console may be translated into.
constexpr std::array<std::pair<uint32_t, const char*>, 24> LANGUAGE_TAGS = {{
    {1025, "ar-SA"}, {1028, "zh-TW"}, {1029, "cs-CZ"}, {1030, "da-DK"}, {1031, "de-DE"}, {1032, "el-GR"},
    {1033, "en-US"}, {1034, "es-ES"}, {1035, "fi-FI"}, {1036, "fr-FR"}, {1038, "hu-HU"}, {1040, "it-IT"},
    {1041, "ja-JP"}, {1042, "ko-KR"}, {1043, "nl-NL"}, {1044, "nb-NO"}, {1045, "pl-PL"}, {1046, "pt-BR"},
    {1049, "ru-RU"}, {1053, "sv-SE"}, {1055, "tr-TR"}, {2052, "zh-CN"}, {2057, "en-GB"}, {3082, "es-ES"},
}};

bool Locale(uint32_t languageId, QLocale& locale)
{
    const char* tag = LanguageTag(languageId);
    if (tag == nullptr)
        return false;
    locale = QLocale(QString::fromLatin1(tag));
    return true;
}

} // namespace

const char* LanguageTag(uint32_t languageId)
{
    // Two ids may share a tag (1034 and 3082 both give "es-ES"), so a tag does not lead back to
    // one id.
    for (const auto& [id, tag] : LANGUAGE_TAGS) {
        if (id == languageId)
            return tag;
    }
    return nullptr;
}

QString NativeLanguageName(uint32_t languageId)
{
    QLocale locale;
    return Locale(languageId, locale) ? locale.nativeLanguageName() : QString();
}

QString NativeTerritoryName(uint32_t languageId)
{
    QLocale locale;
    return Locale(languageId, locale) ? locale.nativeTerritoryName() : QString();
}

} // namespace Platform
