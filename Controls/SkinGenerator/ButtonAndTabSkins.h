#pragma once

#include <QImage>
#include <QString>

struct SkinImageEntryC;

// The soft-select button's and the tab control's skin images; a null image
// for a path of another control.
QImage DrawButtonOrTabSkin(const QString& path, const SkinImageEntryC& entry);
