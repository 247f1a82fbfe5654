/*
 * Copies the state of the encoders from a source into a column of child panels and arranges those
 * panels. The source calls back as a listener: a page change collapses the panels, and an activity
 * pass refills them, starting with pan/tilt because its frame seeds the frame alternation of the
 * rest. Panels count from the bottom while entries count from the top, so element j shows entry 3
 * - j. Expanding works through a panel's own expanded flag, which has to be set before the layout
 * runs. Painting here covers only the background and the title.
 */
#include "Console/Displays/Editors/DisplayEncoderInfoC.h"

#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Editors/EncoderInfoC.h"
#include "Text/TextCatalogueC.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kEncoderTexts = 11;
constexpr int kTextDisplayTitle = 36;
constexpr int kTextPanTilt = 12;
constexpr int kTextCoarse = 13;
constexpr int kTextFine = 14;
constexpr int kTextFirstPageTitle = 15;
constexpr int kPanWheel = 4;
constexpr int kTiltWheel = 5;
constexpr int kNoGroup = -1;
constexpr int kTitlePoints = 8;
constexpr int kWeightNormal = 1;
constexpr int kFamilyArial = 0;
constexpr int kStretchNormal = 1;
const QColor kInactive(80, 74, 94);
const QColor kTitleBlue(10, 130, 255);
// The rectangle covers rows -1 to 9 and so ends just above the first slot at 10.
const QRect kTitleRect(0, -1, 240, 11);

