#pragma once
// The texts in which workspace snapshots keep the channel display's eight
// parameter sets: each set as its parameter numbers in ascending order,
// each followed by one blank ("1 2 3 "); an empty set is an empty text.
// Texts of any length are read; a token that is no integer is skipped.
// Stateless.

#include <QStringList>

#include <array>
#include <set>

constexpr int PARAMETER_SET_COUNT = 8;
using ParameterSetsC = std::array<std::set<int>, PARAMETER_SET_COUNT>;

QStringList SaveParameterSetTexts(const ParameterSetsC& sets);
// One set's text: its integer pieces, blanks and other pieces skipped.
std::set<int> ParseParameterSetText(const QString& text);
// Exactly eight texts fill sets (each cleared first) and give true; any
// other count leaves sets as they were and gives false.
bool ParseParameterSetTexts(const QStringList& texts, ParameterSetsC& sets);
