/*
 * Builds a ten-fader screen for one page and keeps it in step with the fader source. The
 * constructor creates the widgets in an inert state and queues a page load, which the first
 * DoRefresh hands to Dispatch. LoadPage decides what each fader is bound to and records it in
 * m_Kinds and m_Targets; the three value updates pick their faders from those arrays, so the
 * arrays have to be written first. The arrows relabel the page buttons through m_PageNumbers and
 * leave the shown page alone until SelectPage sets m_CurrentPage and reloads.
 */
#include "Console/Displays/Faders/DisplaySliderModuleC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Faders/FaderStripsC.h"
#include "Console/Displays/Faders/FaderTargetC.h"
#include "Controls/PlaybackControlC.h"
#include "Controls/SliderStatusControlC.h"
#include "Text/TextCatalogueC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Ids for the text lookups, not strings. The title goes through FaderStripsC::Text, the other four
// through GetText with FaderStripsC::TEXT_CATEGORY.
constexpr int kModuleTextTitle = 18;
constexpr int kModuleTextAssert = 14;
constexpr int kModuleTextBump = 15;
constexpr int kModuleTextLoad = 16;
constexpr int kModuleTextBlackout = 17;
// The columns join up, so a change to one width moves its neighbours: the last strip ends at 695 +
// 76 = 771, where the title starts; 771 + 103 = 874 starts the page buttons; 874 + 76 = 950 starts
// the arrows; and 950 + 76 = 1026 is WIDTH. Downwards, 36 + 328 = 364 is HEIGHT.
constexpr int kModuleFaderPitch = 76;
constexpr int kModuleGroupGap = 10;
constexpr int kModuleStripHeight = 36;
constexpr int kModuleControlWidth = 74;
constexpr int kModuleControlHeight = 328;
constexpr int kModuleButtonWidth = 76;
constexpr int kModuleButtonHeight = 70;
constexpr int kModulePageButtonX = 874;
constexpr int kModuleArrowX = 950;
constexpr int kModuleButtonTop = 6;
// Level with the fifth page button: 6 + 70 * 4 = 286.
constexpr int kModuleDownArrowY = 286;
constexpr int kModuleTitleLeft = 771;
constexpr int kModuleTitleWidth = 103;
constexpr int kModuleTitlePointSize = 13;
const char* const kModuleUpArrow = ":/images/misc/ss_uparrow.png";
const char* const kModuleDownArrow = ":/images/misc/ss_downarrow.png";

// Left edge of a fader column, with a gap splitting the ten into two groups of five: fader 4
// starts at 304, fader 5 at 380 + 10 = 390.
int FaderX(int fader) { return kModuleFaderPitch * fader + (fader >= 5 ? kModuleGroupGap : 0); }

void SetUpArrow(SoftSelectButtonC& arrow, const char* image)
{
    arrow.SetPixmap(QPixmap(QString::fromLatin1(image)), QRect(0, 0, kModuleButtonWidth, kModuleButtonHeight), false);
    arrow.SetIconShown(true);
    arrow.StoreTextsShown(false);
    arrow.SetSelectable(true);
}

} // namespace

