// The query page's entries over patch text fields and fixture-type names as
// show files, patch lists and peers may hold them (commas, control
// characters, long texts): every entry offered types one command of the
// keyword and one single word, and a keyword's label is that word.

#include "Console/Displays/Base/QueueableName.h"
#include "Console/Displays/Cia/QueryPageEntries.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// The command is "<word> <rest>" with rest made of words that may be queued.
void CheckCommand(const QString& command, const QString& word, int words)
{
    const QStringList parts = command.split(QLatin1Char(' '));
    if (parts.size() != words + 1 || parts.front() != word)
        __builtin_trap();
    for (qsizetype index = 1; index < parts.size(); ++index)
        if (!IsQueueableName(parts.at(index)))
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Fields are the input's lines (a field may still hold other control
    // characters); types are its field pairs.
    const QStringList lines = text.split(QLatin1Char('\n'));
    std::vector<QString> fields(lines.begin(), lines.end());
    for (const QueryPageEntries::EntryC& entry : QueryPageEntries::KeywordEntries(fields, QStringLiteral("Notes"))) {
        CheckCommand(entry.command, QStringLiteral("Notes"), 1);
        if (entry.command.mid(6) != entry.label)
            __builtin_trap();
    }
    std::vector<QueryPageEntries::FixtureTypeC> types;
    for (qsizetype index = 0; index + 1 < lines.size(); index += 2)
        types.push_back({lines.at(index), lines.at(index + 1)});
    for (const QueryPageEntries::EntryC& entry : QueryPageEntries::FixtureTypeEntries(types, QStringLiteral("Type")))
        CheckCommand(entry.command, QStringLiteral("Type"), 2);
    return 0;
}
