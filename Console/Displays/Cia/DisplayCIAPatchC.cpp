/*
 * Lays out the patch page with its three tabs, turns button presses into console keys and manages
 * the chooser panels on its left. Each Show...Tab method positions and shows its own controls,
 * hides those of the other tabs and then tells the page source which view is followed. Two
 * pointers carry the chooser state: m_open is the panel in use and m_marked the button highlighted
 * for it. While the type chooser is past its browse level, IsEditing holds back tab changes, new
 * layouts and the painting of the page. The notifier registration covers a fixed set of data
 * kinds.
 */
#include "Console/Displays/Cia/DisplayCIAPatchC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Cia/CIAPatchGatewaySelectorC.h"
#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"
#include "Console/Displays/Cia/CIAPatchWheelSelectorC.h"
#include "Console/Displays/Cia/CIAUniverseSelectorC.h"
#include "Console/Displays/Cia/IPatchPageSourceC.h"
#include "Console/Displays/Cia/IPatchTypeContextC.h"
#include "Console/Displays/Cia/IPatchWheelContextC.h"
#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Controls/IControlCommandQueueC.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "Text/TextCatalogueC.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Texts of the patch category.
enum PatchPageTextE : int {
    PP_TEXT_TYPE = 1,
    PP_TEXT_PATCH = 2,
    PP_TEXT_ATTRIBUTES = 3,
    PP_TEXT_DATABASE = 4,
    PP_TEXT_OFFSET = 5,
    PP_TEXT_ADDRESS = 6,
    PP_TEXT_INTERFACE = 7,
    PP_TEXT_INVERT = 11,
    // The captions of the second to fourth text use the next three ids, 13 to 15, which is why the
    // notes follow at 16.
    PP_TEXT_TEXT1 = 12,
    PP_TEXT_NOTES = 16,
    PP_TEXT_DIMMER_ATTRIBUTES = 17,
    PP_TEXT_ML_ATTRIBUTES = 18,
    PP_TEXT_LABEL = 31,
    PP_TEXT_PROPORTION = 38,
    PP_TEXT_CURVE = 39,
    PP_TEXT_SWAP = 41,
    PP_TEXT_CHANNEL = 67,
    PP_TEXT_PAN = 69,
    PP_TEXT_TILT = 70,
    PP_TEXT_FIXTURES = 106,
    // Marks a position without caption; PatchText returns an empty string for it without asking
    // the catalogue.
    PP_NO_TEXT = 0,
};

// Console keys of the buttons.
enum PatchPageKeyE : int {
    PP_KEY_LABEL = 11,
    PP_KEY_OFFSET = 144,
    PP_KEY_CURVE = 159,
    PP_KEY_SWAP = 434,
    PP_KEY_INVERT_PAN = 435,
    PP_KEY_INVERT_TILT = 436,
    PP_KEY_CHANNEL = 460,
    PP_KEY_ADDRESS = 473,
    PP_KEY_INTERFACE = 474,
    PP_KEY_PROPORTION = 479,
    // The four text buttons use this key and the three after it, 480 to 483, so the run must stay
    // consecutive.
    PP_KEY_TEXT1 = 480,
    PP_KEY_NOTES = 484,
    PP_KEY_TYPE = 485,
    // The three mode keys are not queued by this page; HandleModeKey takes them and changes the
    // tab.
    PP_KEY_PATCH_MODE = 439,
    PP_KEY_ATTRIBUTES_MODE = 440,
    PP_KEY_DATABASE_MODE = 441,
};

// The tab labels, for the program's life: on the Patch tab, and on the others.
constexpr std::array<int, DisplayCIAPatchC::kTabPositions> kPatchTabLabels = {
    PP_NO_TEXT, PP_TEXT_PATCH, PP_TEXT_ATTRIBUTES, PP_TEXT_DATABASE, PP_TEXT_OFFSET, PP_TEXT_FIXTURES};
// Differs from the Patch tab's labels in the last position alone, which has no text here.
constexpr std::array<int, DisplayCIAPatchC::kTabPositions> kOtherTabLabels = {
    PP_NO_TEXT, PP_TEXT_PATCH, PP_TEXT_ATTRIBUTES, PP_TEXT_DATABASE, PP_TEXT_OFFSET, PP_NO_TEXT};
