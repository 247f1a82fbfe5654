// The channel display's parameter-set texts come back from snapshots and
// the workspace file: any input either loads eight sets or changes nothing,
// and what loaded saves and loads back the same.
// Input: the texts, one per line.
#include "Console/Displays/Grids/ParameterSetTexts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList texts = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    ParameterSetsC sets;
    sets[0] = {1};
    const ParameterSetsC before = sets;
    const bool loaded = ParseParameterSetTexts(texts, sets);
    if (loaded != (texts.size() == PARAMETER_SET_COUNT))
        std::abort();
    if (!loaded) {
        if (sets != before)
            std::abort();
        return 0;
    }
    ParameterSetsC again;
    if (!ParseParameterSetTexts(SaveParameterSetTexts(sets), again) || again != sets)
        std::abort();
    return 0;
}
