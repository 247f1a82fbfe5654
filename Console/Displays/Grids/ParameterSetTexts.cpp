/*
 * Converts parameter sets to blank-separated number texts and back; the reader for eight texts
 * uses the single-text reader for each.
 */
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

std::set<int> ParseParameterSetText(const QString& text)
{
    std::set<int> set;
    const QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        bool isNumber = false;
        const int parameter = token.toInt(&isNumber);
        // toInt also fails on a number beyond the int range, so that is skipped too; "3 x 1 3"
        // gives {1, 3}.
        if (isNumber) {
            set.insert(parameter);
        }
    }
    return set;
}

bool ParseParameterSetTexts(const QStringList& texts, ParameterSetsC& sets)
{
    // Checked before any indexing, so texts[i] stays in range in the loop below.
    if (texts.size() != PARAMETER_SET_COUNT) {
        return false;
    }
    ParameterSetsC loaded;
    for (int i = 0; i < PARAMETER_SET_COUNT; ++i) {
        loaded[static_cast<std::size_t>(i)] = ParseParameterSetText(texts[i]);
    }
    sets = std::move(loaded);
    return true;
}