constexpr int kTabPositionOffset = 4;
constexpr int kTabPositionFixtures = 5;

// Indexed by the value button numbers, so the order of the captions must match that numbering.
constexpr std::array<int, DisplayCIAPatchC::VALUE_BUTTONS> kValueCaptions = {
    PP_TEXT_TYPE,  PP_TEXT_LABEL,     PP_TEXT_CHANNEL,   PP_TEXT_ADDRESS,   PP_TEXT_INTERFACE, PP_TEXT_PROPORTION,
    PP_TEXT_CURVE, PP_TEXT_TEXT1,     PP_TEXT_TEXT1 + 1, PP_TEXT_TEXT1 + 2, PP_TEXT_TEXT1 + 3, PP_TEXT_NOTES};

constexpr int kPatchTabFontPoints = 10;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 48;
constexpr int kToggleWidth = 55;
constexpr int kPageFrameGap = 33;
constexpr int kFrameLeft = 456;
constexpr int kWheelRows = 6;
// Equals four button heights (4 * 48), so the notes field is as tall as the stack of four text
// buttons beside it.
constexpr int kNotesHeight = 192;
constexpr int kAttributesLineX = 304;
constexpr int kHeadingLeft = 452;
constexpr int kHeadingRight = 305;
constexpr int kMlHeadingTop = 145;
constexpr int kMlHeadingBottom = 192;
const QColor kPatchFrameColour(199, 139, 7);
const QColor kPatchHeadingColour(125, 115, 130);
// The marked state is the zero value and normal is one, so these values must not be read as a
// plain on/off flag.
constexpr int kMarked = 0;
constexpr int kNormal = 1;

QString PatchText(int id) { return id == PP_NO_TEXT ? QString() : GetText(PATCH_TEXT_CATEGORY, id); }

} // namespace

