#pragma once
// The magic sheet view the channel display hosts when no magic sheet
// library hands one in: it keeps the sheet and the switches and shows a
// black area. GUI thread only.

#include "Console/Displays/Base/IMagicSheetViewC.h"

#include <QWidget>

class PlainMagicSheetViewC : public QWidget, public IMagicSheetViewC {
public:
    explicit PlainMagicSheetViewC(QWidget* parent) : QWidget(parent) {}

    QWidget* GetWidget() override { return this; }
    void SetSheet(IMagicSheetListC::SheetC sheet) override { m_sheet = sheet; }
    IMagicSheetListC::SheetC GetSheet() const override { return m_sheet; }
    void SetRefreshPending(bool pending) override { m_refreshPending = pending; }
    bool IsRefreshPending() const override { return m_refreshPending; }
    void SetAltView1(bool on) override { altView1 = on; }
    void SetAltView2(bool on) override { altView2 = on; }

    bool altView1 = false;
    bool altView2 = false;

private:
    IMagicSheetListC::SheetC m_sheet = nullptr;
    bool m_refreshPending = false;
};
