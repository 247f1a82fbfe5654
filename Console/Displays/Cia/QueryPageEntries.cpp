/*
 * Turns patch texts into button entries. Keywords are split, checked and sorted by CollectKeywords
 * and then worded by KeywordEntry; fixture types are checked and worded in one pass. Both use a
 * set to drop duplicates and fix the order.
 */
#include "Console/Displays/Cia/QueryPageEntries.h"

#include "Console/Displays/Base/QueueableName.h"

#include <QStringList>

#include <algorithm>
#include <set>
#include <utility>

namespace QueryPageEntries {

namespace {

const QChar kQueryEntry_Blank(u' ');
const QChar kQueryEntry_Underscore(u'_');
const QChar kQueryEntry_Separator(u',');

QString QueryUnderscored(QString text) { return text.replace(kQueryEntry_Blank, kQueryEntry_Underscore); }

} // namespace

std::vector<QString> CollectKeywords(const std::vector<QString>& fields)
{
    std::set<QString> keywords;
    for (const QString& field : fields) {
        for (const QString& part : field.split(kQueryEntry_Separator, Qt::SkipEmptyParts)) {
            // Checked with underscores, as it will be typed, but stored with its blanks: "Front
            // wash" passes as "Front_wash".
            if (IsQueueableName(QueryUnderscored(part))) {
                keywords.insert(part);
            }
        }
    }
    // QString's operator< compares UTF-16 code units: plain character order.
    return {keywords.begin(), keywords.end()};
}

EntryC KeywordEntry(const QString& keyword, const QString& notesWord)
{
    const QString shown = QueryUnderscored(keyword);
    return {shown, QStringLiteral("%1 %2").arg(notesWord, shown)};
}

std::vector<EntryC> KeywordEntries(const std::vector<QString>& fields, const QString& notesWord)
{
    std::vector<EntryC> entries;
    for (const QString& keyword : CollectKeywords(fields)) {
        entries.push_back(KeywordEntry(keyword, notesWord));
    }
    return entries;
}

std::vector<EntryC> FixtureTypeEntries(const std::vector<FixtureTypeC>& types, const QString& typeWord)
{
    std::set<std::pair<QString, QString>> unique;
    for (const FixtureTypeC& type : types) {
        // Checked as stored, without underscoring, because the command carries these names
        // unchanged.
        if (IsQueueableName(type.manufacturer) && IsQueueableName(type.model)) {
            unique.emplace(type.manufacturer, type.model);
        }
    }
    std::vector<EntryC> entries;
    for (const auto& [manufacturer, model] : unique) {
        QString label = model;
        label.replace(kQueryEntry_Underscore, kQueryEntry_Blank);
        // All texts go into one arg call: with chained calls, a "%3" inside a manufacturer's name
        // would be replaced by the model.
        entries.push_back({label, QStringLiteral("%1 %2 %3").arg(typeWord, manufacturer, model)});
    }
    return entries;
}

} // namespace QueryPageEntries
