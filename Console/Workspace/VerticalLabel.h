#pragma once
// A label whose text reads upwards (turned by 270 degrees): the text is
// painted in the text colour on the background colour into a pixmap of the
// text's size in the label's font, which is then turned and shown as the
// label's pixmap. Setting a new text or font paints it again. GUI thread.

#include <QColor>
#include <QLabel>

class VerticalLabel : public QLabel {
    Q_OBJECT
public:
    VerticalLabel(const QString& text, QWidget* parent, const QColor& textColor, const QColor& backgroundColor,
                  Qt::WindowFlags flags = {});

    void SetVerticalText(const QString& text);
    QString VerticalText() const { return m_text; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Render();

    QString m_text;
    QColor m_textColor;
    QColor m_backgroundColor;
};
