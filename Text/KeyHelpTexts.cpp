// The key help entries of the catalogue, filled from the key help source
// texts (KeyHelpSourceLines.cpp) while the catalogue is built.
#include "Text/TextCatalogueC.h"

#include "Common/AssertHandler.h"
#include "Text/KeyHelpTable.h"
#include "Text/TranslateCatalogueText.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// Called by the constructor only, before the catalogue is published: every
// paragraph is translated once under the key's context with its comment.
void TextCatalogueC::FillKeyHelp()
{
    m_KeyHelp.clear();
    const std::vector<KeyHelpSourceC> sources = KeyHelpSources();
    m_KeyHelp.reserve(std::min<std::size_t>(sources.size(), KEY_HELP_CAPACITY));
    for (const KeyHelpSourceC& source : sources) {
        if (!VEK_ASSERT_TEXT(m_KeyHelp.size() < static_cast<std::size_t>(KEY_HELP_CAPACITY),
                             "more key help entries than the catalogue holds"))
            break;
        const QByteArray context = KeyHelpContext(source);
        KeyHelpS& help = m_KeyHelp.emplace_back();
        help.keyId = source.m_KeyId;
        help.paragraphs.reserve(static_cast<qsizetype>(source.m_Paragraphs.size()) + 1);
        help.paragraphs.append(TranslateCatalogueText(context.constData(), source.m_Title,
                                                      KeyHelpTitleComment(source).constData()));
        help.kinds.push_back(KEYHELP_TITLE);
        int position = 1;
        for (const KeyHelpSourceLineC& line : source.m_Paragraphs) {
            help.paragraphs.append(TranslateCatalogueText(context.constData(), line.m_Text,
                                                          KeyHelpParagraphComment(source, position).constData()));
            if (position < KeyHelpEntryC::MAX_PARAGRAPH_KINDS)
                help.kinds.push_back(line.m_Kind);
            ++position;
        }
    }
}
