/*
 * Wraps the patch grid in a display with a painted label band and keeps grid, label and console in
 * step when the view changes. m_AddressView selects the label's wording, while the grid itself
 * holds the flexi mode, view mode and row order. In the two patch contexts a switch between
 * channel and address rows is queued as console commands; elsewhere the grid is changed at once.
 * Data changes arrive through DoRefresh, which touches the grid only while the display is visible,
 * and showEvent makes up for that with a full rebuild.
 */
#include "Console/Displays/Lists/DisplayPatchC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IPatchGridContextC.h"
#include "Console/Displays/Grids/PatchLookup.h"
#include "Controls/QTabControl.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/TextCatalogueC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

constexpr int kDpTexts = 23;
constexpr int kDpTitle = 2;
constexpr int kDpTitleSettings = 50;
constexpr int kDpTitleDatabase = 51;
// Label texts by row order: none, patched, selected.
constexpr std::array<int, 3> kDpChannelLabels = {0, 100, 101};
constexpr int kDpAddressLabel = 102;
const QColor kDpLabelColour(10, 130, 255);

// Data kinds the display observes; 18 and 3 recount the grid's rows.
constexpr std::array<int, 5> kDpKinds = {19, 36, 23, 18, 3};
constexpr int kDpKindPatch = 18;
constexpr int kDpKindCommandLine = 3;

// Console keys the display types.
constexpr int kDpKeyEnter = 38;
constexpr int kDpKeyThru = 29;
constexpr int kDpKeyPreview = 45;
constexpr int kDpKeyPatch = 433;
constexpr int kDpKeyAddress = 473;
// The display's own commands.
constexpr int kDpCommandSource = 6;

// Flexi modes.
constexpr int kDpFlexiAll = 0;
constexpr int kDpFlexiSelected = 4;
constexpr int kDpFlexiPatched = 6;
constexpr int kDpFlexiAddresses = 7;
constexpr int kDpCursorColumnLimit = 2;

IDisplayContextC& DpContext() { return DisplayServicesC::Context(); }

} // namespace

DisplayPatchC::DisplayPatchC(QWidget* parent)
    : DisplayC(parent)
    , DataObserverC(1)
    , m_Grid(this)
{
    m_Grid.m_Interactive = true;
    SetMargins(MarginsC(MARGIN, MARGIN, LABEL_BAND, MARGIN));
    // Without a notifier the display is simply not registered and gets no data refreshes.
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        for (int kind : kDpKinds)
            notifier->Register(this, kind);
    }
}

DisplayPatchC::~DisplayPatchC()
{
    // Uses the notifier this observer is registered with, not the current service, which could
    // differ by now.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

QString DisplayPatchC::GetTitle() const { return GetText(kDpTexts, kDpTitle); }

// Derives the label from the flexi mode: 6 and 7 count as patched, 4 as selected, anything else as
// none. With channel rows, mode 4 gives text 101; with address rows only the patched modes have a
// label, so mode 4 gives an empty string.
QString DisplayPatchC::GetLabel() const
{
    const int mode = m_Grid.m_FlexiMode;
    const int index = mode == kDpFlexiPatched || mode == kDpFlexiAddresses ? LABEL_PATCHED
                      : mode == kDpFlexiSelected                           ? LABEL_SELECTED
                                                                           : LABEL_NONE;
    if (m_AddressView)
        return index == LABEL_PATCHED ? GetText(kDpTexts, kDpAddressLabel) : QString();
    const int text = kDpChannelLabels[static_cast<std::size_t>(index)];
    return text != 0 ? GetText(kDpTexts, text) : QString();
}

// Renames the tab that holds this display, for example "3. " followed by the title of the grid's
// view. The climb ends at the nearest tab control, even if this display is not one of its pages.
void DisplayPatchC::Rebuild()
{
    const int view = m_Grid.m_ViewMode;
    const int title = view == GridPatchC::VIEW_SETTINGS   ? kDpTitleSettings
                      : view == GridPatchC::VIEW_DATABASE ? kDpTitleDatabase
                                                          : kDpTitle;
    const QString text = QString::number(m_Number) + QStringLiteral(". ") + GetText(kDpTexts, title);
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabControl*>(up)) {
            const int index = tabs->IndexOfPage(this);
            if (index >= 0)
                tabs->SetTabText(index, text);
            break;
        }
    }
}

// Steps 0, 6, 4 and back to 0 in the channel context, and between 0 and 7 otherwise. A mode
// outside the current cycle goes to 0.
void DisplayPatchC::NextFormat()
{
    const int mode = m_Grid.m_FlexiMode;
    if (DpContext().ContextKind() == GridPatchC::ORDER_CHANNEL)
        m_Grid.m_FlexiMode = mode == kDpFlexiAll ? kDpFlexiPatched : mode == kDpFlexiPatched ? kDpFlexiSelected : kDpFlexiAll;
    else
        m_Grid.m_FlexiMode = mode == kDpFlexiAll ? kDpFlexiAddresses : kDpFlexiAll;
    AfterFlexiChange();
}

