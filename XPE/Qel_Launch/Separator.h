#pragma once
// A vertical line in rgb(125, 115, 130) down the middle of the widget. GUI
// thread.

#include <QWidget>

class Separator : public QWidget {
    Q_OBJECT
public:
    explicit Separator(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
