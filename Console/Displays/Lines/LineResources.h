#pragma once
// Registers the command line's compiled-in marks (":/images/commandline/")
// once; any call after the first does nothing.

void InitLineResources();
