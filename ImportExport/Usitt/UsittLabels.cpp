/*
 * Composes the labels of imported objects from catalogue texts and writes them into the caller's
 * buffer. Each label is first built as a std::string, then snprintf cuts it to the buffer and
 * terminates it. A null buffer or a size below 1 leaves everything untouched.
 */
#include "ImportExport/Usitt/UsittLabels.h"

#include <cstdio>
#include <string>

#include "Text/TextCatalogueC.h"

namespace Usitt {

namespace {

constexpr int IMPORT_TEXT_CATEGORY = 2;
constexpr int IMPORT_TEXT_BUFFER = 100;

// Copies the text at once: one label joins several texts, and each lookup overwrites the shared
// buffer.
std::string Text(int index)
{
    return ImportText(index);
}

} // namespace

const char* ImportText(int index)
{
    static char buffer[IMPORT_TEXT_BUFFER];
    // Emptied first, so that a lookup that writes nothing yields an empty text, not the previous
    // one.
    buffer[0] = '\0';
    GetText8(IMPORT_TEXT_CATEGORY, index, buffer, IMPORT_TEXT_BUFFER);
    return buffer;
}

void MakeCueLabel(char* out, int size, int cueTenths, const char* label, LabelOrigin origin)
{
    if (out == nullptr || size <= 0)
        return;
    std::string text = "(" + Text(TEXT_CUE) + " " + std::to_string(cueTenths / 10);
    // Whole cues get no decimal: 120 gives "12", 125 gives "12.5". The remainder of a negative
    // number is negative too, so its sign is dropped here.
    if (cueTenths % 10 != 0)
        text += "." + std::to_string(cueTenths % 10 < 0 ? -(cueTenths % 10) : cueTenths % 10);
    if (origin == LabelOrigin::SUBROUTINE)
        text += " " + Text(TEXT_SUBROUTINE);
    text += ") ";
    text += label != nullptr ? label : "";
    std::snprintf(out, static_cast<std::size_t>(size), "%s", text.c_str());
}

void MakeSubLabel(char* out, int size, int number, int page, const char* label, LabelOrigin origin)
{
    if (out == nullptr || size <= 0)
        return;
    const bool subroutine = origin == LabelOrigin::SUBROUTINE;
    std::string text = "(" + Text(subroutine ? TEXT_SUBMASTER : TEXT_SUB) + " " + std::to_string(number) + " " +
                       Text(TEXT_PAGE) + " " + std::to_string(page);
    if (subroutine)
        text += " " + Text(TEXT_SUBROUTINE);
    text += ") ";
    // A label read back from a file this console wrote of an imported show
    // carries the prefix already: it is not written twice.
    const std::string given = label != nullptr ? label : "";
    // rfind from position 0 matches only at the very start. Only the identical prefix is removed;
    // one with another number or page stays as part of the label.
    text += given.rfind(text, 0) == 0 ? given.substr(text.size()) : given;
    std::snprintf(out, static_cast<std::size_t>(size), "%s", text.c_str());
}

void MakeEffectStepLabel(char* out, int size, int effect, int step)
{
    if (out == nullptr || size <= 0)
        return;
    const std::string text =
        Text(TEXT_EFFECT) + " " + std::to_string(effect) + " " + Text(TEXT_STEP) + " " + std::to_string(step);
    std::snprintf(out, static_cast<std::size_t>(size), "%s", text.c_str());
}

} // namespace Usitt
