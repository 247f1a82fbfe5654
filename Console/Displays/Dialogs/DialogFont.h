#pragma once
// The dialogs' Arial fonts from the font cache.

#include <QFont>

// Arial of the size, bold or normal (a plain font when the cache has none).
QFont DialogFont(int size, bool bold);
