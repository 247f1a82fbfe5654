#pragma once
// The advisory page's change table: 15 lines of white "Courier New" 9 on
// black, line i in the box (0, 15 i) to (width - 1, 15 i + 14). GUI thread.

#include "Console/Workspace/CIAChangeTableC.h"

#include <QWidget>

#include <array>

class CIATextPanelC : public QWidget {
public:
    static constexpr int LINE_HEIGHT = 15;

    explicit CIATextPanelC(QWidget* parent);

    void SetLines(const std::array<QString, CIAChangeTableC::LINES>& lines);
    const std::array<QString, CIAChangeTableC::LINES>& GetLines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QString, CIAChangeTableC::LINES> m_lines;
};
