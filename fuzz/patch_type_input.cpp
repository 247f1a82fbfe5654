// Names and typed numbers of the patch fixture-type chooser's editors, as
// the label dialog, the library file, a show or another console may give
// them: a name the rules accept is one queueable word without control
// characters, and a typed number, cut to the editors' limits, stays in them.

#include "Console/Displays/Base/QueueableName.h"
#include "Console/Displays/Cia/PatchTypeInputRules.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Limits of the editors: a lower limit of 0 or below, an upper of 0 or above.
    const long long lower = -static_cast<long long>(data[0]) * 257;
    const long long upper = static_cast<long long>(data[1]) * 257;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    QString name;
    if (PatchTypeInputRules::MakeTypeName(text, name)) {
        if (!IsQueueableName(name))
            __builtin_trap();
        for (const QChar character : name)
            if (character.category() == QChar::Other_Control || character == QLatin1Char(' '))
                __builtin_trap();
    }

    const QString limited = PatchTypeInputRules::LimitTypedNumber(text, lower, upper);
    const long long value = PatchTypeInputRules::TypedValue(limited);
    if (value < lower || value > upper)
        __builtin_trap();
    if (limited.size() > text.size() && limited != QString::number(lower) && limited != QString::number(upper))
        __builtin_trap();
    PatchTypeInputRules::KeepLastCharacters(text, 3);
    return 0;
}
