// The key help entries of the catalogue, filled from the key help source
// texts (KeyHelpSourceLines.cpp) while the catalogue is built.
#include "Text/TextCatalogueC.h"

#include "Common/AssertHandler.h"
#include "Text/KeyHelpTable.h"
#include "Text/TranslateCatalogueText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// Called by the constructor only, before the catalogue is published: every
// paragraph is translated once under the key's context with its comment.
void TextCatalogueC::FillKeyHelp()
{
    m_KeyHelpCount = 0;
    // Room for the key help there is, up to the capacity: each entry carries
    // its full table of paragraph kinds.
    const std::vector<KeyHelpSourceC> sources = KeyHelpSources();
    const std::size_t room = std::min<std::size_t>(sources.size(), KEY_HELP_CAPACITY);
    m_KeyHelp.reset(new (std::nothrow) KeyHelpEntryC[room]);
    if (!VEK_ASSERT(m_KeyHelp != nullptr))
        return;
    // The working kinds, kept between keys as the entries copy only their own.
    auto kinds = std::make_unique<std::array<int, KeyHelpEntryC::MAX_PARAGRAPH_KINDS>>();
    kinds->fill(KEYHELP_TEXT);
    QStringList paragraphs;
    for (const KeyHelpSourceC& source : sources) {
        if (!VEK_ASSERT_TEXT(static_cast<std::size_t>(m_KeyHelpCount) < room,
                             "more key help entries than the catalogue holds"))
            break;
        const QByteArray context = KeyHelpContext(source);
        paragraphs.clear();
        paragraphs.append(TranslateCatalogueText(context.constData(), source.m_Title,
                                                 KeyHelpTitleComment(source).constData()));
        (*kinds)[0] = KEYHELP_TITLE;
        int position = 1;
        for (const KeyHelpSourceLineC& line : source.m_Paragraphs) {
            paragraphs.append(TranslateCatalogueText(context.constData(), line.m_Text,
                                                     KeyHelpParagraphComment(source, position).constData()));
            if (position < KeyHelpEntryC::MAX_PARAGRAPH_KINDS)
                (*kinds)[static_cast<std::size_t>(position)] = line.m_Kind;
            ++position;
        }
        m_KeyHelp[m_KeyHelpCount].Set(paragraphs, *kinds, source.m_KeyId);
        ++m_KeyHelpCount;
    }
}