// A null source is replaced by a default IFaderSourceC, so the rest of the class can dereference
// m_Source without a check. The widgets made with new are kept as plain pointers and are not
// deleted by this class, while the two arrows are members.
DisplaySliderModuleC::DisplaySliderModuleC(QWidget* parent, std::shared_ptr<const IFaderSourceC> source)
    : DisplayC(parent), DataObserverC(1), m_Source(source ? std::move(source) : std::make_shared<IFaderSourceC>()),
      m_PageUpButton(this), m_PageDownButton(this),
      m_TitleFont(QStringLiteral("Arial"), kModuleTitlePointSize, QFont::Bold)
{
    for (int i = 0; i < FADERS; ++i) {
        const int x = FaderX(i);
        auto* strip = new SliderStatusControlC(this);
        strip->setGeometry(x + 1, 0, kModuleFaderPitch, kModuleStripHeight);
        strip->show();
        FaderStripsC::Clear(*strip);
        m_StatusControls.at(static_cast<std::size_t>(i)) = strip;
        // The queue is handed over once, here. Binding the fader to another target later changes
        // m_mode and m_number but not the queue.
        auto* control = new PlaybackControlC(this, 0, m_Source->Queue());
        // Inert until the first pass loads the page.
        control->m_mode = MODE_NONE;
        control->setGeometry(x + 3, kModuleStripHeight, kModuleControlWidth, kModuleControlHeight);
        control->show();
        m_PlaybackControls.at(static_cast<std::size_t>(i)) = control;
        m_Kinds.at(static_cast<std::size_t>(i)) = FaderTargetC::KIND_NONE;
    }
    m_PageUpButton.setGeometry(kModuleArrowX, kModuleButtonTop, kModuleButtonWidth, kModuleButtonHeight);
    AddChild(&m_PageUpButton);
    m_PageUpButton.show();
    SetUpArrow(m_PageUpButton, kModuleUpArrow);
    m_PageDownButton.setGeometry(kModuleArrowX, kModuleDownArrowY, kModuleButtonWidth, kModuleButtonHeight);
    AddChild(&m_PageDownButton);
    // The labels start at page 1, so there is no lower group to page down to yet.
    m_PageDownButton.hide();
    SetUpArrow(m_PageDownButton, kModuleDownArrow);
    for (int k = 0; k < PAGE_BUTTONS; ++k) {
        auto* button = new SoftSelectButtonC(this);
        button->setGeometry(kModulePageButtonX, kModuleButtonTop + kModuleButtonHeight * k, kModuleButtonWidth, kModuleButtonHeight);
        AddChild(button);
        button->SetSelectable(true);
        button->SetText(FaderStripsC::Text(FaderStripsC::TEXT_PAGE).arg(k + 1));
        button->SetSelected(k == m_CurrentPage);
        m_PageButtons.at(static_cast<std::size_t>(k)) = button;
        // The lambda captures the button's position, not a page number. SelectPage looks the page
        // up in m_PageNumbers at the press, so the connection stays right after the buttons are
        // relabelled.
        connect(button, &SoftSelectButtonC::pressed, this, [this, k] { SelectPage(k); });
    }
    connect(&m_PageUpButton, &SoftSelectButtonC::pressed, this, &DisplaySliderModuleC::PageUp);
    connect(&m_PageDownButton, &SoftSelectButtonC::pressed, this, &DisplaySliderModuleC::PageDown);
    // The first pass loads the page, even when nothing changed.
    m_changedKinds.push_back(KIND_PAGE);
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        for (int kind : {KIND_PAGE, KIND_LATCH, KIND_PLAYBACKS, KIND_SUBMASTERS, KIND_GRANDMASTERS, KIND_RELOAD})
            notifier->Register(this, kind);
    }
}