DisplayCIAPatchC::DisplayCIAPatchC(QWidget* parent, std::unique_ptr<IPatchPageSourceC> source,
                                   std::unique_ptr<IPatchTypeContextC> typeContext,
                                   std::unique_ptr<IPatchWheelContextC> wheelContext, IControlCommandQueueC* commands,
                                   DataNotifierC* notifier)
    : DisplayC(parent)
    , DataObserverC(1)
    , m_source(std::move(source))
    , m_typeContext(std::move(typeContext))
    , m_wheelContext(std::move(wheelContext))
    , m_commands(commands)
    , m_activeTab(QStringLiteral(":/images/cia/ciatabactive.png"))
    , m_inactiveTab(QStringLiteral(":/images/cia/ciatabinactive.png"))
    , m_noTab(QStringLiteral(":/images/cia/cianotab.png"))
    , m_tabFont(QStringLiteral("Arial"), kPatchTabFontPoints, QFont::Normal)
{
    // A notifier passed in takes precedence over the one from the display services; the choosers
    // that need one get the same choice.
    DataNotifierC* registry = notifier != nullptr ? notifier : DisplayServicesC::Current().notifier;
    for (SoftSelectButtonC*& toggle : m_toggles) {
        toggle = new SoftSelectButtonC(this);
        toggle->SetSelectable(true);
    }
    for (CIASelectionControlC*& button : m_values)
        button = new CIASelectionControlC(this, false);
    // The type and wheel choosers keep working with raw pointers to contexts this page owns, which
    // sets the order of deletion in the destructor.
    m_typeSelector = new CIAPatchTypeSelectorC(this, m_typeContext.get(), commands, registry);
    m_universeSelector = new CIAUniverseSelectorC(this, commands);
    m_gatewaySelector = new CIAPatchGatewaySelectorC(this, commands);
    m_wheelSelector = new CIAPatchWheelSelectorC(this, m_wheelContext.get(), commands, registry);
    for (CIASelectionControlC*& wheel : m_wheels)
        wheel = new CIASelectionControlC(this, false);
    // Parameter 0 means that a wheel button has nothing to show, so the buttons stay hidden on the
    // Attributes tab until a parameter is set.
    m_wheelParameters.fill(0);

    // The first layout touches the value buttons, toggles, choosers and wheels, so it has to come
    // after they are created. It also calls the page source, which therefore must not be null.
    ShowPatchTab();
    for (int value = 0; value < VALUE_BUTTONS; ++value)
        ValueButton(value)->SetSubText(PatchText(kValueCaptions.at(static_cast<std::size_t>(value))));
    ValueButton(V_NOTES)->m_Tall = true;
    ValueButton(V_NOTES)->m_WrapText = true;
    Toggle(T_INVERT_TILT)->SetUpperText(PatchText(PP_TEXT_INVERT));
    Toggle(T_INVERT_TILT)->SetBottomText(PatchText(PP_TEXT_TILT));
    Toggle(T_INVERT_PAN)->SetUpperText(PatchText(PP_TEXT_INVERT));
    Toggle(T_INVERT_PAN)->SetBottomText(PatchText(PP_TEXT_PAN));
    Toggle(T_SWAP)->SetText(PatchText(PP_TEXT_SWAP));

    connect(ValueButton(V_LABEL), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::LabelPressed);
    connect(ValueButton(V_TYPE), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::TypePressed);
    connect(ValueButton(V_CHANNEL), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::ChannelPressed);
    connect(ValueButton(V_ADDRESS), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::AddressPressed);
    connect(ValueButton(V_INTERFACE), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::GatewayPressed);
    connect(ValueButton(V_PROPORTION), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::ProportionPressed);
    connect(ValueButton(V_CURVE), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::CurvePressed);
    connect(Toggle(T_INVERT_TILT), &SoftSelectButtonC::pressed, this, &DisplayCIAPatchC::InvertTiltPressed);
    connect(Toggle(T_INVERT_PAN), &SoftSelectButtonC::pressed, this, &DisplayCIAPatchC::InvertPanPressed);
    connect(Toggle(T_SWAP), &SoftSelectButtonC::pressed, this, &DisplayCIAPatchC::SwapPressed);
    // The index is captured by value because the loop variable is gone by the time a button is
    // pressed.
    for (int index = 0; index < kWheelButtons; ++index)
        connect(WheelButton(index), &CIASelectionControlC::pressed, this, [this, index] { OpenButtonSelector(index); });
    connect(ValueButton(V_TEXT1), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::Text1Pressed);
    connect(ValueButton(V_TEXT2), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::Text2Pressed);
    connect(ValueButton(V_TEXT3), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::Text3Pressed);
    connect(ValueButton(V_TEXT4), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::Text4Pressed);
    connect(ValueButton(V_NOTES), &CIASelectionControlC::pressed, this, &DisplayCIAPatchC::NotesPressed);

    // Without a notifier the page still works as a widget but gets no data passes; the destructor
    // then finds nothing to unregister from.
    if (registry != nullptr) {
        for (int kind : kObservedKinds)
            registry->Register(this, kind);
    }
}

DisplayCIAPatchC::~DisplayCIAPatchC()
{
    if (DataNotifierC* registry = RegisteredWith())
        registry->Unregister(this);
    // The choosers read the contexts: they go first.
    delete m_typeSelector;
    delete m_wheelSelector;
}

// ---- slots -------------------------------------------------------------------------------

void DisplayCIAPatchC::QueueKeys(int key, bool enter)
{
    // The keyword opens the command (item flag set); Enter completes it.
    CommandItemListC items;
    // Swap, for example, queues key 434 followed by Enter and is complete at once. Label queues
    // key 11 alone, which leaves the command open for the user to type a value.
    items.AddKey(key, true, 0);
    if (enter)
        items.AddKey(PATCH_KEY_ENTER, false, 0);
    DisplayServicesC::Context().QueueCommands(items, TYPED_COMMAND_SOURCE);
}

