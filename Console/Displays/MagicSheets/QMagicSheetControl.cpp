/*
 * Shows a magic sheet through an off-screen image that paintEvent copies to the widget.
 * RefreshElement gathers the live state of each channel item into a record under the context lock,
 * then draws after releasing it: either the whole image through Redraw, or just the symbols whose
 * record changed. Records and the sheet's channel items are paired by index, so both must be
 * walked in the same order. Mouse presses either edit the sheet and redraw it at once, or queue a
 * selection command for the channel that was hit.
 */
#include "Console/Displays/MagicSheets/QMagicSheetControl.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/MagicSheetBoxC.h"
#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetChannelC.h"
#include "Console/Core/MagicSheetLabelC.h"
#include "Console/Core/MagicSheetLineC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Core/MagicSheetTexts.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Displays/MagicSheets/MagicSheetLiveRecordC.h"
#include "Console/Displays/MagicSheets/MagicSheetLiveRows.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {
const QColor GRID_LINE(81, 81, 132);
const QColor AXIS_LINE(128, 128, 255);
const QColor NUMBER_SELECTED(205, 195, 210);
const QColor NUMBER_ACTIVE(199, 139, 7);
constexpr int GRID_DIVIDER = 60;

// A null list holds no channel, so callers need not test the lists they get from the context.
bool Holds(const ChannelLevelListC* list, int channel)
{
    return list != nullptr && list->FindChannel(channel) != nullptr;
}
} // namespace

QMagicSheetControl::QMagicSheetControl(QWidget* parent, MagicSheetListC* list)
    : DisplayC(parent), m_list(list),
      m_painter(m_skins, [this](int channel) { return IntensityOnly(channel); })
{
}

QMagicSheetControl::~QMagicSheetControl() = default;

void QMagicSheetControl::SetSheet(IMagicSheetListC::SheetC sheet)
{
    const auto* wanted = static_cast<const MagicSheetC*>(sheet);
    SetSheet(m_list != nullptr ? m_list->FindSheet(wanted) : nullptr);
}

IMagicSheetListC::SheetC QMagicSheetControl::GetSheet() const { return m_sheet; }

void QMagicSheetControl::SetSheet(MagicSheetC* sheet)
{
    // Setting the same sheet again costs no redraw. The old records stay until the next refresh
    // rewrites them.
    if (sheet != m_sheet)
        m_fullRedraw = true;
    m_sheet = sheet;
}

void QMagicSheetControl::SetRefreshPending(bool pending)
{
    // False does not cancel a pending redraw; only a completed refresh clears the flag.
    if (pending)
        m_fullRedraw = true;
}

