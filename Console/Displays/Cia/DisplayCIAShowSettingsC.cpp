/*
 * Shows system settings as buttons and turns a press into console keys; it never writes a setting
 * itself. One table gives each value its caption, keys, sub-page and position, and the slots and
 * value texts follow the same order, so an index means the same value throughout. Changes come
 * back through DoRefresh, which formats the texts under the context lock and sets them on the
 * buttons after releasing it. Choosing a sub-page only shows or hides existing buttons and
 * requests such a refresh.
 */
#include "Console/Displays/Cia/DisplayCIAShowSettingsC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/CIACueDefaultsC.h"
#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/TextCatalogueC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int SHOW_SETUP_TEXTS = 26;
constexpr int SHOW_DISPLAY_TEXTS = 9;
constexpr int SHOW_TEXT_ENABLED = 103;
constexpr int SHOW_TEXT_DISABLED = 104;
constexpr int SHOW_FIRST_SUB_PAGE_TEXT = 45; // "Show Settings" .. "Show Control"
constexpr int SHOW_KEY_ENTER = 38;
constexpr int SHOW_NO_KEY = -1;
constexpr int SHOW_TITLE_POINTS = 14;
constexpr int SHOW_TITLE_LEFT = 80;
constexpr int SHOW_TITLE_TOP = 30;
constexpr int SHOW_TITLE_BOTTOM = 49;
const QColor SHOW_TITLE_COLOUR(199, 139, 7);
constexpr int SHOW_VALUE_WIDTH = 160;
constexpr int SHOW_VALUE_HEIGHT = 48;
// The modal mode around the fader dialog: on with the areas disabled, then off.
constexpr int SHOW_NO_FOCUS_WIDGET = 0;

// One value button. Position is relative to the page's top left corner, and rows of different
// sub-pages may overlap because only one sub-page's buttons are visible at a time.
struct SHOW_ValueRowC {
    int caption; // category 26
    int key;
    // Queued after key in the same command, or SHOW_NO_KEY for a command that is left open after
    // its first key.
    int secondKey;
    int subPage;
    int x;
    int y;
};

// In ValueE order.
constexpr std::array<SHOW_ValueRowC, DisplayCIAShowSettingsC::VALUES> SHOW_VALUE_ROWS = {{
    {52, 499, SHOW_NO_KEY, DisplayCIAShowSettingsC::SHOW, 328, 30},
    {53, 500, SHOW_KEY_ENTER, DisplayCIAShowSettingsC::SHOW, 328, 88},
    {54, 501, SHOW_KEY_ENTER, DisplayCIAShowSettingsC::SHOW, 328, 146},
    {55, 682, SHOW_NO_KEY, DisplayCIAShowSettingsC::SHOW, 328, 204},
    {56, 503, SHOW_NO_KEY, DisplayCIAShowSettingsC::SHOW_CONTROL, 300, 40},
    {57, 502, SHOW_NO_KEY, DisplayCIAShowSettingsC::SHOW_CONTROL, 300, 98},
    {58, 679, SHOW_NO_KEY, DisplayCIAShowSettingsC::SHOW_CONTROL, 500, 146},
    {59, 680, SHOW_NO_KEY, DisplayCIAShowSettingsC::SHOW_CONTROL, 700, 146},
    {60, 505, SHOW_NO_KEY, DisplayCIAShowSettingsC::SHOW_CONTROL, 700, 98},
    {61, 506, SHOW_NO_KEY, DisplayCIAShowSettingsC::SHOW_CONTROL, 500, 98},
    {63, 677, SHOW_NO_KEY, DisplayCIAShowSettingsC::SHOW_CONTROL, 500, 40},
    {62, 678, SHOW_NO_KEY, DisplayCIAShowSettingsC::SHOW_CONTROL, 700, 40},
}};