void DisplayPatchC::SetFlexiMode(int mode)
{
    m_Grid.m_FlexiMode = mode;
    AfterFlexiChange();
}

// Shared tail of each flexi change. The channel list is fetched before the rows are counted and
// drawn; in cursor mode that fetch is skipped.
void DisplayPatchC::AfterFlexiChange()
{
    m_Grid.SetTopRow(0);
    m_Grid.m_FollowedTarget = -1;
    if (!m_Grid.IsCursorMode())
        m_Grid.FetchChannelList();
    m_Grid.CountRows();
    m_Grid.RefreshElement();
    update();
}

// Types the address view's command, then jumps to the first selected channel's first part. A part
// at 101 to 104 adds Address 101 Thru 104 Enter; a single address leaves out Thru. With no
// selection or no patch entry only the view command is queued.
void DisplayPatchC::QueueAddressView()
{
    IDisplayContextC& context = DpContext();
    context.QueueResetCommand();
    CommandItemListC items;
    items.AddKey(kDpKeyPreview, false, 0);
    items.AddKey(kDpKeyAddress, false, 0);
    items.AddKey(kDpKeyEnter, false, 0);
    const ChannelLevelListC* selection = context.Selection();
    const int channel = selection != nullptr ? selection->FirstChannelNumber() : -1;
    if (const PatchDefC* entry = channel >= 0 ? GetChannelPart(channel, 0) : nullptr) {
        items.AddKey(kDpKeyAddress, false, 0);
        items.AddNumber(static_cast<int>(entry->GetAddress()), false, 0);
        if (entry->GetEndAddress() != entry->GetAddress()) {
            items.AddKey(kDpKeyThru, false, 0);
            items.AddNumber(static_cast<int>(entry->GetEndAddress()), false, 0);
        }
        items.AddKey(kDpKeyEnter, false, 0);
    }
    context.QueueCommands(items, kDpCommandSource);
}

// Types the patch command, followed by the channel that holds the first address on the command
// line, if one is found. The address is read before the command line is reset, which would
// otherwise clear it first.
void DisplayPatchC::QueueChannelView()
{
    IDisplayContextC& context = DpContext();
    const std::vector<int> addresses = PatchGridContext().CommandLineAddresses();
    const int address = addresses.empty() ? -1 : addresses.front();
    int channel = -1;
    if (address > 0) {
        // An entry with start address 0 never matches. Both ends are inclusive: 101 to 104 holds
        // 104 but not 105.
        const auto holds = [address](const PatchDefC* entry) {
            return entry != nullptr && entry->GetAddress() != 0 && static_cast<std::uint32_t>(address) >= entry->GetAddress() &&
                   static_cast<std::uint32_t>(address) <= entry->GetEndAddress();
        };
        // A channel list, when there is one, decides alone: if none of its channels holds the
        // address, the whole patch is not searched. The break leaves only the part loop; the test
        // on channel ends the outer one.
        if (const ChannelLevelListC* list = m_Grid.FetchChannelList()) {
            for (const ChannelLevelC* record = list->FirstRecord(); record != nullptr && channel < 0;
                 record = record->Next()) {
                // Parts are numbered from 0, and the first missing part ends the loop.
                for (int part = 0; const PatchDefC* entry = GetChannelPart(record->GetChannel(), part); ++part) {
                    if (holds(entry)) {
                        channel = record->GetChannel();
                        break;
                    }
                }
            }
        } else if (IShowDataC* show = context.Show(); show != nullptr && show->GetPatch() != nullptr) {
            for (const auto& [start, entry] : show->GetPatch()->ByAddress()) {
                if (holds(entry)) {
                    channel = static_cast<int>(entry->GetChannel());
                    break;
                }
            }
        }
    }
    m_AddressView = false;
    context.QueueResetCommand();
    CommandItemListC items;
    items.AddKey(kDpKeyPreview, false, 0);
    items.AddKey(kDpKeyPatch, false, 0);
    items.AddKey(kDpKeyEnter, false, 0);
    if (channel >= 0) {
        items.AddNumber(channel, false, 0);
        items.AddKey(kDpKeyEnter, false, 0);
    }
    context.QueueCommands(items, kDpCommandSource);
}

