#pragma once

#include <QColor>

// The colours of the console's look, shared by the controls, the skin
// generator and the gallery.
namespace ControlsPalette {
inline const QColor kGround{15, 25, 35};   // near-black control ground
inline const QColor kFrame{80, 74, 94};    // hairline frames
inline const QColor kAmber{199, 139, 7};   // selection, focus, pressed parts
inline const QColor kText{165, 155, 170};  // text and marks
inline const QColor kMagenta{255, 0, 255}; // mask colour of masked skins
} // namespace ControlsPalette