QPoint QMagicSheetControl::Centre() const
{
    const QRect area = rect();
    // The right edge is inclusive, so a width of 600 gives (0 + 599) / 2 = 299.
    return {(area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2};
}

bool QMagicSheetControl::IntensityOnly(int channel) const
{
    IDisplayContextC& context = DisplayServicesC::Context();
    // The painter calls this while it draws channels in edit mode, so the lock is taken here for
    // each symbol.
    ScopedTrackedLockC lock(context.Lock(), "QMagicSheetControl IntensityOnly");
    return context.IsConventional(channel);
}

void QMagicSheetControl::Redraw()
{
    if (m_image.isNull())
        return;
    m_repainted = 0;
    m_image.fill(Qt::black);
    QPainter painter(&m_image);
    const int w = width();
    const int h = height();
    const QPoint centre = Centre();
    const int lines = std::min(w, h) / GRID_DIVIDER;
    painter.setPen(QPen(GRID_LINE, 1.0));
    for (int k = 1; k <= lines; ++k) {
        painter.drawLine(0, centre.y() - GRID_STEP * k, w - 1, centre.y() - GRID_STEP * k);
        painter.drawLine(0, centre.y() + GRID_STEP * k, w - 1, centre.y() + GRID_STEP * k);
        painter.drawLine(centre.x() - GRID_STEP * k, 0, centre.x() - GRID_STEP * k, h - 1);
        painter.drawLine(centre.x() + GRID_STEP * k, 0, centre.x() + GRID_STEP * k, h - 1);
    }
    painter.setPen(QPen(AXIS_LINE, 1.0));
    painter.drawLine(0, centre.y(), w - 1, centre.y());
    painter.drawLine(centre.x(), 0, centre.x(), h - 1);
    if (m_sheet != nullptr) {
        // The sheet comes after the grid so that its items cover the lines.
        m_painter.DrawSheet(painter, *m_sheet, centre, m_editMode);
        if (!m_editMode) {
            const auto& channels = m_sheet->Channels();
            // A symbol whose record the next refresh makes is left out.
            const std::size_t drawn = std::min(channels.size(), m_records.size());
            for (std::size_t index = 0; index < drawn; ++index)
                m_painter.DrawLive(painter, *channels[index], centre, *m_records[index]);
        }
    }
    painter.end();
    update();
}

void QMagicSheetControl::RefreshElement()
{
    if (m_image.isNull() || m_sheet == nullptr)
        return;
    m_repainted = 0;
    const std::size_t count = m_sheet->Channels().size();
    // Only a different count makes new records. A sheet with as many channels reuses them, and
    // each is compared and overwritten below.
    if (m_records.size() != count) {
        m_records.clear();
        for (std::size_t index = 0; index < count; ++index)
            m_records.push_back(std::make_unique<MagicSheetLiveRecordC>());
    }
    IDisplayContextC& context = DisplayServicesC::Context();
    const int mode = DisplayServicesC::Workspace().GetChannelDisplayMode();
    std::vector<bool> changed(count, false);
    {
        ScopedTrackedLockC lock(context.Lock(), "QMagicSheetControl RefreshElement");
        // The target is followed only while the context is of the displayed kind; otherwise the
        // last one taken stays in use.
        if (context.ContextKind() == mode)
            m_target = context.CurrentTarget();
        IShowDataC* show = context.Show();
        // The blind cue is looked up, never made.
        ChannelLevelListC cueLevels(MagicSheetLiveRecordC::OWN_LEVEL_KIND);
        bool haveCueLevels = false;
        const ChannelLevelListC* targetList = nullptr;
        if (show != nullptr && mode == MODE_BLIND_CUE) {
            // The levels are computed only for a cue that exists; without one, every symbol gets
            // empty rows.
            haveCueLevels = show->FindCue(m_target, false) != nullptr && show->ComputeCueLevels(m_target, cueLevels);
        } else if (show != nullptr && mode != MODE_LIVE && mode > 0) {
            targetList = show->GetTargetChannelList(mode, m_target, false, true);
        }
        const ChannelLevelListC* lastSelection = context.LastSelection();
        const ChannelLevelListC* selection = context.Selection();
        const ChannelLevelListC* active = context.Highlight();
        const ChannelLevelListC* park = context.RuntimeList(IDisplayContextC::CHANGE_KIND_PARK);
        const ChannelLevelListC* scaledPark = context.RuntimeList(IDisplayContextC::CHANGE_KIND_SCALED_PARK);
        MagicSheetRowOptionsC options;
        options.referenceView = m_referenceView;
        options.timingView = m_timingView;
        options.mode = mode;
        options.target = m_target;

        std::size_t index = 0;
        // The walk must match the order of Channels(), because the drawing code pairs items and
        // records by index. The count guards the record vector.
        for (MagicSheetChannelC* item = m_sheet->FirstChannel(); item != nullptr && index < count;
             item = m_sheet->NextChannel(), ++index) {
            MagicSheetLiveRecordC& record = *m_records[index];
            const int channel = item->Channel();
            bool held = false;
            if (mode == MODE_LIVE) {
                // The live levels are copied into the record, and a channel without live state
                // gets null.
                record.levels = context.LiveState(channel, record.ownCopy) ? &record.ownCopy : nullptr;
                held = Holds(park, channel) || Holds(scaledPark, channel);
            } else if (mode == MODE_BLIND_CUE) {
                const ChannelLevelC* tracked = haveCueLevels ? cueLevels.FindChannel(channel) : nullptr;
                if (tracked != nullptr)
                    record.ownCopy.CopyFrom(*tracked);
                record.levels = tracked != nullptr ? &record.ownCopy : nullptr;
            } else {
                // This points into the show's own list and not to a copy, so it is read only
                // further down in this locked block. Drawing uses the finished rows instead.
                record.levels = targetList != nullptr ? targetList->FindChannel(channel) : nullptr;
            }
            bool recordChanged = false;
            auto setFlag = [&recordChanged](bool& flag, bool value) {
                if (flag != value) {
                    flag = value;
                    recordChanged = true;
                }
            };
            // The other image may be taller: what the old one covered is
            // drawn again whole.
            if (record.intensityOnly != context.IsConventional(channel))
                m_fullRedraw = true;
            // This must follow the test above, which needs the old value.
            setFlag(record.intensityOnly, context.IsConventional(channel));
            setFlag(record.inLastSelection, Holds(lastSelection, channel));
            setFlag(record.inSelection, Holds(selection, channel));
            // The first match wins: parked in live mode, then selected, then active, else black. A
            // parked channel that is also selected therefore shows white in live mode.
            QColor number(Qt::black);
            if (mode == MODE_LIVE && held)
                number = Qt::white;
            else if (record.inSelection)
                number = NUMBER_SELECTED;
            else if (Holds(active, channel))
                number = NUMBER_ACTIVE;
            if (number != record.numberColour) {
                record.numberColour = number;
                recordChanged = true;
            }
            // Without levels the rows stay at their defaults, which clears what the symbol showed
            // before.
            MagicSheetRowsC rows;
            if (record.levels != nullptr)
                rows = MakeMagicSheetRows(show, *record.levels, options);
            if (rows.rows != record.rows) {
                record.rows = rows.rows;
                recordChanged = true;
            }
            setFlag(record.lowerMark, rows.lowerMark);
            changed[index] = recordChanged;
        }
    }
    // By now the lock is released and all records are current, so the full redraw shows the new
    // state. It also makes the single repaints below needless.
    if (m_fullRedraw) {
        Redraw();
        m_fullRedraw = false;
        return;
    }
    QPainter painter(&m_image);
    const QPoint centre = Centre();
    const auto& channels = m_sheet->Channels();
    for (std::size_t index = 0; index < count; ++index) {
        if (!changed[index])
            continue;
        // The symbol is drawn over its old picture without restoring the background. That works
        // because a change of image has already forced a full redraw.
        const QRect area = m_painter.DrawLive(painter, *channels[index], centre, *m_records[index]);
        ++m_repainted;
        update(area);
    }
}

void QMagicSheetControl::paintEvent(QPaintEvent* event)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    // Only the exposed part is copied, at the same place in the image and the widget.
    painter.drawImage(event->rect(), m_image, event->rect());
}