// In a patch context this changes only the flag and flexi mode and queues the command, leaving the
// row order to the grid's later refresh. Elsewhere it sets the row order itself and recounts.
void DisplayPatchC::ToggleViewMode()
{
    m_Grid.m_FollowedTarget = -1;
    const int kind = DpContext().ContextKind();
    int& flexi = m_Grid.m_FlexiMode;
    if (kind == GridPatchC::ORDER_CHANNEL) {
        m_AddressView = true;
        // The address rows have one filtered mode, so 6 and 4 both become 7. The way back turns 7
        // into 6, so a display that started on selected channels returns on patched ones.
        if (flexi == kDpFlexiPatched || flexi == kDpFlexiSelected)
            flexi = kDpFlexiAddresses;
        QueueAddressView();
        update();
        return;
    }
    if (kind == GridPatchC::ORDER_ADDRESS) {
        if (flexi == kDpFlexiAddresses)
            flexi = kDpFlexiPatched;
        QueueChannelView();
        update();
        return;
    }
    m_AddressView = !m_AddressView;
    if (m_AddressView) {
        if (flexi == kDpFlexiPatched || flexi == kDpFlexiSelected)
            flexi = kDpFlexiAddresses;
        m_Grid.m_RowOrder = GridPatchC::ORDER_ADDRESS;
    } else {
        if (flexi == kDpFlexiAddresses)
            flexi = kDpFlexiPatched;
        m_Grid.m_RowOrder = GridPatchC::ORDER_CHANNEL;
    }
    m_Grid.SetTopRow(0);
    m_Grid.m_FollowedTarget = -1;
    m_Grid.CountRows();
    m_Grid.RefreshElement();
    update();
}

// Skips the toggle when the state already matches, since toggling can queue console commands.
void DisplayPatchC::SetAddressView(bool on)
{
    if (on != m_AddressView)
        ToggleViewMode();
}

void DisplayPatchC::SetAltView1(bool on)
{
    m_Grid.m_AddressFormat = on;
    m_Grid.RefreshElement();
}

// The rebuild must be requested before the refresh that carries it out. The top row is saved first
// and put back afterwards, so the new view opens at the same place.
void DisplayPatchC::SetViewMode(int mode)
{
    const int top = m_Grid.GetTopRow();
    m_Grid.m_ViewMode = mode;
    m_Grid.m_RebuildRequested = true;
    m_Grid.RefreshElement();
    m_Grid.SetTopRow(top);
    if (m_Grid.IsCursorMode()) {
        // Caps the cursor column at 2 for this view: column 5 becomes 2, column 1 stays.
        if (mode == GridPatchC::VIEW_PATCH)
            m_Grid.SetCurrentColumn(std::min(m_Grid.GetCurrentColumn(), kDpCursorColumnLimit));
        m_Grid.HandleKey(Qt::Key_Return);
        if (m_Grid.m_Interactive) {
            IDisplayContextC& context = DpContext();
            context.QueueResetCommand();
            // The named byte array keeps the UTF-8 text alive while AddText reads the pointer.
            const QByteArray text = m_Grid.GetViewText().toUtf8();
            CommandItemListC items;
            items.AddText(text.constData(), CommandItemC::KIND_TEXT, false, 0);
            context.QueueCommands(items, kDpCommandSource);
        }
    }
    m_Grid.RefreshElement();
}

// One matching kind is enough for a recount, so the loop stops there. Rows are counted before the
// grid is refreshed.
void DisplayPatchC::DoRefresh()
{
    for (int kind : ChangedKinds()) {
        if (kind == kDpKindPatch || kind == kDpKindCommandLine) {
            if (isVisible())
                m_Grid.CountRows();
            break;
        }
    }
    if (isVisible())
        m_Grid.RefreshElement();
}

void DisplayPatchC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    // With 5-pixel margins and the 25-pixel band, a 400 x 300 display gives the grid x 5 to 394
    // and y 25 to 294, that is 390 x 270.
    m_Grid.setGeometry(QRect(QPoint(m_Margins.m_left, m_Margins.m_top),
                             QPoint(width() - m_Margins.m_right - 1, height() - m_Margins.m_bottom - 1)));
}

void DisplayPatchC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // Changes that came in while the display was hidden were not applied to the grid, so it is
    // rebuilt on showing.
    m_Grid.m_RebuildRequested = true;
    m_Grid.RefreshElement();
}

void DisplayPatchC::paintEvent(QPaintEvent* event)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPixmap buffer(size());
    QPainter painter(&buffer);
    painter.fillRect(event->rect(), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kDpLabelColour);
    const QRect band(QPoint(m_Margins.m_left, 0), QPoint(width() - m_Margins.m_right - 1, LABEL_BAND - 1));
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, GetLabel());
    painter.end();
    QPainter screen(this);
    // Copies just the rectangle that was cleared above; the rest of the pixmap is uninitialised.
    screen.drawPixmap(event->rect(), buffer, event->rect());
}
