/*
 * Shows the wing's current page as a row of strips plus one strip for the AB playback, and
 * refreshes them as the source changes. The constructor queues a page kind; DoRefresh passes it to
 * Dispatch, and LoadPage copies the page's kinds and targets into m_FaderKinds and m_FaderTargets.
 * The value updates then use those arrays to choose the strips they fill. m_CurrentPage remembers
 * the page last loaded, which lets a page notice for the same page be ignored.
 */
#include "Console/Displays/Faders/DisplaySliderStatusC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Faders/DisplaySliderModuleC.h"
#include "Console/Displays/Faders/FaderStripsC.h"
#include "Console/Displays/Faders/FaderTargetC.h"
#include "Controls/SliderStatusControlC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Same pitch, gap and title column as the fader module, so the columns of both line up. The AB
// strip takes the space to the right of the title: 874 + 152 = 1026.
constexpr int kRowFaderPitch = 76;
constexpr int kRowGroupGap = 10;
constexpr int kRowABLeft = 874;
constexpr int kRowABWidth = 152;
constexpr int kRowTitleLeft = 771;
constexpr int kRowTitleWidth = 103;
constexpr int kRowTitlePointSize = 13;
const QColor kRowPanel(15, 25, 35);

} // namespace

// A null source is replaced by a default IFaderSourceC, so m_Source can be used without checks.
// The strips start cleared and unbound, and wait for the first refresh to get their content.
DisplaySliderStatusC::DisplaySliderStatusC(QWidget* parent, std::shared_ptr<const IFaderSourceC> source)
    : DisplayC(parent), DataObserverC(1), m_Source(source ? std::move(source) : std::make_shared<IFaderSourceC>()),
      m_TitleFont(QStringLiteral("Arial"), kRowTitlePointSize, QFont::Bold)
{
    for (int i = 0; i < FADERS; ++i) {
        // Fader 4 starts at 305, fader 5 at 380 + 1 + 10 = 391.
        const int x = kRowFaderPitch * i + 1 + (i >= 5 ? kRowGroupGap : 0);
        auto* strip = new SliderStatusControlC(this);
        strip->setGeometry(x, 0, kRowFaderPitch, HEIGHT);
        strip->show();
        FaderStripsC::Clear(*strip);
        // The latches as they stand, not a pattern of their own.
        strip->SetFlag2(m_Source->KeyLatch(i));
        m_StatusControls.at(static_cast<std::size_t>(i)) = strip;
        m_FaderKinds.at(static_cast<std::size_t>(i)) = FaderTargetC::KIND_NONE;
    }
    m_ABControl = new SliderStatusControlC(this);
    m_ABControl->setGeometry(kRowABLeft, 0, kRowABWidth, HEIGHT);
    m_ABControl->show();
    m_ABControl->m_compact = true;
    FaderStripsC::Clear(*m_ABControl);
    m_ABControl->SetTextAndColor5(QString(), FaderStripsC::kWhite);
    m_ABControl->SetTitleAndColor(QString(), FaderStripsC::kWhite);
    m_ABControl->SetFlag2(m_Source->KeyLatch(IFaderSourceC::LATCH_AB));
    // Queued so that the first refresh loads the page. It passes the comparison in Dispatch
    // because m_CurrentPage starts at -1, which differs from any real page index.
    m_changedKinds.push_back(DisplaySliderModuleC::KIND_PAGE);
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        for (int kind : {DisplaySliderModuleC::KIND_PAGE, DisplaySliderModuleC::KIND_LATCH,
                         DisplaySliderModuleC::KIND_PLAYBACKS, DisplaySliderModuleC::KIND_SUBMASTERS,
                         DisplaySliderModuleC::KIND_GRANDMASTERS, DisplaySliderModuleC::KIND_RELOAD})
            notifier->Register(this, kind);
    }
}

