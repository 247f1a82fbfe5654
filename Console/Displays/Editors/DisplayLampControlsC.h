#pragma once
// The CIA's lamp controls page (type 83): the lamp-control commands of the
// fixture type at the operator's last selected channel, twenty buttons at a
// time (column by column, four columns of five), with More paging through
// longer lists. A button queues the Lamp Control key (234), the command's
// name and Enter (38) as soft keys. Names that are not 1 to 80 letters,
// digits and underscores are never queued: their buttons stay hidden and
// the first one is logged once.
//
// It follows the selection (data kind 19) only while shown; showing it
// starts again at the first command. Owned by its Qt parent; GUI thread.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/ChannelAboutTexts.h"
#include "Console/Displays/Base/DisplayC.h"

#include <QString>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

class IControlCommandQueueC;
class LampControlButtonC;
class SoftSelectButtonC;

class DisplayLampControlsC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int TYPE = 83;
    static constexpr int KIND_SELECTION = 19;
    static constexpr int BUTTON_COUNT = 20;
    static constexpr int BUTTON_ROWS = 5;
    static constexpr int BUTTON_WIDTH = 78;
    static constexpr int BUTTON_HEIGHT = 48;
    static constexpr int BUTTONS_LEFT = 20;
    static constexpr int BUTTONS_TOP = 48;
    static constexpr int MORE_LEFT = 332;
    static constexpr int MORE_TOP = 240;
    static constexpr int KEY_LAMP_CONTROL = 234;
    static constexpr int KEY_ENTER = 38;

    // commands may be null (nothing is queued); not owned. log receives the
    // one warning about names that are not queued (null: none).
    DisplayLampControlsC(QWidget* parent, IControlCommandQueueC* commands,
                         std::function<void(const QString&)> log = {});
    ~DisplayLampControlsC() override;

    int GetDisplayType() const override { return TYPE; }
    void DoRefresh() override;

    LampControlButtonC* Button(int index) const { return m_Buttons.at(static_cast<std::size_t>(index)); }
    SoftSelectButtonC* MoreButton() const { return m_MoreButton; }
    int CommandCount() const { return m_CommandCount; }
    int FirstCommand() const { return m_FirstCommand; }
    const ChannelAboutTexts& Texts() const { return m_Texts; }

public Q_SLOTS:
    void DoMore();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Reads the channel's texts and command names under the context lock;
    // false when nothing is selected.
    bool ReadSelection(std::vector<std::string>& commands, bool& hasList);
    void FillButtons(const std::vector<std::string>& commands, bool hasList);
    void PlaceButtons();

    std::array<LampControlButtonC*, BUTTON_COUNT> m_Buttons{};
    SoftSelectButtonC* m_MoreButton = nullptr;
    int m_CommandCount = 0;
    int m_FirstCommand = 0;
    // The channel, label and fixture type texts (the other fields stay empty).
    ChannelAboutTexts m_Texts;
    std::function<void(const QString&)> m_Log;
    bool m_LoggedBadName = false;
};