void QMagicSheetControl::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    if (m_image.isNull() || m_image.size() != size()) {
        // An empty widget size gives a null image, and the drawing methods return early until a
        // later resize.
        m_image = QImage(size(), QImage::Format_RGB32);
        m_image.fill(Qt::black);
    }
    // Edit mode needs no live data. In view mode the refresh updates the records first and then
    // redraws everything because of the flag.
    if (m_editMode) {
        Redraw();
    } else {
        m_fullRedraw = true;
        RefreshElement();
    }
}

void QMagicSheetControl::mousePressEvent(QMouseEvent* event)
{
    DisplayC::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || m_sheet == nullptr)
        return;
    // Items are placed from the centre: with the centre at (299, 199), a click at (329, 189)
    // becomes (30, -10).
    const QPoint at = event->position().toPoint() - Centre();
    if (m_editMode)
        PressInEditMode(event->position().toPoint());
    else
        PressInViewMode(at);
}

void QMagicSheetControl::PressInEditMode(QPoint position)
{
    // Kept in widget coordinates, since a drag needs only the difference between two positions.
    m_lastPoint = position;
    const QPoint at = position - Centre();
    std::unique_ptr<MagicSheetItemC> item;
    bool channel = false;
    switch (m_tool) {
    case TOOL_SELECT:
        m_sheet->SetSelected(m_sheet->HitTest(at.x(), at.y(), true));
        break;
    case TOOL_LINE:
        item = std::make_unique<MagicSheetLineC>(at);
        break;
    case TOOL_BOX:
        item = std::make_unique<MagicSheetBoxC>(at);
        break;
    case TOOL_LABEL:
        item = std::make_unique<MagicSheetLabelC>(at, m_list != nullptr ? m_list->TextMetrics() : nullptr);
        break;
    // TOOL_CHANNEL and any unknown tool number end here. The new symbol starts with channel 0,
    // which a click in view mode ignores; if the style is not found, nothing is placed.
    default: {
        // The style by its literal name, whatever the catalogue's language.
        const MagicSheetSymbolC* symbol =
            m_list != nullptr ? m_list->FindSymbol(MagicSheetTexts::DEFAULT_SYMBOL) : nullptr;
        if (symbol != nullptr) {
            item = std::make_unique<MagicSheetChannelC>(at, 0, symbol);
            channel = true;
        }
        break;
    }
    }
    // The sheet takes over the item, and the flag tells it whether this is a channel symbol.
    if (item != nullptr)
        m_sheet->AddItem(std::move(item), channel);
    Redraw();
    Q_EMIT propertyChanged();
}