void DisplayCIAPatchC::LabelPressed() { QueueKeys(PP_KEY_LABEL, false); }
void DisplayCIAPatchC::TypePressed() { QueueKeys(PP_KEY_TYPE, false); }
void DisplayCIAPatchC::ChannelPressed() { QueueKeys(PP_KEY_CHANNEL, false); }
void DisplayCIAPatchC::AddressPressed() { QueueKeys(PP_KEY_ADDRESS, false); }
void DisplayCIAPatchC::GatewayPressed() { QueueKeys(PP_KEY_INTERFACE, false); }
void DisplayCIAPatchC::ProportionPressed() { QueueKeys(PP_KEY_PROPORTION, false); }
void DisplayCIAPatchC::CurvePressed() { QueueKeys(PP_KEY_CURVE, false); }
// The two inverts and the swap need no typed value, so they send Enter themselves, unlike the
// other buttons.
void DisplayCIAPatchC::InvertTiltPressed() { QueueKeys(PP_KEY_INVERT_TILT, true); }
void DisplayCIAPatchC::InvertPanPressed() { QueueKeys(PP_KEY_INVERT_PAN, true); }
void DisplayCIAPatchC::SwapPressed() { QueueKeys(PP_KEY_SWAP, true); }
void DisplayCIAPatchC::Text1Pressed() { QueueKeys(PP_KEY_TEXT1, false); }
void DisplayCIAPatchC::Text2Pressed() { QueueKeys(PP_KEY_TEXT1 + 1, false); }
void DisplayCIAPatchC::Text3Pressed() { QueueKeys(PP_KEY_TEXT1 + 2, false); }
void DisplayCIAPatchC::Text4Pressed() { QueueKeys(PP_KEY_TEXT1 + 3, false); }
void DisplayCIAPatchC::NotesPressed() { QueueKeys(PP_KEY_NOTES, false); }

// ---- choosers ----------------------------------------------------------------------------

bool DisplayCIAPatchC::IsEditing() const { return m_typeSelector->Level() != CIAPatchTypeSelectorC::LEVEL_BROWSE; }

CIAPatchTypeSelectorC* DisplayCIAPatchC::GetOpenTypeSelector() const
{
    // Tests which panel is in use and not its level, so the chooser is returned while browsing
    // too; IsEditing is the narrower test.
    return m_open == m_typeSelector ? m_typeSelector : nullptr;
}

QWidget* DisplayCIAPatchC::GetEditingItem() const { return GetOpenTypeSelector(); }

void DisplayCIAPatchC::Mark(CIASelectionControlC* button)
{
    // At most one button is marked through this method: the previous one goes back to normal
    // first. Passing null just clears the mark, and marking the same button again does not make it
    // pass through normal.
    if (m_marked != nullptr && m_marked != button)
        m_marked->SetValue(kNormal);
    m_marked = button;
    if (button != nullptr)
        button->SetValue(kMarked);
}

void DisplayCIAPatchC::CloseSelector()
{
    // Clears panel and mark together; with nothing open it changes nothing.
    if (m_open != nullptr)
        m_open->hide();
    m_open = nullptr;
    if (m_marked != nullptr)
        m_marked->SetValue(kNormal);
    m_marked = nullptr;
}

void DisplayCIAPatchC::OpenSelector(int code)
{
    CIASelectionControlC* button = nullptr;
    QWidget* selector = nullptr;
    switch (code) {
    case OPEN_TYPE:
        // A type chooser that is already open is not hidden and shown again, so a repeated request
        // leaves it in place. The other two cases close whatever is open, even their own panel.
        if (m_open != m_typeSelector)
            CloseSelector();
        button = ValueButton(V_TYPE);
        selector = m_typeSelector;
        break;
    case OPEN_UNIVERSE:
        CloseSelector();
        button = ValueButton(V_ADDRESS);
        selector = m_universeSelector;
        break;
    case OPEN_GATEWAY:
        CloseSelector();
        button = ValueButton(V_INTERFACE);
        selector = m_gatewaySelector;
        break;
    // An unknown code returns before the mark and the open panel are touched.
    default: return;
    }
    Mark(button);
    m_open = selector;
    selector->show();
    selector->raise();
}

void DisplayCIAPatchC::OpenButtonSelector(int index)
{
    // The panel is hidden without CloseSelector on purpose of the test below: CloseSelector would
    // also reset the marked wheel, and a second press could no longer be told from a first one.
    if (m_open != nullptr) {
        m_open->hide();
        m_open = nullptr;
    }
    CIASelectionControlC* wheel = WheelButton(index);
    // A second press on the marked wheel closes its chooser. For example, pressing wheel 2 marks
    // it and opens the list, and pressing it again unmarks it and returns with nothing open.
    // Pressing wheel 5 instead moves the mark there and opens the list for its parameter.
    if (wheel->GetValue() == kMarked) {
        wheel->SetValue(kNormal);
        if (m_marked == wheel)
            m_marked = nullptr;
        return;
    }
    Mark(wheel);
    m_open = m_wheelSelector;
    m_wheelSelector->ShowWheelList();
    m_wheelSelector->SetParameterType(m_wheelParameters.at(static_cast<std::size_t>(index)));
    m_wheelSelector->show();
    m_wheelSelector->raise();
}

