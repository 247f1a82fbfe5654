#include "Console/Displays/Grids/ParameterSetTexts.h"

QStringList SaveParameterSetTexts(const ParameterSetsC& sets)
{
    QStringList texts;
    for (const std::set<int>& set : sets) {
        QString text;
        for (int parameter : set) {
            text += QString::number(parameter) + QLatin1Char(' ');
        }
        texts.append(text);
    }
    return texts;
}

bool ParseParameterSetTexts(const QStringList& texts, ParameterSetsC& sets)
{
    if (texts.size() != PARAMETER_SET_COUNT) {
        return false;
    }
    ParameterSetsC loaded;
    for (int i = 0; i < PARAMETER_SET_COUNT; ++i) {
        const QStringList tokens = texts[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& token : tokens) {
            bool isNumber = false;
            const int parameter = token.toInt(&isNumber);
            if (isNumber) {
                loaded[static_cast<std::size_t>(i)].insert(parameter);
            }
        }
    }
    sets = std::move(loaded);
    return true;
}