void QMagicSheetControl::PressInViewMode(QPoint at)
{
    MagicSheetItemC* hit = m_sheet->HitTest(at.x(), at.y(), false);
    // Read after the hit test, as the index of the symbol that was hit; it also picks that
    // symbol's record below.
    const int index = m_sheet->ChannelCursor();
    if (hit == nullptr || index < 0)
        return;
    const int channel = static_cast<MagicSheetChannelC*>(hit)->Channel();
    // Rejects symbols without a number and channels beyond the show's range before any command is
    // queued.
    if (channel < 1 || channel > DisplayServicesC::Show().ChannelCount())
        return;
    // The state is that of the last refresh. A symbol without a record counts as not selected, so
    // the click adds it.
    const bool selected = static_cast<std::size_t>(index) < m_records.size() &&
                          m_records[static_cast<std::size_t>(index)]->inSelection;
    CommandItemListC items;
    // For channel 12 the queue gets plus, 12, Enter when it is not selected, and minus, 12, Enter
    // when it is.
    items.AddKey(selected ? KEY_MINUS : KEY_PLUS, false, 0);
    items.AddNumber(channel, false, 0);
    items.AddKey(KEY_ENTER, false, 0);
    DisplayServicesC::Context().QueueCommands(items, INPUT_KIND_MAGIC_SHEET);
    RefreshElement();
}

void QMagicSheetControl::mouseMoveEvent(QMouseEvent* event)
{
    DisplayC::mouseMoveEvent(event);
    const QPoint position = event->position().toPoint();
    // Moves outside the widget leave m_lastPoint alone, so on return the item jumps by the whole
    // distance and stays under the pointer.
    if (!(event->buttons() & Qt::LeftButton) || !rect().contains(position) || !m_editMode || m_sheet == nullptr)
        return;
    if (MagicSheetItemC* selected = m_sheet->Selected(); selected != nullptr) {
        // A move from (100, 80) to (104, 77) shifts the item by (4, -3).
        const QPoint delta = position - m_lastPoint;
        selected->MoveBy(delta.x(), delta.y());
        Redraw();
    }
    // Set after the move, so that the next event measures from here and no distance is counted
    // twice.
    m_lastPoint = position;
    Q_EMIT propertyChanged();
}