QString SHOW_EnabledText(bool on) { return GetText(SHOW_DISPLAY_TEXTS, on ? SHOW_TEXT_ENABLED : SHOW_TEXT_DISABLED); }

} // namespace

DisplayCIAShowSettingsC::DisplayCIAShowSettingsC(QWidget* parent, std::function<void()> runFaderDialog)
    : DisplayC(parent), DataObserverC(1), m_titleFont(QStringLiteral("Arial"), SHOW_TITLE_POINTS, QFont::Normal),
      m_runFaderDialog(std::move(runFaderDialog))
{
    // Button k takes caption 45 + k and, further down, entry k of pageSlots: k = 2 has caption 47
    // and leads to DoFader. A new sub-page needs its place in both.
    for (int k = 0; k < SUB_PAGES; ++k) {
        auto* button = new SoftSelectButtonC(this);
        button->SetText(GetText(SHOW_SETUP_TEXTS, SHOW_FIRST_SUB_PAGE_TEXT + k));
        button->m_wordWrap = true;
        button->SetSelectable(true);
        button->show();
        m_subPageButtons.at(std::size_t(k)) = button;
    }
    for (int v = 0; v < VALUES; ++v) {
        auto* button = new CIASelectionControlC(this, false);
        button->SetSubText(GetText(SHOW_SETUP_TEXTS, SHOW_VALUE_ROWS.at(std::size_t(v)).caption));
        m_valueButtons.at(std::size_t(v)) = button;
    }
    m_cueDefaults = new CIACueDefaultsC(this);
    // Without a notifier the page still works, but it is not registered for settings changes and
    // depends on its own refresh requests.
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->Register(this, KIND_SETTINGS);
    // By now the sub-page buttons, the value buttons and the cue page all exist; showing a
    // sub-page dereferences every one of them.
    DoShow();

    using Slot = void (DisplayCIAShowSettingsC::*)();
    static constexpr std::array<Slot, SUB_PAGES> pageSlots = {
        &DisplayCIAShowSettingsC::DoShow,    &DisplayCIAShowSettingsC::DoCue,       &DisplayCIAShowSettingsC::DoFader,
        &DisplayCIAShowSettingsC::DoFilter,  &DisplayCIAShowSettingsC::DoEncoder,   &DisplayCIAShowSettingsC::DoPartition,
        &DisplayCIAShowSettingsC::DoShowControl};
    for (int k = 0; k < SUB_PAGES; ++k)
        connect(m_subPageButtons.at(std::size_t(k)), &SoftSelectButtonC::pressed, this, pageSlots.at(std::size_t(k)));
    // The entries follow the row order of SHOW_VALUE_ROWS, not the caption numbers: the last two
    // rows have captions 63 and 62, receive before transmit. Swapping entries here would make a
    // button send another value's keys.
    static constexpr std::array<Slot, VALUES> valueSlots = {
        &DisplayCIAShowSettingsC::DoNumOfChans,        &DisplayCIAShowSettingsC::DoAutoMark,
        &DisplayCIAShowSettingsC::DoPartitionedControl, &DisplayCIAShowSettingsC::DoDimDoubOff,
        &DisplayCIAShowSettingsC::DoSmpteTC,           &DisplayCIAShowSettingsC::DoMidiTC,
        &DisplayCIAShowSettingsC::DoMscAcnReceiveId,   &DisplayCIAShowSettingsC::DoMscAcnTransmitId,
        &DisplayCIAShowSettingsC::DoMscTransmitChan,   &DisplayCIAShowSettingsC::DoMscReceiveChan,
        &DisplayCIAShowSettingsC::DoMscReceiveEnabled, &DisplayCIAShowSettingsC::DoMscTransmitEnabled};
    for (int v = 0; v < VALUES; ++v)
        connect(m_valueButtons.at(std::size_t(v)), &CIASelectionControlC::pressed, this, valueSlots.at(std::size_t(v)));
}

