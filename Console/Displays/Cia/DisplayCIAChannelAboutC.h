#pragma once
// The About page of the first channel of the last selection (page code 1):
// its patch (label, fixture type, addresses, proportion, curve, swap and
// invert flags, keywords), the cues that hold it (first, most recent and
// preceding use, how many cues and cue lists) and one row per parameter of
// its live state in the own context (at most 16 drawn). Four buttons on
// the right switch between the current values, background values and patch
// info views and open the lamp controls page; a fifth, "Edit Patch", shown
// in the patch info view, queues the key that opens the patch. It
// refreshes at most every eighth pass (it follows every change) while
// visible and keeps its texts while the selection is empty.
//
// GUI thread only. The refresh reads the show, the selection and the live
// state under the context lock (owner "DisplayCIAChannelAboutC DoRefresh").

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/ChannelAboutTexts.h"
#include "Console/Displays/Base/DisplayC.h"

#include <array>
#include <memory>

#include <QFont>

class ChannelLevelC;
class IAboutDataC;
class IDisplayContextC;
class IShowDataC;
class SoftSelectButtonC;

class DisplayCIAChannelAboutC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x40;
    enum ViewE { VIEW_CURRENT = 0, VIEW_BACKGROUND = 1, VIEW_PATCH = 2 };
    enum ButtonE { BUTTON_CURRENT = 0, BUTTON_BACKGROUND, BUTTON_PATCH, BUTTON_ADVANCED, BUTTON_EDIT_PATCH, BUTTON_COUNT };
    // The lamp controls page that "Advanced Control" opens.
    static constexpr int LAMP_CONTROLS_TYPE = 0x53;
    // The key "Edit Patch" queues ("Open_DMX_Patch") and its queue kind.
    static constexpr int OPEN_PATCH_KEY = 405;
    static constexpr int OPEN_PATCH_QUEUE_KIND = 6;
    // Table rows drawn at most.
    static constexpr int MAX_DRAWN_ROWS = 16;

    // data null: the plain source.
    DisplayCIAChannelAboutC(QWidget* parent, IAboutDataC* data = nullptr);
    ~DisplayCIAChannelAboutC() override;

    int GetDisplayType() const override { return DISPLAY_TYPE; }
    int GetView() const { return m_View; }
    const ChannelAboutTexts& Texts() const { return m_Texts; }
    SoftSelectButtonC* Button(int which) const { return m_Buttons[static_cast<std::size_t>(which)]; }
    // The rows the table draws (the first 16).
    int DrawnRowCount() const;
    // The two use lines of the current and background views.
    QString UsesLine() const;
    QString MovesLine() const;

    void DoRefresh() override;

public Q_SLOTS:
    void DoStage();
    void DoBack();
    void DoPatch();
    void DoAdvanced();
    void DoOpenPatch();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetView(int view);
    void FillPatch(IShowDataC& show, int channel);
    void FillUses(IShowDataC& show, int channel);
    void FillRows(IDisplayContextC& context, IShowDataC* show, int channel);
    void PaintPatchInfo(QPainter& painter);
    void PaintTable(QPainter& painter);

    IAboutDataC* m_Data;
    std::array<SoftSelectButtonC*, BUTTON_COUNT> m_Buttons{};
    int m_View = VIEW_CURRENT;
    std::unique_ptr<ChannelLevelC> m_Working;
    ChannelAboutTexts m_Texts;
    QFont m_TitleFont;
    QFont m_LineFont;
    QFont m_SmallFont;
};