QString Resolution(bool fine) { return GetText(kEncoderTexts, fine ? kTextFine : kTextCoarse); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

DisplayEncoderInfoC::DisplayEncoderInfoC(QWidget* parent, IEncoderDisplaySourceC& source)
    : DisplayC(parent), m_source(source)
{
    m_source.AddListener(this);
    // These copies are what paintEvent draws from. Filling them here means the first Activity asks
    // for a repaint only if the page has moved on since.
    m_ShownPage = m_source.Page();
    m_ShownPageCount = m_source.PageCount();
    m_ShownCategory = m_source.Category();
    for (int j = SLOT_COUNT - 1; j >= 0; --j) {
        auto* panel = new EncoderInfoC(this, &m_source);
        panel->SetIndex(j);
        panel->setGeometry(SlotRect(j));
        panel->show();
        m_Panels[static_cast<std::size_t>(j)] = panel;
    }
    m_PanTiltPanel = new EncoderInfoC(this, &m_source);
    m_PanTiltPanel->SetIndex(IEncoderDisplaySourceC::PAN_TILT);
    // The y is 10 + 4 * 126 = 514, so the panel ends at 640, the full height of the display.
    m_PanTiltPanel->setGeometry(QRect(0, FIRST_SLOT_Y + SLOT_COUNT * SLOT_HEIGHT, WIDTH, SLOT_HEIGHT));
    m_PanTiltPanel->show();
    // Expand1 belongs to the top panel and Expand4 to the bottom one. ExpandSlot repeats this
    // reversed mapping, so the two must change together.
    connect(m_Panels[3], &EncoderInfoC::expand, this, &DisplayEncoderInfoC::Expand1);
    connect(m_Panels[2], &EncoderInfoC::expand, this, &DisplayEncoderInfoC::Expand2);
    connect(m_Panels[1], &EncoderInfoC::expand, this, &DisplayEncoderInfoC::Expand3);
    connect(m_Panels[0], &EncoderInfoC::expand, this, &DisplayEncoderInfoC::Expand4);
    connect(m_PanTiltPanel, &EncoderInfoC::expand, this, &DisplayEncoderInfoC::ExpandPT);
}

// The source outlives the display, so it must forget this listener here or it would later call a
// destroyed object.
DisplayEncoderInfoC::~DisplayEncoderInfoC() { m_source.RemoveListener(this); }

QString DisplayEncoderInfoC::GetTitle() const { return GetText(kEncoderTexts, kTextDisplayTitle); }

QRect DisplayEncoderInfoC::SlotRect(int j)
{
    // Element 3 gets y = 10 and element 0 gets 10 + 3 * 126 = 388.
    return QRect(0, FIRST_SLOT_Y + (SLOT_COUNT - 1 - j) * SLOT_HEIGHT, WIDTH, SLOT_HEIGHT);
}

// The height of 504 ends at 514, where the pan/tilt panel begins, so that panel stays visible
// beside an expanded one.
QRect DisplayEncoderInfoC::ExpandedRect() { return QRect(0, FIRST_SLOT_Y, WIDTH, SLOT_COUNT * SLOT_HEIGHT); }

QString DisplayEncoderInfoC::ShownName(const std::string& name)
{
    QString shown = Q(name);
    shown.replace(QLatin1Char('^'), QLatin1Char(' '));
    shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    return shown;
}

QString DisplayEncoderInfoC::PageTitle(int category, int page, int pageCount)
{
    if (pageCount <= 0 || category < 0 || category >= CATEGORY_COUNT)
        return {};
    // The titles lie in the catalogue in category order, so category 8 uses text 15 + 8 = 23.
    // Pages count from 0 inside and from 1 on screen.
    return GetText(kEncoderTexts, kTextFirstPageTitle + category).arg(page + 1).arg(pageCount);
}

// ---- listener -----------------------------------------------------------------------------------

void DisplayEncoderInfoC::PageChanged()
{
    for (int j = SLOT_COUNT - 1; j >= 0; --j) {
        EncoderInfoC* panel = Panel(j);
        // The flag is cleared first because the layout behind ExpandSlot reads it; in the other
        // order the panel would be laid out as still expanded and the others hidden.
        panel->SetExpanded(false);
        ExpandSlot(j);
        panel->setGeometry(SlotRect(j));
        panel->show();
    }
}

void DisplayEncoderInfoC::UpdatePanTilt()
{
    const EncoderDisplayPanTiltC panTilt = m_source.PanTilt();
    EncoderInfoC& panel = *m_PanTiltPanel;
    const bool active = m_source.IsActive();
    // There are three outcomes: active and available fills the panel, active but unavailable
    // leaves just the name in the inactive colour, and an inactive source leaves the name blank
    // too.
    if (active && !panTilt.unavailable) {
        panel.SetName(GetText(kEncoderTexts, kTextPanTilt), Qt::white);
        panel.SetRangeText(Q(panTilt.secondText));
        panel.SetValueText(Q(panTilt.firstText));
        // Tilt is on the left and pan on the right, the reverse of their wheel numbers 4 and 5.
        panel.SetBottomLeftText(Resolution(m_source.IsFine(kTiltWheel)));
        panel.SetBottomRightText(Resolution(m_source.IsFine(kPanWheel)));
        panel.SetHomeShown(true);
        panel.SetModeHidden(true);
        panel.SetRightButton(Q(panTilt.rightText), true, {});
        panel.SetLeftButton(Q(panTilt.leftText), true, {});
    } else {
        panel.SetName(active ? GetText(kEncoderTexts, kTextPanTilt) : QString(), active ? kInactive : Qt::white);
        panel.SetValueText({});
        panel.SetRangeText({});
        panel.SetBottomLeftText({});
        panel.SetBottomRightText({});
        panel.SetHomeShown(false);
        panel.SetModeHidden(true);
        panel.SetRightButton({}, false, {});
        panel.SetLeftButton({}, false, {});
    }
    panel.SetSwatch({});
    panel.SetIndex(IEncoderDisplaySourceC::PAN_TILT);
    // The frame depends on the assignment alone, so it is drawn even when the texts above were
    // blanked. Activity reads it back as the start of its alternation.
    panel.SetFrame(panTilt.assignment != -1 ? EncoderInfoC::FRAME_SECOND : EncoderInfoC::FRAME_NONE, false, false);
}

void DisplayEncoderInfoC::ClearPanel(int j, int index)
{
    EncoderInfoC& panel = *Panel(j);
    panel.ClearContent();
    panel.SetIndex(index);
    panel.SetFrame(EncoderInfoC::FRAME_NONE, panel.OpenTop(), panel.OpenBottom());
    // Collapsing comes before the value list flag is dropped, since the test needs that flag. An
    // emptied panel left expanded would keep the other three hidden.
    if (panel.HasValueList() && panel.IsExpanded()) {
        panel.SetExpanded(false);
        ExpandSlot(j);
    }
    panel.SetHasValueList(false);
}

void DisplayEncoderInfoC::FillValues(int j, const EncoderDisplayEntryC& entry)
{
    EncoderInfoC& panel = *Panel(j);
    if (entry.values.empty()) {
        if (panel.HasValueList() && panel.IsExpanded()) {
            panel.SetExpanded(false);
            ExpandSlot(j);
        }
        panel.SetHasValueList(false);
        return;
    }
    // The caller must have set the value count to the size of entry.values already: the page check
    // and the loop below rely on it, and it is the only bound on the index into the vector.
    panel.SetHasValueList(true);
    // A shorter list may leave the page behind its new last page: back to
    // the first page rather than a grid of empty buttons.
    if (panel.ValuePage() > panel.LastValuePage())
        panel.ExpandNextPagePressed();
    for (int k = 0; k < EncoderInfoC::VALUE_BUTTONS; ++k) {
        // The page shifts the index by whole grids: on page 1, button 0 shows value number
        // VALUE_BUTTONS, counted from 0.
        const int n = k + EncoderInfoC::VALUE_BUTTONS * panel.ValuePage();
        if (n < panel.ValueCount()) {
            const EncoderDisplayValueC& value = entry.values[static_cast<std::size_t>(n)];
            panel.SetValueButton(k, Q(value.text), value.number, entry.parameter, value.description);
        } else {
            // Buttons past the end are blanked, or they would keep the text and number of an
            // earlier, longer list.
            panel.SetValueButton(k, {}, 0, 0, {});
        }
    }
}

void DisplayEncoderInfoC::Activity()
{
    UpdatePanTilt();
    const int start = m_PanTiltPanel->FrameState();
    if (!m_source.HasPage()) {
        for (int j = 0; j < SLOT_COUNT; ++j) {
            ClearPanel(j, EncoderInfoC::NO_INDEX);
            // ClearPanel passes the panel's open edges back in, so they are closed here as well
            // when there is no page.
            Panel(j)->SetFrame(EncoderInfoC::FRAME_NONE, false, false);
        }
    } else {
        const bool active = m_source.IsActive();
        int running = start;
        int previousGroup = kNoGroup;
        // The walk goes from the bottom up, beginning next to the pan/tilt panel, so each frame
        // can be chosen against the one below it.
        for (int j = 0; j < SLOT_COUNT; ++j) {
            EncoderInfoC& panel = *Panel(j);
            const int index = SLOT_COUNT - 1 - j;
            EncoderDisplayEntryC entry;
            // Entry is not asked while the source is inactive, and a failed lookup is treated the
            // same way: the slot is emptied but keeps its index.
            if (!active || !m_source.Entry(index, entry)) {
                ClearPanel(j, index);
                continue;
            }
            // An unavailable entry keeps its name, in the inactive colour, while everything that
            // could be operated is removed.
            if (entry.unavailable) {
                panel.SetName(ShownName(entry.name), kInactive);
                panel.SetValueText({});
                panel.SetRangeText({});
                panel.SetBottomLeftText({});
                panel.SetBottomRightText({});
                panel.SetFrame(EncoderInfoC::FRAME_NONE, panel.OpenTop(), panel.OpenBottom());
                panel.SetHomeShown(false);
                panel.SetModeHidden(true);
                panel.SetRightButton({}, false, {});
                panel.SetLeftButton({}, false, {});
                panel.SetSwatch({});
                panel.SetIndex(index);
                panel.SetValueCount(0);
                if (panel.HasValueList() && panel.IsExpanded()) {
                    panel.SetExpanded(false);
                    ExpandSlot(j);
                }
                panel.SetHasValueList(false);
                continue;
            }
            panel.SetName(ShownName(entry.name), Qt::white);
            panel.SetRangeText(Q(entry.rangeText));
            panel.SetValueText(Q(entry.valueText));
            panel.SetBottomLeftText({});
            panel.SetBottomRightText(Resolution(m_source.IsFine(index)));
            panel.SetHomeShown(true);
            // The mode is hidden when there is no text for it and also while the value grid is
            // expanded.
            panel.SetModeHidden(entry.modeText.empty() || panel.IsExpanded());
            panel.SetRightButton(Q(entry.rightText), true, entry.rightDescription);
            panel.SetLeftButton(Q(entry.leftText), true, entry.leftDescription);
            panel.SetSwatch(entry.swatchDescription);
            panel.SetIndex(index);
            // This has to precede FillValues, which takes its page limits from the count.
            panel.SetValueCount(static_cast<int>(entry.values.size()));
            FillValues(j, entry);

            // A group keeps one frame style and the next group takes the other. With groups 2, 2,
            // 0, 1 from the bottom, the first two panels share FRAME_FIRST and are joined, the
            // third has no frame and the fourth gets FRAME_SECOND.
            const int group = entry.group;
            if (group == 0) {
                // An ungrouped encoder leaves the alternation where it was,
                // so the groups on either side of it still differ.
                panel.SetFrame(EncoderInfoC::FRAME_NONE, false, false);
            } else if (group == previousGroup) {
                panel.SetFrame(running, false, true);
                // The panel below had its top closed by its own SetFrame earlier in this pass, so
                // it is opened only now that the panel above proves to be in the same group.
                if (j >= 1)
                    Panel(j - 1)->SetOpenTop(true);
            } else {
                running = running == EncoderInfoC::FRAME_FIRST ? EncoderInfoC::FRAME_SECOND : EncoderInfoC::FRAME_FIRST;
                panel.SetFrame(running, false, false);
            }
            // Zero is stored as well, so a group that resumes above an ungrouped encoder starts a
            // new frame instead of joining across it.
            previousGroup = group;
        }
    }
    // Only the title depends on these three values, so the display itself is repainted just when
    // one of them changes.
    if (m_source.Page() != m_ShownPage || m_source.Category() != m_ShownCategory ||
        m_source.PageCount() != m_ShownPageCount) {
        m_ShownPage = m_source.Page();
        m_ShownCategory = m_source.Category();
        m_ShownPageCount = m_source.PageCount();
        update();
    }
}

// ---- expansion ----------------------------------------------------------------------------------

void DisplayEncoderInfoC::LayoutFor(EncoderInfoC* expanded)
{
    // The argument is the panel whose flag changed, and it may just have been collapsed. Expanded,
    // it covers all slots and the others are hidden; collapsed, every panel returns to its slot
    // and is shown.
    for (int j = SLOT_COUNT - 1; j >= 0; --j) {
        EncoderInfoC* panel = Panel(j);
        if (panel == expanded) {
            panel->setGeometry(expanded->IsExpanded() ? ExpandedRect() : SlotRect(j));
            panel->show();
        } else if (expanded->IsExpanded()) {
            panel->hide();
        } else {
            panel->setGeometry(SlotRect(j));
            panel->show();
        }
    }
}

void DisplayEncoderInfoC::Expand1() { LayoutFor(Panel(3)); }
void DisplayEncoderInfoC::Expand2() { LayoutFor(Panel(2)); }
void DisplayEncoderInfoC::Expand3() { LayoutFor(Panel(1)); }
void DisplayEncoderInfoC::Expand4() { LayoutFor(Panel(0)); }
void DisplayEncoderInfoC::ExpandPT() {}

void DisplayEncoderInfoC::ExpandSlot(int slot)
{
    switch (slot) {
    case 0: Expand4(); break;
    case 1: Expand3(); break;
    case 2: Expand2(); break;
    case 3: Expand1(); break;
    // A slot outside 0 to 3 is ignored.
    default: break;
    }
}

void DisplayEncoderInfoC::paintEvent(QPaintEvent* event)
{
    // The picture is built off screen and then copied in one step. Without a title it is plain
    // black.
    QPixmap image(size());
    image.fill(Qt::black);
    const QString title = PageTitle(m_ShownCategory, m_ShownPage, m_ShownPageCount);
    if (!title.isEmpty()) {
        // The inner block ends this painter before the pixmap is drawn to the screen.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(kTitleBlue);
        const QFont* font = GetAppFont(kTitlePoints, kWeightNormal, kFamilyArial, kStretchNormal);
        // Without the application font the title is still drawn, in the painter's default font.
        if (font != nullptr)
            painter.setFont(*font);
        painter.drawText(kTitleRect, Qt::AlignCenter, title);
    }
    QPainter screen(this);
    // Source and target are the same rectangle, so only the part that needs repainting is copied,
    // at its own place.
    screen.drawPixmap(event->rect(), image, event->rect());
}