DisplaySliderStatusC::~DisplaySliderStatusC()
{
    // Leaves the notifier it is registered with, which need not be the current service any more;
    // null means there is nothing to undo.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

void DisplaySliderStatusC::DoRefresh() { Dispatch(m_changedKinds); }

// A load already runs the value updates, so playback, submaster and grand master kinds that follow
// it in the pass are skipped. Latches are read regardless, since LoadPage leaves them alone.
void DisplaySliderStatusC::Dispatch(const std::vector<int>& kinds)
{
    bool reloaded = false;
    for (int kind : kinds) {
        switch (kind) {
        case DisplaySliderModuleC::KIND_PAGE:
            // When the page is unchanged nothing is loaded and reloaded stays false, so a playback
            // kind later in the same pass still gets its update.
            if (m_Source->CurrentPage() != m_CurrentPage) {
                LoadPage();
                reloaded = true;
            }
            break;
        case DisplaySliderModuleC::KIND_RELOAD:
            LoadPage();
            reloaded = true;
            break;
        case DisplaySliderModuleC::KIND_LATCH:
            UpdateLatchInfo();
            break;
        case DisplaySliderModuleC::KIND_PLAYBACKS:
            if (!reloaded)
                UpdatePBInfo();
            break;
        case DisplaySliderModuleC::KIND_SUBMASTERS:
            if (!reloaded)
                UpdateSubInfo();
            break;
        case DisplaySliderModuleC::KIND_GRANDMASTERS:
            if (!reloaded)
                UpdateGMInfo();
            break;
        default:
            break;
        }
    }
}

// Takes the page from the source first, because the entries and the painted title both depend on
// it. Unlike the fader module it does not check the target against the source: a playback entry
// without a record keeps its kind and goes to FillPlayback.
void DisplaySliderStatusC::LoadPage()
{
    m_CurrentPage = m_Source->CurrentPage();
    for (int i = 0; i < FADERS; ++i) {
        const FaderTargetC target = FaderTargetC::FromEntry(m_Source->Entry(m_CurrentPage, i));
        const auto index = static_cast<std::size_t>(i);
        m_FaderKinds.at(index) = target.kind;
        m_FaderTargets.at(index) = target.target;
        // The updates below match on the other kinds and would leave the previous page's text in
        // an unbound strip.
        if (target.kind == FaderTargetC::KIND_NONE)
            FaderStripsC::FillInert(*m_StatusControls.at(index));
    }
    UpdatePBInfo();
    UpdateSubInfo();
    UpdateGMInfo();
    update();
}

void DisplaySliderStatusC::UpdatePBInfo()
{
    ScopedTrackedLockC guard(m_Source->Lock(), "DisplaySliderStatusC UpdatePBInfo");
    for (int i = 0; i < FADERS; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (m_FaderKinds.at(index) == FaderTargetC::KIND_PLAYBACK)
            FaderStripsC::FillPlayback(*m_StatusControls.at(index), *m_Source, m_FaderTargets.at(index),
                                       FaderStripsC::RateTextE::Short);
    }
    // The AB strip is bound to no page entry, so it is filled on every run, inside the same lock
    // as the playback strips.
    FaderStripsC::FillAB(*m_ABControl, *m_Source);
}

void DisplaySliderStatusC::UpdateSubInfo()
{
    for (int i = 0; i < FADERS; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (m_FaderKinds.at(index) == FaderTargetC::KIND_SUBMASTER)
            FaderStripsC::FillSubmaster(*m_StatusControls.at(index), *m_Source, m_FaderTargets.at(index), false);
    }
}

// Like UpdateSubInfo, it runs without the lock that UpdatePBInfo takes.
void DisplaySliderStatusC::UpdateGMInfo()
{
    for (int i = 0; i < FADERS; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (m_FaderKinds.at(index) == FaderTargetC::KIND_GRANDMASTER)
            FaderStripsC::FillGrandmaster(*m_StatusControls.at(index), *m_Source, m_FaderTargets.at(index));
    }
}

// The ten strips use their position as the latch index; the AB strip has an index of its own,
// LATCH_AB.
void DisplaySliderStatusC::UpdateLatchInfo()
{
    for (int i = 0; i < FADERS; ++i)
        m_StatusControls.at(static_cast<std::size_t>(i))->SetFlag2(m_Source->KeyLatch(i));
    m_ABControl->SetFlag2(m_Source->KeyLatch(IFaderSourceC::LATCH_AB));
}

// Paints the panel and the page title off screen, then copies the exposed area. The title is
// one-based, so page 0 reads as 1.
void DisplaySliderStatusC::paintEvent(QPaintEvent* event)
{
    QPixmap image(size());
    image.fill(kRowPanel);
    {
        // Scoped so that painting on the pixmap has ended before it is drawn to the widget.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setFont(m_TitleFont);
        painter.setPen(Qt::white);
        painter.drawText(QRect(kRowTitleLeft, 0, kRowTitleWidth, HEIGHT),
                         Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         FaderStripsC::Text(FaderStripsC::TEXT_PAGE).arg(m_CurrentPage + 1));
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), image, event->rect());
}
