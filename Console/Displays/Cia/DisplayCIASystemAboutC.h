#pragma once
// The About page of the console software: the product picture at half its
// size, the product name and version, the release text, the legal notice
// and the build date, and a Close button that returns the CIA to its home
// page (through IAboutDataC). The texts come in a SystemAboutInfoC that the
// program fills from its version record when it makes the page. The page
// takes the focus when the CIA shows it. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class IAboutDataC;
class SoftSelectButtonC;

struct SystemAboutInfoC {
    QString productName;
    // The full version text (six dot-separated parts).
    QString versionText;
    // "Version a.b Patch c.d".
    QString releaseText;
    QString notice;
    QString buildDate;
};

class DisplayCIASystemAboutC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x30;
    static constexpr const char* PICTURE = ":/images/misc/vek_imagealt.png";

    // data null: the plain source (Close does nothing).
    DisplayCIASystemAboutC(QWidget* parent, IAboutDataC* data = nullptr);
    ~DisplayCIASystemAboutC() override;

    int GetDisplayType() const override { return DISPLAY_TYPE; }
    void SetInfo(const SystemAboutInfoC& info);
    // The information text as it is drawn.
    QString InfoText() const;
    // Where the information text is drawn (left edge: 10 pixels right of
    // the half-size picture).
    QRect TextRect() const;
    const QPixmap& Picture() const { return m_Picture; }
    SoftSelectButtonC* CloseButton() const { return m_CloseButton; }

public Q_SLOTS:
    void DoClose();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IAboutDataC* m_Data;
    SoftSelectButtonC* m_CloseButton;
    QPixmap m_Picture;
    QFont m_TextFont;
    SystemAboutInfoC m_Info;
};
