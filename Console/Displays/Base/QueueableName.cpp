/*
 * Decides whether a name can stand as one word in a typed command; the lamp test applies the
 * general test first, then narrows length and characters.
 */
#include "Console/Displays/Base/QueueableName.h"

bool IsQueueableName(const QString& name)
{
    // Counts bytes, not characters: 100 two-byte letters pass, 101 fail.
    if (name.isEmpty() || name.toUtf8().size() > kQueueableNameLimit) {
        return false;
    }
    for (const QChar character : name) {
        if (character.isSpace() || character.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

bool IsLampCommandName(const QString& name)
{
    if (!IsQueueableName(name) || name.size() > kLampCommandNameLimit) {
        return false;
    }
    for (const QChar character : name) {
        const char16_t code = character.unicode();
        // Explicit ranges, because QChar::isLetter also accepts letters outside ASCII.
        const bool letter = (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z');
        const bool digit = code >= u'0' && code <= u'9';
        if (!letter && !digit && code != u'_') {
            return false;
        }
    }
    return true;
}