// Unregisters from the notifier this observer is registered with, rather than asking the display
// services again, whose current notifier need not be the same one. Without a registration there is
// nothing to undo.
DisplayCIAShowSettingsC::~DisplayCIAShowSettingsC()
{
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

// Places all children, hidden ones included, so that showing a sub-page needs no further geometry.
// The sub-page buttons form a column at the left edge, button k starting k * TAB_HEIGHT below the
// top.
void DisplayCIAShowSettingsC::Layout()
{
    const QRect page = rect();
    for (int k = 0; k < SUB_PAGES; ++k)
        m_subPageButtons.at(std::size_t(k))->setGeometry(page.left(), page.top() + TAB_HEIGHT * k, TAB_WIDTH, TAB_HEIGHT);
    for (int v = 0; v < VALUES; ++v) {
        const SHOW_ValueRowC& row = SHOW_VALUE_ROWS.at(std::size_t(v));
        m_valueButtons.at(std::size_t(v))
            ->setGeometry(page.left() + row.x, page.top() + row.y, SHOW_VALUE_WIDTH, SHOW_VALUE_HEIGHT);
    }
    // The cue page takes everything right of the button column. Its width is held at 0 when the
    // page is narrower than that column.
    m_cueDefaults->setGeometry(page.left() + TAB_WIDTH, page.top(), std::max(0, page.width() - TAB_WIDTH),
                               page.height());
}

// Makes one sub-page current. A value button is visible only if its row names this page, so a page
// without rows hides them all, and the cue page appears for CUE alone.
void DisplayCIAShowSettingsC::ShowSubPage(int page)
{
    m_subPage = page;
    for (int k = 0; k < SUB_PAGES; ++k)
        m_subPageButtons.at(std::size_t(k))->SetSelected(k == page);
    Layout();
    for (int v = 0; v < VALUES; ++v)
        m_valueButtons.at(std::size_t(v))->setVisible(SHOW_VALUE_ROWS.at(std::size_t(v)).subPage == page);
    m_cueDefaults->setVisible(page == CUE);
    // The request only marks the settings as changed; the texts are renewed when DoRefresh next
    // runs.
    RequestRefresh();
    update();
}

void DisplayCIAShowSettingsC::DoFader()
{
    // The sub-page stays as it is.
    IWorkspaceManagerC& workspace = DisplayServicesC::Workspace();
    // The modal mode must surround the dialog, so the callback is expected to return only once the
    // dialog has closed. With no callback the mode is simply switched on and off again.
    workspace.SetModalMode(true, true, SHOW_NO_FOCUS_WIDGET);
    if (m_runFaderDialog)
        m_runFaderDialog();
    workspace.SetModalMode(false, false, SHOW_NO_FOCUS_WIDGET);
}

// Starts the console command for one value. Value 0 queues the reset and key 499 with no Enter,
// while value 1 queues the reset, then 500 and Enter together. The button's text stays as it is
// until a refresh reads the changed setting.
void DisplayCIAShowSettingsC::PressValue(int value)
{
    const SHOW_ValueRowC& row = SHOW_VALUE_ROWS.at(std::size_t(value));
    IDisplayContextC& context = DisplayServicesC::Context();
    context.QueueResetCommand();
    CommandItemListC items;
    items.AddKey(row.key, true, 0);
    if (row.secondKey != SHOW_NO_KEY)
        items.AddKey(row.secondKey, false, 0);
    context.QueueCommands(items, COMMAND_KIND);
}

void DisplayCIAShowSettingsC::RequestRefresh()
{
    // Adds the kind only if it is not pending yet, so several requests before a refresh cause one
    // pass over the settings, not several.
    if (std::find(m_changedKinds.begin(), m_changedKinds.end(), KIND_SETTINGS) == m_changedKinds.end())
        m_changedKinds.push_back(KIND_SETTINGS);
}

// DoRefresh does nothing while the page is hidden, so a page shown again asks for the settings
// here to catch up.
void DisplayCIAShowSettingsC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    RequestRefresh();
}