void DisplayCIAPatchC::ForwardSlotSelection(int index)
{
    // The gateway chooser takes no slot selections here: with it open, or with no panel open, the
    // index is dropped.
    if (m_open == m_typeSelector)
        m_typeSelector->SoftKey(index);
    else if (m_open == m_universeSelector)
        m_universeSelector->Command(index);
    else if (m_open == m_wheelSelector)
        m_wheelSelector->TabPressed(index);
}

void DisplayCIAPatchC::HandleModeKey(int key)
{
    // A layout change would hide the type chooser in the middle of an edit, so mode keys are
    // ignored until it is back at its browse level.
    if (IsEditing())
        return;
    if (key == PP_KEY_PATCH_MODE)
        ShowPatchTab();
    else if (key == PP_KEY_ATTRIBUTES_MODE)
        ShowAttributesTab();
    else if (key == PP_KEY_DATABASE_MODE)
        ShowDatabaseTab();
    update();
}

// ---- layouts -----------------------------------------------------------------------------

QRect DisplayCIAPatchC::LeftArea() const { return {rect().left(), rect().top(), width() - kPanelWidth, height()}; }

void DisplayCIAPatchC::HideSelectors()
{
    // Hides the panels but leaves m_open as it is; resizeEvent uses that to show the open panel
    // again after a layout.
    m_typeSelector->hide();
    m_universeSelector->hide();
    m_gatewaySelector->hide();
    m_wheelSelector->hide();
}

void DisplayCIAPatchC::HideWheels()
{
    for (CIASelectionControlC* wheel : m_wheels) {
        wheel->hide();
        wheel->SetValue(kNormal);
        // The mark is dropped only if it sits on a wheel; a marked value button keeps it.
        if (m_marked == wheel)
            m_marked = nullptr;
    }
}

void DisplayCIAPatchC::ShowPatchTab()
{
    m_currentTab = TAB_PATCH;
    const int r = rect().right();
    const int t = rect().top();
    // The columns start at 362, 242 and 122 pixels from the right edge, one button width of 120
    // apart, and the rows at 1 and 49, one button height of 48 apart.
    ValueButton(V_TYPE)->setGeometry(r - 362, t + 1, kButtonWidth, kButtonHeight);
    ValueButton(V_LABEL)->setGeometry(r - 242, t + 1, kButtonWidth, kButtonHeight);
    ValueButton(V_CHANNEL)->setGeometry(r - 362, t + 49, kButtonWidth, kButtonHeight);
    ValueButton(V_ADDRESS)->setGeometry(r - 242, t + 49, kButtonWidth, kButtonHeight);
    ValueButton(V_INTERFACE)->setGeometry(r - 122, t + 49, kButtonWidth, kButtonHeight);
    for (int value : {V_TYPE, V_LABEL, V_CHANNEL, V_ADDRESS, V_INTERFACE})
        ValueButton(value)->show();
    const QRect left = LeftArea();
    // The four choosers share the area to the left of the panel, which is why no more than one is
    // meant to be visible at a time.
    m_typeSelector->setGeometry(left);
    m_universeSelector->setGeometry(left);
    m_gatewaySelector->setGeometry(left);
    m_wheelSelector->setGeometry(left);
    HideSelectors();
    for (SoftSelectButtonC* toggle : m_toggles)
        toggle->hide();
    for (int value : {V_PROPORTION, V_CURVE, V_TEXT1, V_TEXT2, V_TEXT3, V_TEXT4, V_NOTES})
        ValueButton(value)->hide();
    HideWheels();
    m_source->FollowPatchDisplay(VIEW_PATCH);
}

