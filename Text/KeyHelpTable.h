#pragma once
// The source texts of the key help, as constant data in fill order. Each key
// starts with its title line (carrying the key id and, where it differs from
// the title, the name that its translation context uses), followed by its
// paragraphs. KeyHelpSources groups the lines by key.
//
// The data is read by the catalogue while it is built and may be read from
// any thread.

#include "Text/KeyHelpEntryC.h"

#include <QByteArray>

#include <span>
#include <vector>

// One line of the key help source.
struct KeyHelpSourceLineC {
    int m_Kind;                          // KeyHelpParagraphKind; KEYHELP_TITLE starts a key
    const char* m_Text;                  // the English text
    int m_KeyId = -1;                    // title lines: the key id
    const char* m_ContextName = nullptr; // title lines: the context name, nullptr when it is the title
};

// The help source of one key: a view into the line table.
struct KeyHelpSourceC {
    int m_KeyId;
    const char* m_Title;
    const char* m_ContextName;                         // never null
    std::span<const KeyHelpSourceLineC> m_Paragraphs;  // the lines after the title
};

// Every line, in fill order (defined with the texts themselves).
std::span<const KeyHelpSourceLineC> KeyHelpSourceLines();

// The keys in fill order. Lines before the first title belong to no key and
// are left out (there are none).
std::vector<KeyHelpSourceC> KeyHelpSources();

// The translation context of a key: "Z Key Help " followed by its context name.
QByteArray KeyHelpContext(const KeyHelpSourceC& source);

// The translator comments: "Title of help message for [<title>] key" for the
// title, "Paragraph <n> of help message for [<title>] key" for the n-th
// paragraph after it (n from 1), "Keyboard Shortcut" for a shortcut line.
QByteArray KeyHelpTitleComment(const KeyHelpSourceC& source);
QByteArray KeyHelpParagraphComment(const KeyHelpSourceC& source, int paragraph);
