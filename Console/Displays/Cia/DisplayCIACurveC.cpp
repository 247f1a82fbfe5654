/*
 * Lays a curve editor over the left of the page and paints the title and the tab strip into the
 * column beside it. Editing stays inside the editor control; the page gives it its size, passes it
 * button kinds and reports it as the editing item. A registered data change merely schedules a
 * repaint, and paintEvent then reads the current target and label through TitleText, so the title
 * holds no state that could go stale. A release on the tab strip is turned into a tab index and
 * handed to the source. A null source leaves out the strip and ignores the tabs.
 */
#include "Console/Displays/Cia/DisplayCIACurveC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Cia/IEffectPagesSourceC.h"
#include "Console/Displays/Cia/SoftKeyTabStrip.h"
#include "Controls/QCurveEditorControl.h"
#include "Controls/ControlFonts.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
// GetAppFont's codes: normal weight, Arial, normal stretch.
constexpr int kCurveWeightNormal = 1;
constexpr int kCurveFamilyArial = 0;
constexpr int kCurveStretchNormal = 1;
constexpr int kCurveSmallPoints = 10;
constexpr int kCurveTitlePoints = 14;
// On a page 1000 pixels wide the editor gets 543, columns 0 to 542, and the rest is the right-hand
// column.
constexpr int kCurvePanelGap = 457;
// The title's box: from (R - 440, 1) to (R - 17, 22).
constexpr int kCurveTitleLeft = 440;
constexpr int kCurveTitleRight = 17;
constexpr int kCurveTitleBottom = 22;
const QColor kCurveTitleColour(199, 139, 7);

// Copies the application font out of the pointer, or builds an Arial control font of the same size
// when the application has none to give.
QFont CurveFont(int points)
{
    const QFont* font = GetAppFont(points, kCurveWeightNormal, kCurveFamilyArial, kCurveStretchNormal);
    return font != nullptr ? *font : ControlFont(QStringLiteral("Arial"), points);
}
} // namespace

DisplayCIACurveC::DisplayCIACurveC(QWidget* parent, ICurveEditorDataC* curves, IControlCommandQueueC* commands,
                                   IEffectPagesSourceC* source, DataNotifierC* notifier)
    : DisplayC(parent)
    , DataObserverC(1)
    , m_Source(source)
    , m_TabPixmap(QStringLiteral(":/images/cia/cianotab.png"))
    , m_CurveEditor(new QCurveEditorControl(this, curves, commands))
{
    setFocusPolicy(Qt::NoFocus);
    LayoutControls();
    // A notifier passed in goes before the services' one. With neither, the page registers
    // nothing.
    DataNotifierC* registry = notifier != nullptr ? notifier : DisplayServicesC::Current().notifier;
    if (registry != nullptr) {
        for (int kind : kObservedKinds)
            registry->Register(this, kind);
    }
}

DisplayCIACurveC::~DisplayCIACurveC()
{
    if (DataNotifierC* registry = RegisteredWith())
        registry->Unregister(this);
    // Deleting the child here runs its destructor while this page's own members still exist; Qt
    // takes it off the parent's child list, so the base class does not delete it again.
    delete m_CurveEditor;
}

void DisplayCIACurveC::LayoutControls()
{
    // From (0, 0) to (R - 457, B), both corners included.
    m_CurveEditor->setGeometry(0, 0, std::max(0, width() - kCurvePanelGap), height());
    // The constructor gets here before any caller can, so m_ShownPanel already names the editor
    // when ForwardSlotSelection or GetCurveEditor compare against it.
    m_ShownPanel = m_CurveEditor;
    m_CurveEditor->show();
}

void DisplayCIACurveC::ForwardSlotSelection(int kind)
{
    if (m_ShownPanel == m_CurveEditor)
        m_CurveEditor->OnButton(kind);
}

QCurveEditorControl* DisplayCIACurveC::GetCurveEditor() const
{
    return m_ShownPanel == m_CurveEditor ? m_CurveEditor : nullptr;
}

QWidget* DisplayCIACurveC::GetEditingItem() const { return GetCurveEditor(); }

void DisplayCIACurveC::DoRefresh()
{
    // Nothing is read here; the repaint fetches the title. A hidden page skips this and relies on
    // showEvent to enter a kind again.
    if (isVisible())
        update();
}

QString DisplayCIACurveC::TitleText()
{
    // Without a source the target is a default TObjectId and the label empty, so the title is the
    // short form.
    const TObjectId target = m_Source != nullptr ? m_Source->CurrentTarget(TARGET_CURVE) : TObjectId();
    m_CurveLabel = m_Source != nullptr ? m_Source->CurveLabel(target.number) : QString();
    const QString identity = QString::fromStdString(target.Format(false, TARGET_CURVE));
    // The two-argument form inserts identity and label in one pass, so a label that itself
    // contains "%1" is shown as typed.
    return m_CurveLabel.isEmpty() ? QStringLiteral("Curve %1").arg(identity)
                                  : QStringLiteral("Curve %1: %2").arg(identity, m_CurveLabel);
}

void DisplayCIACurveC::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    if (area.isEmpty())
        return;
    QPixmap buffer(size());
    QPainter painter(&buffer);
    // Only the exposed area is filled, and only that area is copied at the end; the rest of the
    // pixmap stays undefined and must not be drawn from.
    painter.fillRect(area, Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::white);
    painter.setFont(CurveFont(kCurveSmallPoints));
    const QRect page = rect();
    if (m_Source != nullptr)
        SoftKeyTabStrip::Paint(painter, page, m_TabPixmap, *m_Source, QString());
    painter.setPen(kCurveTitleColour);
    painter.setFont(CurveFont(kCurveTitlePoints));
    // right() is the last column, so a width of 1000 gives 999 and the title box runs from x 559
    // to 982, clear of the editor.
    const int r = page.right();
    painter.drawText(QRect(QPoint(r - kCurveTitleLeft, 1), QPoint(r - kCurveTitleRight, kCurveTitleBottom)),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, TitleText());
    // The painter has to let go of the pixmap before the pixmap is drawn to the widget.
    painter.end();
    QPainter(this).drawPixmap(area, buffer, area);
}

void DisplayCIACurveC::mouseReleaseEvent(QMouseEvent* event)
{
    DisplayC::mouseReleaseEvent(event);
    // A negative index means the release was outside the tabs.
    const int tab = SoftKeyTabStrip::TabAt(rect(), event->position().toPoint());
    if (tab >= 0 && m_Source != nullptr)
        SoftKeyTabStrip::Press(*m_Source, tab);
}

void DisplayCIACurveC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    LayoutControls();
}

void DisplayCIACurveC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // One kind is enough to ask for a refresh, since DoRefresh does not look at which kinds are
    // listed; the search keeps it from being entered twice.
    if (std::find(m_changedKinds.begin(), m_changedKinds.end(), kObservedKinds.front()) == m_changedKinds.end())
        m_changedKinds.push_back(kObservedKinds.front());
}
