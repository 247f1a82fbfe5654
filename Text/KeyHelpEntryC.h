#pragma once
// The help of one console key: its id, its paragraphs (the title first) and
// the kind of each paragraph by position.

#include <QStringList>

#include <array>

enum KeyHelpParagraphKind : int {
    KEYHELP_TEXT = 0,      // a descriptive paragraph
    KEYHELP_EXAMPLE = 1,   // a key sequence and its effect
    KEYHELP_TITLE = 2,     // the title (position 0)
    KEYHELP_SHORTCUT = 3,  // one line of the keyboard-shortcut list
};

class KeyHelpEntryC {
public:
    static constexpr int MAX_PARAGRAPH_KINDS = 1024;

    // Key id -1, no paragraphs, every kind KEYHELP_TEXT.
    KeyHelpEntryC() = default;

    // Takes the key id, a copy of paragraphs and the first n kinds (n = the
    // paragraph count, at most MAX_PARAGRAPH_KINDS). An empty paragraph list
    // changes nothing.
    void Set(const QStringList& paragraphs, const std::array<int, MAX_PARAGRAPH_KINDS>& kinds, int keyId);

    // Copying copies the key id, the paragraphs and all kinds.

    int m_KeyId = -1;
    QStringList m_Paragraphs;
    std::array<int, MAX_PARAGRAPH_KINDS> m_Kinds{};
};
