#include "Console/Displays/Base/QueueableName.h"

bool IsQueueableName(const QString& name)
{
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