void DisplayCIAPatchC::ShowAttributesTab()
{
    m_currentTab = TAB_ATTRIBUTES;
    const int r = rect().right();
    const int t = rect().top();
    ValueButton(V_PROPORTION)->setGeometry(r - 455, t + 50, kButtonWidth, kButtonHeight);
    ValueButton(V_CURVE)->setGeometry(r - 455, t + 98, kButtonWidth, kButtonHeight);
    Toggle(T_INVERT_TILT)->setGeometry(r - 455, t + 193, kToggleWidth, kButtonHeight);
    Toggle(T_INVERT_PAN)->setGeometry(r - 400, t + 193, kToggleWidth, kButtonHeight);
    Toggle(T_SWAP)->setGeometry(r - 455, t + 241, kToggleWidth, kButtonHeight);
    ValueButton(V_PROPORTION)->show();
    ValueButton(V_CURVE)->show();
    for (SoftSelectButtonC* toggle : m_toggles)
        toggle->show();
    for (int index = 0; index < kWheelButtons; ++index) {
        CIASelectionControlC* wheel = WheelButton(index);
        // The first six wheels fill the left column from the top and the rest go to the right one.
        // Index 7 lands in the right column at row 7 % 6 = 1, so its top is t + 2 + 48 = t + 50.
        wheel->setGeometry(index < kWheelRows ? r - 242 : r - 122, t + 2 + (kButtonHeight * (index % kWheelRows)),
                           kButtonWidth, kButtonHeight);
        wheel->setVisible(m_wheelParameters.at(static_cast<std::size_t>(index)) != 0);
    }
    for (int value : {V_TYPE, V_LABEL, V_CHANNEL, V_ADDRESS, V_INTERFACE, V_TEXT1, V_TEXT2, V_TEXT3, V_TEXT4, V_NOTES})
        ValueButton(value)->hide();
    HideSelectors();
    m_source->FollowPatchDisplay(VIEW_ATTRIBUTES);
}

void DisplayCIAPatchC::ShowDatabaseTab()
{
    m_currentTab = TAB_DATABASE;
    const int r = rect().right();
    const int t = rect().top();
    for (int k = 0; k < 4; ++k) {
        // Relies on the four text button numbers being consecutive from V_TEXT1.
        ValueButton(V_TEXT1 + k)->setGeometry(r - 302, t + 49 + (kButtonHeight * k), kButtonWidth, kButtonHeight);
        ValueButton(V_TEXT1 + k)->show();
    }
    ValueButton(V_NOTES)->setGeometry(r - 455, t + 50, kButtonWidth, kNotesHeight);
    ValueButton(V_NOTES)->show();
    for (SoftSelectButtonC* toggle : m_toggles)
        toggle->hide();
    for (int value : {V_TYPE, V_LABEL, V_CHANNEL, V_ADDRESS, V_INTERFACE, V_PROPORTION, V_CURVE})
        ValueButton(value)->hide();
    HideWheels();
    HideSelectors();
    m_source->FollowPatchDisplay(VIEW_DATABASE);
}

void DisplayCIAPatchC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    // During an edit the whole layout is skipped, because each layout method hides the choosers.
    if (IsEditing())
        return;
    if (m_currentTab == TAB_ATTRIBUTES)
        ShowAttributesTab();
    else if (m_currentTab == TAB_DATABASE)
        ShowDatabaseTab();
    else
        ShowPatchTab();
    // The open chooser stays open across a new layout.
    if (m_open != nullptr)
        m_open->show();
}

void DisplayCIAPatchC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // Enters the first observed kind as changed, so the next refresh has something to act on even
    // if no data changed while the page was hidden. The search avoids a duplicate when that kind
    // is already pending.
    if (std::find(m_changedKinds.begin(), m_changedKinds.end(), kObservedKinds.front()) == m_changedKinds.end())
        m_changedKinds.push_back(kObservedKinds.front());
}

void DisplayCIAPatchC::hideEvent(QHideEvent* event)
{
    DisplayC::hideEvent(event);
    // Hiding the page closes the type chooser and removes its mark; another open panel stays
    // recorded as open.
    if (m_open == m_typeSelector)
        CloseSelector();
}

// ---- paint and clicks --------------------------------------------------------------------

