#include "Controls/ControlsResources.h"

#include <QtCore/qglobal.h>

// Outside any namespace: Q_INIT_RESOURCE names a global function.
static void InitImages()
{
    Q_INIT_RESOURCE(controls_images);
}

void InitControlsResources()
{
    static const bool done = (InitImages(), true);
    (void)done;
}
