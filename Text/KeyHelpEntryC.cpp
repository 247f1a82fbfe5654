/*
 * Replaces the contents of one help entry, unless there are no paragraphs to store.
 */
#include "Text/KeyHelpEntryC.h"

#include <algorithm>

void KeyHelpEntryC::Set(const QStringList& paragraphs, const std::array<int, MAX_PARAGRAPH_KINDS>& kinds, int keyId)
{
    if (paragraphs.isEmpty())
        return;
    m_KeyId = keyId;
    m_Paragraphs = paragraphs;
    const qsizetype count = std::min<qsizetype>(paragraphs.size(), MAX_PARAGRAPH_KINDS);
    // With 3 paragraphs, kinds 0 to 2 are replaced and the later ones keep their previous values.
    std::copy_n(kinds.begin(), count, m_Kinds.begin());
}