QRect DisplayCIAPatchC::TabRect(int position) const
{
    // Positions are counted back from the right edge, so the row of tabs stays right-aligned at
    // any width. The last position starts one tab width left of rect().right().
    return {rect().right() + ((position - kTabPositions) * kTabWidth), rect().bottom() - kTabHeight, kTabWidth,
            kTabHeight};
}

void DisplayCIAPatchC::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    if (area.isEmpty())
        return;
    // The buffer covers just the exposed area. The translation below shifts it so that drawing can
    // use widget coordinates.
    QPixmap buffer(area.size());
    buffer.fill(Qt::black);
    // While the type chooser is being edited, just the black background is painted, without tabs,
    // frame or headings.
    if (!IsEditing()) {
        QPainter painter(&buffer);
        painter.translate(-area.topLeft());
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setFont(m_tabFont);
        const auto& labels = m_currentTab == TAB_PATCH ? kPatchTabLabels : kOtherTabLabels;
        for (int position = 0; position < kTabPositions; ++position) {
            const QRect tab = TabRect(position);
            const bool page = position >= 1 && position <= 3;
            // Positions 1 to 3 are the pages, and position - 1 is compared with the current tab,
            // so the tab values must run from 0 in the order Patch, Attributes, Database. The
            // other positions use the plain image.
            painter.drawPixmap(tab, page ? (m_currentTab == position - 1 ? m_activeTab : m_inactiveTab) : m_noTab);
            const QString label = PatchText(labels.at(static_cast<std::size_t>(position)));
            if (!label.isEmpty()) {
                painter.setPen(Qt::white);
                painter.drawText(tab, Qt::AlignCenter, label);
            }
        }
        const int r = rect().right();
        const int t = rect().top();
        const int b = rect().bottom();
        if (m_currentTab == TAB_PATCH || m_currentTab == TAB_ATTRIBUTES) {
            painter.setPen(kPatchFrameColour);
            // Left, top and right edges are drawn; the sides stop 33 pixels above the bottom,
            // where the frame stays open toward the tabs.
            painter.drawLine(r - kFrameLeft, b - kPageFrameGap, r - kFrameLeft, t);
            painter.drawLine(r - kFrameLeft, t, r, t);
            painter.drawLine(r, b - kPageFrameGap, r, t);
        }
        if (m_currentTab == TAB_ATTRIBUTES) {
            painter.setPen(kPatchHeadingColour);
            painter.drawLine(r - kAttributesLineX, t + 1, r - kAttributesLineX, b - kTabHeight - 1);
            const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
            painter.drawText(QRect(QPoint(r - kHeadingLeft, t + 1), QPoint(r - kHeadingRight, t + kButtonHeight)), flags,
                             PatchText(PP_TEXT_DIMMER_ATTRIBUTES));
            painter.drawText(QRect(QPoint(r - kHeadingLeft, t + kMlHeadingTop), QPoint(r - kHeadingRight, t + kMlHeadingBottom)),
                             flags, PatchText(PP_TEXT_ML_ATTRIBUTES));
        }
    }
    QPainter out(this);
    out.drawPixmap(area.topLeft(), buffer);
}

void DisplayCIAPatchC::mousePressEvent(QMouseEvent* event)
{
    DisplayC::mousePressEvent(event);
    if (IsEditing())
        return;
    const QPoint point = event->position().toPoint();
    for (int position = 0; position < kTabPositions; ++position) {
        // The last pixel row and column belong to the tab.
        if (!TabRect(position).adjusted(0, 0, 1, 1).contains(point))
            continue;
        switch (position) {
        case 1:
            // A click on the current tab does nothing, which leaves an open chooser and the
            // current mark alone.
            if (m_currentTab != TAB_PATCH) {
                ShowPatchTab();
                update();
            }
            break;
        case 2:
            if (m_currentTab != TAB_ATTRIBUTES) {
                ShowAttributesTab();
                update();
            }
            break;
        case 3:
            if (m_currentTab != TAB_DATABASE) {
                ShowDatabaseTab();
                update();
            }
            break;
        // Offset is not a page: its tab queues the key and leaves the layout as it is.
        case kTabPositionOffset: QueueKeys(PP_KEY_OFFSET, false); break;
        case kTabPositionFixtures: OpenSelector(OPEN_TYPE); break;
        default: break;
        }
        return;
    }
}