DisplaySliderModuleC::~DisplaySliderModuleC()
{
    // Asks for the notifier this observer is registered with rather than the current service,
    // which may be null or a different one by now.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

QString DisplaySliderModuleC::GetTitle() const { return FaderStripsC::Text(kModuleTextTitle); }

void DisplaySliderModuleC::DoRefresh() { Dispatch(m_changedKinds); }

// LoadPage already runs the three value updates, so after a reload the playback, submaster and
// grand master kinds later in the same pass are skipped. With page, playbacks, latch the page
// loads, the playbacks are skipped and the latches are read. Kinds that come before the reload
// still run their own update.
void DisplaySliderModuleC::Dispatch(const std::vector<int>& kinds)
{
    bool reloaded = false;
    for (int kind : kinds) {
        switch (kind) {
        case KIND_PAGE:
        case KIND_RELOAD:
            LoadPage();
            reloaded = true;
            break;
        // Not subject to the reloaded flag, because LoadPage does not call UpdateLatchInfo.
        case KIND_LATCH:
            UpdateLatchInfo();
            break;
        case KIND_PLAYBACKS:
            if (!reloaded)
                UpdatePBInfo();
            break;
        case KIND_SUBMASTERS:
            if (!reloaded)
                UpdateSubInfo();
            break;
        case KIND_GRANDMASTERS:
            if (!reloaded)
                UpdateGMInfo();
            break;
        default:
            break;
        }
    }
}

// Binds a control to a mode and target and sets its button faces. Playbacks use pictures for Stop,
// Halt and Go; the other modes use texts, which stay empty where the mode gives the button no
// label. MODE_NONE matches neither text branch, so an inert fader ends up with blank buttons.
void DisplaySliderModuleC::SetUpControl(PlaybackControlC& control, int mode, int target)
{
    const bool playback = mode == PlaybackControlC::MODE_PLAYBACK;
    control.m_mode = mode;
    control.m_number = target;
    control.ShowLoadIcon(false);
    control.ShowLoadText(true);
    if (playback) {
        control.SetLoadText(GetText(FaderStripsC::TEXT_CATEGORY, kModuleTextLoad));
        // Starting pictures. UpdatePBInfo swaps the Stop and Halt ones according to the playback's
        // record.
        control.SetStopImage(PlaybackControlC::IMAGE_STOP);
        control.SetHaltImage(PlaybackControlC::IMAGE_HALT);
        control.SetGoImage(PlaybackControlC::IMAGE_GO);
        return;
    }
    QString load;
    QString go;
    if (mode == PlaybackControlC::MODE_SUBMASTER) {
        load = GetText(FaderStripsC::TEXT_CATEGORY, kModuleTextAssert);
        go = GetText(FaderStripsC::TEXT_CATEGORY, kModuleTextBump);
    } else if (mode == PlaybackControlC::MODE_GRANDMASTER) {
        go = GetText(FaderStripsC::TEXT_CATEGORY, kModuleTextBlackout);
    }
    control.SetLoadText(load);
    // Switches Stop, Halt and Go from picture to text through pairs of member function pointers,
    // so the three buttons get the same treatment.
    for (auto [showIcon, showText] :
         {std::pair{&PlaybackControlC::ShowStopIcon, &PlaybackControlC::ShowStopText},
          std::pair{&PlaybackControlC::ShowHaltIcon, &PlaybackControlC::ShowHaltText},
          std::pair{&PlaybackControlC::ShowGoIcon, &PlaybackControlC::ShowGoText}}) {
        (control.*showIcon)(false);
        (control.*showText)(true);
    }
    control.SetStopText(QString());
    control.SetHaltText(QString());
    control.SetGoText(go);
    control.m_slider.update();
}

// Rebinds the ten faders to m_CurrentPage. An entry counts as bound when the source has its
// target: a non-null record for a submaster or playback, a level of 0 or more for a grand master.
// Anything else keeps MODE_NONE. A target that appears in the source later is picked up by the
// next LoadPage, not by the value updates.
void DisplaySliderModuleC::LoadPage()
{
    for (int i = 0; i < FADERS; ++i) {
        const FaderTargetC target = FaderTargetC::FromEntry(m_Source->Entry(m_CurrentPage, i));
        int mode = MODE_NONE;
        if (target.kind == FaderTargetC::KIND_SUBMASTER && m_Source->Submaster(target.target) != nullptr)
            mode = PlaybackControlC::MODE_SUBMASTER;
        else if (target.kind == FaderTargetC::KIND_PLAYBACK && m_Source->Playback(target.target) != nullptr)
            mode = PlaybackControlC::MODE_PLAYBACK;
        else if (target.kind == FaderTargetC::KIND_GRANDMASTER && m_Source->GrandMaster(target.target) >= 0)
            mode = PlaybackControlC::MODE_GRANDMASTER;
        const auto index = static_cast<std::size_t>(i);
        // Stores the checked kind, not the entry's own: a playback entry without a record becomes
        // KIND_NONE, and UpdatePBInfo then passes over it. The target is stored either way but is
        // read only for a matching kind.
        m_Kinds.at(index) = mode == MODE_NONE ? FaderTargetC::KIND_NONE : target.kind;
        m_Targets.at(index) = target.target;
        SetUpControl(*m_PlaybackControls.at(index), mode, target.target);
        // None of the updates below touches an inert fader, so its strip and slider must be reset
        // here or they would keep the previous page's values.
        if (mode == MODE_NONE) {
            FaderStripsC::FillInert(*m_StatusControls.at(index));
            m_PlaybackControls.at(index)->m_slider.SetPosition(0);
        }
    }
    UpdatePBInfo();
    UpdateSubInfo();
    UpdateGMInfo();
    // The page number is painted by paintEvent, not by a child widget, so it needs a repaint of
    // its own.
    update();
}

// Refreshes the faders bound to playbacks. The record is a pointer into the source's data, so the
// lock is held while it is fetched and read.
void DisplaySliderModuleC::UpdatePBInfo()
{
    ScopedTrackedLockC guard(m_Source->Lock(), "DisplaySliderModuleC UpdatePBInfo");
    for (int i = 0; i < FADERS; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (m_Kinds.at(index) != FaderTargetC::KIND_PLAYBACK)
            continue;
        const int playback = m_Targets.at(index);
        const PlaybackCacheC::RecordC* record = m_Source->Playback(playback);
        // The strip is filled before the null check, so it is still refreshed when the record has
        // gone; the slider and pictures then keep their last state.
        FaderStripsC::FillPlayback(*m_StatusControls.at(index), *m_Source, playback, FaderStripsC::RateTextE::Short);
        if (record == nullptr)
            continue;
        PlaybackControlC& control = *m_PlaybackControls.at(index);
        control.m_slider.SetPosition(record->m_levelPercent);
        control.SetStopImage(record->m_stopIsBack ? PlaybackControlC::IMAGE_BACK : PlaybackControlC::IMAGE_STOP);
        control.SetHaltImage(record->m_haltIsResume ? PlaybackControlC::IMAGE_RESUME : PlaybackControlC::IMAGE_HALT);
    }
}

// Same pattern for submasters: the strip is filled in any case, the slider moves only when there
// is a record.
void DisplaySliderModuleC::UpdateSubInfo()
{
    for (int i = 0; i < FADERS; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (m_Kinds.at(index) != FaderTargetC::KIND_SUBMASTER)
            continue;
        const int submaster = m_Targets.at(index);
        FaderStripsC::FillSubmaster(*m_StatusControls.at(index), *m_Source, submaster, false);
        if (const SubmasterCacheC::RecordC* record = m_Source->Submaster(submaster))
            m_PlaybackControls.at(index)->m_slider.SetPosition(record->m_levelPercent);
    }
}

void DisplaySliderModuleC::UpdateGMInfo()
{
    for (int i = 0; i < FADERS; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (m_Kinds.at(index) != FaderTargetC::KIND_GRANDMASTER)
            continue;
        const int grandmaster = m_Targets.at(index);
        FaderStripsC::FillGrandmaster(*m_StatusControls.at(index), *m_Source, grandmaster);
        const int level = m_Source->GrandMaster(grandmaster);
        // A negative level means the source has no such grand master, the same test as in
        // LoadPage, so the slider is left where it is.
        if (level >= 0)
            m_PlaybackControls.at(index)->m_slider.SetPosition(level);
    }
}

// Latches belong to the fader position, not to the page or the bound target, so the index goes
// straight to the source.
void DisplaySliderModuleC::UpdateLatchInfo()
{
    for (int i = 0; i < FADERS; ++i)
        m_StatusControls.at(static_cast<std::size_t>(i))->SetFlag2(m_Source->KeyLatch(i));
}

// Gives the buttons consecutive pages from n, zero-based inside and one-based on the label. The
// selected mark goes to the button whose page is the one shown, so it disappears while another
// group is listed and returns with its own group.
void DisplaySliderModuleC::FillPageButtons(int n)
{
    for (int k = 0; k < PAGE_BUTTONS; ++k) {
        SoftSelectButtonC& button = *m_PageButtons.at(static_cast<std::size_t>(k));
        // Past the last page n stops rising, so a blank button stores PAGE_COUNT, which the range
        // check in SelectPage rejects.
        m_PageNumbers.at(static_cast<std::size_t>(k)) = n;
        if (n < IFaderSourceC::PAGE_COUNT) {
            button.SetText(FaderStripsC::Text(FaderStripsC::TEXT_PAGE).arg(n + 1));
            button.SetSelected(n == m_CurrentPage);
            ++n;
        } else {
            m_PageDownButton.show();
            button.SetText(QString());
            m_PageUpButton.hide();
            button.SetSelected(false);
        }
    }
}

// Moves the labels to the next group without changing the shown page. With 30 pages, a press while
// 25 to 29 are listed gives n = 30: the labels stay and the up arrow gives way to the down arrow.
void DisplaySliderModuleC::PageUp()
{
    const int n = m_PageNumbers.back() + 1;
    if (n >= IFaderSourceC::PAGE_COUNT) {
        m_PageDownButton.show();
        m_PageUpButton.hide();
        return;
    }
    FillPageButtons(n);
}

// Steps back by one group, counted from the first button: from 25 to 20, and so on. Reaching 0
// swaps the arrows in the same press that lists the first group.
void DisplaySliderModuleC::PageDown()
{
    const int n = m_PageNumbers.front() - PAGE_BUTTONS;
    if (n < 0) {
        m_PageDownButton.hide();
        m_PageUpButton.show();
        return;
    }
    if (n == 0) {
        m_PageDownButton.hide();
        m_PageUpButton.show();
    }
    FillPageButtons(n);
}

// Makes the page behind a button the shown one. m_CurrentPage must be set before LoadPage, which
// reads its entries from it. Pressing the page already shown loads it again.
void DisplaySliderModuleC::SelectPage(int button)
{
    const int page = m_PageNumbers.at(static_cast<std::size_t>(button));
    if (page >= 0 && page < IFaderSourceC::PAGE_COUNT) {
        m_CurrentPage = page;
        LoadPage();
        m_PageButtons.at(static_cast<std::size_t>(button))->SetSelected(true);
    }
    for (int k = 0; k < PAGE_BUTTONS; ++k) {
        if (k != button)
            m_PageButtons.at(static_cast<std::size_t>(k))->SetSelected(false);
    }
}

// Composes the background off screen and copies the exposed part in one step, which avoids
// flicker. The faders and buttons are child widgets and draw themselves.
void DisplaySliderModuleC::paintEvent(QPaintEvent* event)
{
    QPixmap image(size());
    image.fill(Qt::black);
    {
        // The inner scope ends this painter before the pixmap is drawn; a pixmap should not be
        // used as a source while a painter is still active on it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setFont(m_TitleFont);
        painter.setPen(Qt::white);
        painter.drawText(QRect(kModuleTitleLeft, 0, kModuleTitleWidth, kModuleStripHeight),
                         Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         FaderStripsC::Text(FaderStripsC::TEXT_PAGE).arg(m_CurrentPage + 1));
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), image, event->rect());
}
