#pragma once
// The soft-key tab strip of the effect editor and curve pages: six tabs of
// 76 x 36 pixels along the bottom of the page's right-hand column (456
// pixels wide), each showing the label of the current page's soft key and
// pressing it when a release falls inside. GUI thread.

#include <QPoint>
#include <QRect>
#include <QString>

class IEffectPagesSourceC;
class QPainter;
class QPixmap;

namespace SoftKeyTabStrip {

constexpr int kTabs = 6;
constexpr int kTabWidth = 76;
constexpr int kTabHeight = 36;
// The right-hand column: from R - kColumn to R.
constexpr int kColumn = 456;
// The input kind of a soft key.
constexpr int kSoftKeyInput = 0;

// Tab 0 .. 5 of a page whose own rectangle is page.
QRect TabRect(const QRect& page, int tab);
// The tab under the point (its last row and column included); -1 for none.
int TabAt(const QRect& page, QPoint point);
// Draws the tabs with their images and, where the soft key has a label,
// that label (lastTab, when not empty, stands in on tab 5) centred in the
// painter's pen and font.
void Paint(QPainter& painter, const QRect& page, const QPixmap& tabImage, IEffectPagesSourceC& source,
           const QString& lastTab);
// Queues soft key tab's key (extra flag set, value 0) as a soft key of the
// console's own user; nothing for a key without a code.
void Press(IEffectPagesSourceC& source, int tab);

} // namespace SoftKeyTabStrip
