#pragma once
// The layout the shell's pages share. GUI thread.

class QWidget;

namespace ShellLayout {

// Lays content out in the middle of page, between stretches on all sides.
void CentreInPage(QWidget& page, QWidget& content);

} // namespace ShellLayout
