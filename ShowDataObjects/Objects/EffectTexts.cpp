/*
 * Turns effect mode and type codes into catalogue text indexes through small tables, then has the
 * text written to the caller's buffer.
 */
#include "ShowDataObjects/Objects/EffectTexts.h"

#include "Text/TextCatalogueC.h"

namespace {
constexpr int EFFECT_TEXT_CATEGORY = 10;
} // namespace

char16_t* EffectModeText(std::int32_t code, char16_t* buffer, int capacity)
{
    // Indexed directly by the mode code, so the order must follow codes 0 to 3: code 2 picks text
    // 17.
    static const int MODE_TEXTS[] = {16, 14, 17, 15};
    if (buffer == nullptr || capacity <= 0)
        return buffer;
    // Must precede the range check, which returns without writing.
    buffer[0] = u'\0';
    if (code < EFFECT_MODE_STOP_AND_FADE || code > EFFECT_MODE_FADE_BY_SIZE_AND_RATE)
        return buffer;
    GetTextUtf16(EFFECT_TEXT_CATEGORY, MODE_TEXTS[code], buffer, capacity);
    return buffer;
}

char* EffectTypeText(std::int32_t type, char* buffer, int capacity)
{
    // Types 1 to 5 and their texts.
    static const int TYPE_TEXTS[] = {2, 5, 4, 3, 1};
    if (buffer == nullptr || capacity <= 0)
        return buffer;
    // Type 3 reads slot 2 and gives text 4; type 9 falls back to slot 0, text 2.
    const int index = type >= 1 && type <= 5 ? TYPE_TEXTS[type - 1] : TYPE_TEXTS[0];
    GetText8(EFFECT_TEXT_CATEGORY, index, buffer, capacity);
    return buffer;
}
