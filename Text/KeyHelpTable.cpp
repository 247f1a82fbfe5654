/*
 * Splits the flat line table into one record per key, then builds the translation context and
 * translator comments from such a record; the records only point into the table, so its lines must
 * outlive them.
 */
#include "Text/KeyHelpTable.h"

std::vector<KeyHelpSourceC> KeyHelpSources()
{
    const std::span<const KeyHelpSourceLineC> lines = KeyHelpSourceLines();
    std::vector<KeyHelpSourceC> sources;
    std::size_t i = 0;
    while (i < lines.size() && lines[i].m_Kind != KEYHELP_TITLE)
        ++i;
    while (i < lines.size()) {
        const KeyHelpSourceLineC& title = lines[i];
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].m_Kind != KEYHELP_TITLE)
            ++end;
        sources.push_back({title.m_KeyId, title.m_Text, title.m_ContextName ? title.m_ContextName : title.m_Text,
                           lines.subspan(i + 1, end - i - 1)});
        i = end;
    }
    return sources;
}

QByteArray KeyHelpContext(const KeyHelpSourceC& source)
{
    return QByteArray("Z Key Help ") + source.m_ContextName;
}

QByteArray KeyHelpTitleComment(const KeyHelpSourceC& source)
{
    return QByteArray("Title of help message for [") + source.m_Title + "] key";
}

QByteArray KeyHelpParagraphComment(const KeyHelpSourceC& source, int paragraph)
{
    // Paragraph 1 is index 0; the checks below must precede the element access, and a number out
    // of range gets the numbered comment.
    const std::size_t index = static_cast<std::size_t>(paragraph - 1);
    if (paragraph >= 1 && index < source.m_Paragraphs.size() &&
        source.m_Paragraphs[index].m_Kind == KEYHELP_SHORTCUT)
        return QByteArray("Keyboard Shortcut");
    return QByteArray("Paragraph ") + QByteArray::number(paragraph) + " of help message for [" + source.m_Title +
           "] key";
}
