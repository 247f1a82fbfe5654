#pragma once
// One encoder's panel of the encoder display (240 x 126): a frame that
// joins panels of one parameter group, the info area with the name, the
// value and range lines, a colour swatch or gobo image and the resolution,
// and the Home, Left, Right and Mode buttons. A panel with a value list
// expands on a click in its info area into a grid of 18 value buttons a
// page (three columns of six, filled column by column) with a ">>" button
// that steps through the pages. The display fills it on every update
// pass; every setter stores and repaints only on a change. GUI thread.

#include "Console/Displays/Editors/IEncoderDisplaySourceC.h"
#include "Controls/SoftSelectButtonC.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <string>

class EncoderExpandButtonC;

class EncoderInfoC : public QWidget {
    Q_OBJECT
public:
    static constexpr int WIDTH = 240;
    static constexpr int HEIGHT = 126;
    static constexpr int VALUE_BUTTONS = 18;
    static constexpr int VALUE_ROWS = 6;
    static constexpr int NO_INDEX = -1;
    static constexpr int KEY_MODE_1 = 640;
    // Key edges of the Mode key.
    static constexpr int EDGE_PRESSED = 2;
    static constexpr int EDGE_RELEASED = 1;
    static constexpr int EDGE_NONE = -1;
    enum FrameE { FRAME_NONE = 0, FRAME_FIRST = 1, FRAME_SECOND = 2 };

    // source may be null (nothing is queued or described); not owned.
    EncoderInfoC(QWidget* parent, IEncoderDisplaySourceC* source);

    void SetName(const QString& text, const QColor& colour);
    void SetValueText(const QString& text);
    void SetRangeText(const QString& text);
    void SetBottomLeftText(const QString& text);
    void SetBottomRightText(const QString& text);
    // Empty key: no swatch.
    void SetSwatch(const std::string& key);
    void SetLeftButton(const QString& label, bool visible, const std::string& key);
    void SetRightButton(const QString& label, bool visible, const std::string& key);
    void SetValueButton(int index, const QString& text, int valueNumber, int parameterNumber, const std::string& key);
    void SetExpanded(bool on);
    // Frame state and which bars stay open (repaints on a change).
    void SetFrame(int state, bool openTop, bool openBottom);
    void SetOpenTop(bool open);
    void SetHomeShown(bool shown);
    // Hides the Mode button and keeps it hidden on collapse, or shows it
    // (while not expanded).
    void SetModeHidden(bool hidden);
    void SetIndex(int index) { m_Index = index; }
    void SetValueCount(int count) { m_ValueCount = count; }
    void SetHasValueList(bool has);
    // Empties the texts, buttons and swatch (the display's clear).
    void ClearContent();

    // ---- read back ----
    int Index() const { return m_Index; }
    int FrameState() const { return m_FrameState; }
    bool OpenTop() const { return m_OpenTop; }
    bool OpenBottom() const { return m_OpenBottom; }
    bool HasValueList() const { return m_HasValueList; }
    bool IsExpanded() const { return m_Expanded; }
    int ValuePage() const { return m_ValuePage; }
    int ValueCount() const { return m_ValueCount; }
    QString Name() const { return m_Name; }
    QColor NameColour() const { return m_NameColour; }
    QString ValueText() const { return m_ValueText; }
    QString RangeText() const { return m_RangeText; }
    QString BottomRightText() const { return m_BottomRightText; }
    bool HasSwatch() const { return !m_SwatchDescription.empty(); }
    QColor SwatchColour() const { return m_SwatchColour; }
    const QPixmap& SwatchImage() const { return m_SwatchImage; }
    SoftSelectButtonC* HomeButton() const { return m_HomeButton; }
    SoftSelectButtonC* LeftButton() const { return m_LeftButton; }
    SoftSelectButtonC* RightButton() const { return m_RightButton; }
    SoftSelectButtonC* ModeButton() const { return m_ModeButton; }
    EncoderExpandButtonC* ValueButton(int index) const { return m_ValueButtons.at(static_cast<std::size_t>(index)); }
    SoftSelectButtonC& NextPageButton() { return m_NextPageButton; }
    // The last value page for the current count (0 for up to 18 values).
    int LastValuePage() const;
    // The info area, where a click expands.
    static QRect InfoArea();
    static QColor FrameColour(int state);
    // The image file of a description key text.
    static QString ImagePath(const std::string& keyText);

Q_SIGNALS:
    void expand();

public Q_SLOTS:
    void ExpandNextPagePressed();
    void HomePressed();
    void LeftPressed();
    void RightPressed();
    void ModePressed();
    void ModeReleased();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Content of a button for a description (steps shared by Left, Right
    // and the value buttons); false when the key gave no description.
    void ShowDescription(SoftSelectButtonC& button, const QString& label, const std::string& key, bool valueButton);
    void ShowPlain(SoftSelectButtonC& button, const QString& label);
    void SetButton(SoftSelectButtonC& button, std::string& remembered, const QString& label, bool visible,
                   const std::string& key);
    void QueueList(IEncoderDisplaySourceC::ListE which);
    template <typename T> void Store(T& member, const T& value)
    {
        if (member == value)
            return;
        member = value;
        update();
    }

    IEncoderDisplaySourceC* m_source;
    SoftSelectButtonC* m_HomeButton;
    SoftSelectButtonC* m_RightButton;
    SoftSelectButtonC* m_LeftButton;
    SoftSelectButtonC* m_ModeButton;
    QString m_Name;
    QString m_ValueText;
    QString m_RangeText;
    QString m_BottomLeftText;
    QString m_BottomRightText;
    QColor m_NameColour;
    int m_Index = NO_INDEX;
    int m_FrameState = FRAME_NONE;
    bool m_OpenTop = false;
    bool m_OpenBottom = false;
    bool m_HasValueList = false;
    bool m_Expanded = false;
    bool m_ModeHidden = false;
    std::array<EncoderExpandButtonC*, VALUE_BUTTONS> m_ValueButtons{};
    SoftSelectButtonC m_NextPageButton;
    QPixmap m_SwatchImage;
    QColor m_SwatchColour;
    std::string m_LeftDescription;
    std::string m_RightDescription;
    std::string m_SwatchDescription;
    int m_ValuePage = 0;
    int m_ValueCount = 0;
};
