#include "Console/Displays/Lines/LineResources.h"

#include <QtCore/qglobal.h>

// Outside any namespace: Q_INIT_RESOURCE names a global function.
static void InitLineImages()
{
    Q_INIT_RESOURCE(lines_images);
}

void InitLineResources()
{
    static const bool done = (InitLineImages(), true);
    (void)done;
}
