#pragma once
// A frame with a title: the title in white in a box with pointed ends at
// the top left, and a gold line from the box around the widget. Children
// are laid out by the owner inside it. GUI thread.

#include <QWidget>

class Group : public QWidget {
    Q_OBJECT
public:
    static constexpr int TITLE_LEFT = 20;
    static constexpr int TITLE_EXTRA_WIDTH = 10;
    static constexpr int TITLE_EXTRA_HEIGHT = 5;
    static constexpr int EDGE = 2;
    static constexpr QRgb LINE_COLOUR = 0x715614; // rgb(113, 86, 20)

    explicit Group(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // The title box's rectangle.
    QRect TitleBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};
