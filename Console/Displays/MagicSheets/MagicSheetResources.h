#pragma once
// Registers the magic sheets' compiled-in images (":/images/magicsheets/")
// once; any call after the first does nothing.

void InitMagicSheetResources();
