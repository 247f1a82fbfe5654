/*
 * Shows the show's default cue times on a column of buttons and turns presses into command-line
 * keys. The constructor builds the buttons and registers for settings changes; a refresh then
 * reads the times under the context lock and writes them to the buttons. A press changes no time
 * itself: it only queues keys, and the displayed value follows when the settings are reported as
 * changed.
 */
#include "Console/Displays/Base/CIACueDefaultsC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/TextCatalogueC.h"
#include "Text/TimeText.h"

#include <algorithm>

namespace {

constexpr int kSetupTexts = 26;
constexpr int kTimeTextSize = 80;
constexpr int kButtonLeft = 50;
constexpr int kButtonWidth = 160;
constexpr int kButtonHeight = 48;
// The captions' catalogue indexes in button order.
constexpr int kCaptions[CIACueDefaultsC::BUTTON_COUNT] = {37, 38, 18, 19, 20, 39};

} // namespace

CIACueDefaultsC::CIACueDefaultsC(QWidget* parent) : QWidget(parent), DataObserverC(1)
{
    using SlotC = void (CIACueDefaultsC::*)();
    // The order is shared by the captions, the key offsets and the timing slots, so moving an
    // entry here means moving it in each of them.
    const SlotC slots[BUTTON_COUNT] = {&CIACueDefaultsC::UpPressed,    &CIACueDefaultsC::DownPressed,
                                       &CIACueDefaultsC::FocusPressed, &CIACueDefaultsC::ColorPressed,
                                       &CIACueDefaultsC::BeamPressed,  &CIACueDefaultsC::MPQDefaultPressed};
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        auto* button = new CIASelectionControlC(this, false);
        button->SetSubText(GetText(kSetupTexts, kCaptions[i]));
        button->setGeometry(kButtonLeft, i * kButtonHeight, kButtonWidth, kButtonHeight);
        button->show();
        connect(button, &CIASelectionControlC::pressed, this, slots[i]);
        m_Buttons[std::size_t(i)] = button;
    }
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->Register(this, KIND_SETTINGS);
}

CIACueDefaultsC::~CIACueDefaultsC()
{
    // The notifier comes from the observer base, not from DisplayServicesC again; null means there
    // is nothing to unregister from.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

void CIACueDefaultsC::QueueTimeKey(int button)
{
    IDisplayContextC& context = DisplayServicesC::Context();
    // The reset is queued ahead of the keys so that they start a fresh command line.
    context.QueueResetCommand();
    CommandItemListC items;
    items.AddKey(KEY_CUE, false, 0);
    // The time keys are consecutive, so the button index is the offset: beam, button 4, sends 507
    // + 4 = 511.
    items.AddKey(KEY_FIRST_TIME + button, false, 1);
    context.QueueCommands(items, COMMAND_KIND);
}

void CIACueDefaultsC::UpPressed() { QueueTimeKey(0); }
void CIACueDefaultsC::DownPressed() { QueueTimeKey(1); }
void CIACueDefaultsC::FocusPressed() { QueueTimeKey(2); }
void CIACueDefaultsC::ColorPressed() { QueueTimeKey(3); }
void CIACueDefaultsC::BeamPressed() { QueueTimeKey(4); }

// The multi-part default has no command of its own yet.
void CIACueDefaultsC::MPQDefaultPressed() {}

void CIACueDefaultsC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The next notification pass refreshes the times.
    if (std::find(m_changedKinds.begin(), m_changedKinds.end(), KIND_SETTINGS) == m_changedKinds.end())
        m_changedKinds.push_back(KIND_SETTINGS);
}

void CIACueDefaultsC::DoRefresh()
{
    // A hidden panel skips the work; showEvent marks the settings as changed, so nothing is missed
    // when it reappears.
    if (!isVisible())
        return;
    if (std::find(m_changedKinds.begin(), m_changedKinds.end(), KIND_SETTINGS) == m_changedKinds.end())
        return;
    IDisplayContextC& context = DisplayServicesC::Context();
    // The texts are gathered here so that the lock covers only the read and is released before the
    // widgets are touched.
    std::array<QString, TIMED_BUTTONS> times;
    {
        ScopedTrackedLockC lock(context.Lock(), "CIACueDefaultsC DoRefresh");
        IShowDataC* show = context.Show();
        SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
        // Without a show or settings the buttons keep their previous texts.
        if (settings == nullptr)
            return;
        const PartTimingC& defaults = settings->GetDefaultCueTime();
        // Timing slots count from 1 and the arrays from 0, so slot 1 fills times[0], the
        // intensity-up button.
        for (int slot = 1; slot <= TIMED_BUTTONS; ++slot) {
            const TimingSlotC* timing = defaults.GetSlot(slot);
            char buffer[kTimeTextSize] = {};
            // A slot without timing is shown as time 0.
            FormatTimeText(buffer, timing != nullptr ? timing->GetTime() : 0, kTimeTextSize, true);
            times[std::size_t(slot - 1)] = QString::fromUtf8(buffer);
        }
    }
    for (int i = 0; i < TIMED_BUTTONS; ++i)
        m_Buttons[std::size_t(i)]->SetText(times[std::size_t(i)]);
}
