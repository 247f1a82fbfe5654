#pragma once
// The query page's entries, apart from the widget: the keywords of the
// patch's text fields and the fixture types of the patch, each with its
// button label and the command text its button types. Patch texts come from
// show files, patch lists and peers: an entry that would not reach the
// command line as one word (a control character, another white space than a
// blank, more than kQueueableNameLimit bytes) is not offered.

#include <QString>

#include <vector>

namespace QueryPageEntries {

struct EntryC {
    QString label;
    QString command;
};

// A fixture type as the patch uses it (library names, as stored).
struct FixtureTypeC {
    QString manufacturer;
    QString model;
};

// The keywords of the text fields: each field split at ",", empty parts
// dropped, parts not trimmed; each keyword once, sorted by character code.
// Parts that cannot be offered are dropped.
std::vector<QString> CollectKeywords(const std::vector<QString>& fields);

// A keyword's entry: blanks become "_" in label and command; the command is
// the keyword word ("Notes"), a blank and the keyword.
EntryC KeywordEntry(const QString& keyword, const QString& notesWord);

// The fixture types' entries, each type once, ordered by manufacturer and
// model: the command is the type word ("Type"), the manufacturer and the
// model as stored, the label the model with "_" shown as blanks. A type whose
// manufacturer or model is not a single word is left out.
std::vector<EntryC> FixtureTypeEntries(const std::vector<FixtureTypeC>& types, const QString& typeWord);

// The keywords' entries (CollectKeywords, then KeywordEntry).
std::vector<EntryC> KeywordEntries(const std::vector<QString>& fields, const QString& notesWord);

} // namespace QueryPageEntries