void DisplayCIAShowSettingsC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    Layout();
}

// Returns the texts in the order of SHOW_VALUE_ROWS; entry 6, for example, is the list of receive
// ids and belongs to the row with key 679. It reads the live settings, so the caller must hold the
// context lock, as DoRefresh does.
std::array<QString, DisplayCIAShowSettingsC::VALUES> DisplayCIAShowSettingsC::ValueTexts(
    const SystemSettingsC& settings)
{
    // The receive ids are a selection that can hold several numbers, so they are formatted as a
    // list. The buffer starts zeroed, and sizeof gives its full size because ids is an array here,
    // not a pointer.
    char ids[NUMBER_LIST_SIZE] = {};
    FormatNumberList(&settings.GetMscReceiveIds(), ids, sizeof ids);
    return {QString::number(settings.GetNumberOfChannels()),
            SHOW_EnabledText(settings.GetAutoMark()),
            SHOW_EnabledText(settings.GetPartitionedControl()),
            QString::number(settings.GetDimmerDoublingOffset()),
            SHOW_EnabledText(settings.GetSmpteTimeCode()),
            SHOW_EnabledText(settings.GetMidiTimeCode()),
            QString::fromLatin1(ids),
            QString::number(settings.GetMscTransmitId()),
            QString::number(settings.GetMscTransmitChannel()),
            QString::number(settings.GetMscReceiveChannel()),
            SHOW_EnabledText(settings.GetMscReceiveEnabled()),
            SHOW_EnabledText(settings.GetMscTransmitEnabled())};
}

void DisplayCIAShowSettingsC::DoRefresh()
{
    if (!isVisible())
        return;
    IDisplayContextC& context = DisplayServicesC::Context();
    // Kinds other than the settings are skipped, since no text on this page comes from them.
    for (int kind : m_changedKinds) {
        if (kind != KIND_SETTINGS)
            continue;
        // Declared outside the lock's block so that the finished strings outlive it. The buttons
        // are then updated without the context lock held.
        std::array<QString, VALUES> texts;
        {
            ScopedTrackedLockC lock(context.Lock(), "DisplayCIAShowSettingsC DoRefresh");
            IShowDataC* show = context.Show();
            const SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
            // With no show or no settings object the buttons keep their previous texts.
            if (settings == nullptr)
                return;
            texts = ValueTexts(*settings);
        }
        // All values are set, including those of hidden sub-pages, so their buttons are current
        // when they appear.
        for (int v = 0; v < VALUES; ++v)
            m_valueButtons.at(std::size_t(v))->SetText(texts.at(std::size_t(v)));
    }
}

void DisplayCIAShowSettingsC::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    // The buffer is only as large as the exposed area. The translation below lets the drawing use
    // page coordinates: with an area starting at (100, 20), the title band's corner (80, 30) falls
    // on (-20, 10) in the buffer.
    QPixmap buffer(area.size());
    buffer.fill(Qt::black);
    {
        QPainter painter(&buffer);
        painter.translate(-area.topLeft());
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(m_titleFont);
        painter.setPen(SHOW_TITLE_COLOUR);
        // A QRect made from two points includes both, so the band covers rows 30 to 49, which is
        // 20 pixels. TextDontClip lets taller glyphs run past it instead of being cut.
        const QRect band(QPoint(rect().left() + SHOW_TITLE_LEFT, SHOW_TITLE_TOP), QPoint(rect().right(), SHOW_TITLE_BOTTOM));
        painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         GetText(SHOW_SETUP_TEXTS, SHOW_FIRST_SUB_PAGE_TEXT));
    }
    // The inner block has ended the buffer's painter by now, so the title is complete before the
    // buffer is copied back to the area's own corner.
    QPainter screen(this);
    screen.drawPixmap(area.topLeft(), buffer);
}
