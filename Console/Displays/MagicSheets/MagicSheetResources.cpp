#include "Console/Displays/MagicSheets/MagicSheetResources.h"

#include "Controls/ControlsResources.h"

#include <QtCore/qglobal.h>

// Outside any namespace: Q_INIT_RESOURCE names a global function.
static void InitMagicSheetImages()
{
    Q_INIT_RESOURCE(magicsheets_images);
}

void InitMagicSheetResources()
{
    static const bool done = (InitMagicSheetImages(), InitControlsResources(), true);
    (void)done;
}
