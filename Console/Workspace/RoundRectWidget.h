#pragma once
// A rounded rectangle over the widget's whole area (radius at most half its
// height), filled and outlined; the multi-console dialogs group their
// labels and buttons in it. GUI thread only.

#include <QColor>
#include <QWidget>

class RoundRectWidget : public QWidget {
    Q_OBJECT
public:
    RoundRectWidget(QWidget* parent, QColor outline, QColor fill, int radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_outline;
    QColor m_fill;
    int m_radius;
};
