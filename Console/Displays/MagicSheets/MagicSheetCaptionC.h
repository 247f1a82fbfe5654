#pragma once
// The caption of one of the magic sheet editor's wheels: its text turned by
// 270 degrees (reading upwards), white on the tool panel's colour, centred.
// GUI thread.

#include <QString>
#include <QWidget>

class MagicSheetCaptionC : public QWidget {
public:
    MagicSheetCaptionC(const QString& text, QWidget* parent);
    const QString& Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
