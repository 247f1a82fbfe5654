/*
 * Builds the grid of softselect buttons and its side controls, and keeps the state that decides
 * what they show: two targets, their pages, the view flags and the chooser flag. A press reaches a
 * slot that changes this state; UpdateLayout then shows or hides controls, and RefreshTop and
 * RefreshBottom refill the buttons. Flags must be set before those calls, because they read them.
 * SetTarget registers an observer for the list's data, and the observer refreshes the part of the
 * grid where that list is visible. Labels and page numbers are painted behind the buttons from the
 * same state.
 */
#include "Console/Displays/Modules/Display5by10ButtonModuleC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Modules/SoftSelectButtonInfoC.h"
#include "Text/TextCatalogueC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kCategoryDisplays = 9;
constexpr int kTextTitle = 122;
constexpr int kTextPage = 126;
constexpr int kRowPitch = 70;
constexpr int kFirstRowY = 6;
constexpr int kColumnPitch = 76;
// A wider gap separates columns 0 to 4 from columns 5 to 9.
constexpr int kGapColumn = 5;
constexpr int kGap = 9;
constexpr int kRowsPerBlock = 5;
// The overlay numbers its keys from 1, twelve to a row: ten objects, then the left and the right
// control.
constexpr int kKeysPerRow = 12;
constexpr int kLeftKey = 11;
constexpr int kRightKey = 12;
constexpr int kLabelPoints = 12;
constexpr int kPagePoints = 10;
constexpr int kLabelTop = 10;
constexpr int kPageTop = 60;
constexpr int kLowerLabelTop = 229;
constexpr int kLowerPageTop = 279;
constexpr int kLabelHeight = 137;
const char* const kUpArrow = ":/images/misc/ss_uparrow.png";
const char* const kDownArrow = ":/images/misc/ss_downarrow.png";

QString CatalogueText(int index, const char* fallback)
{
    const QString text = GetText(kCategoryDisplays, index);
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

} // namespace

// Without a console the module uses its own plain one, so m_Console is never null. The mode given
// here also decides whether the second block's controls are made.
Display5by10ButtonModuleC::Display5by10ButtonModuleC(QWidget* parent, int mode, IButtonModuleConsoleC* console)
    : DisplayC(parent), m_Mode(mode), m_LabelFont(QStringLiteral("Arial"), kLabelPoints),
      m_PageFont(QStringLiteral("Arial"), kPagePoints), m_Console(console != nullptr ? console : &m_PlainConsole)
{
    hide();
    BuildButtons(parent);
}

Display5by10ButtonModuleC::~Display5by10ButtonModuleC()
{
    // The observers are members of this module. They must leave the notifier before they are
    // destroyed, or it would keep pointers to dead objects.
    for (ListObserverC* observer : {&m_TopObserver, &m_BottomObserver}) {
        if (observer->RegisteredWith() != nullptr)
            observer->RegisteredWith()->Unregister(observer);
    }
}

QString Display5by10ButtonModuleC::GetTitle() const { return CatalogueText(kTextTitle, "5x10 Softselect Module"); }

// The module is the button's Qt parent and so owns it. m_Controls is a lookup table by control
// number.
SoftSelectButtonInfoC* Display5by10ButtonModuleC::MakeControl(int control, int left, int y, const QString& text)
{
    auto* button = new SoftSelectButtonInfoC(this);
    button->setGeometry(left, y, BUTTON_WIDTH, BUTTON_HEIGHT);
    AddChild(button);
    button->SetText(text);
    m_Controls.at(static_cast<std::size_t>(control)) = button;
    return button;
}

void Display5by10ButtonModuleC::BuildButtons(QWidget* parent)
{
    // The second block is placed against the bottom of the parent, using the height the parent has
    // at this moment.
    const int lowerBase = (parent != nullptr ? parent->height() : 0) - TAB_BAR_HEIGHT - MODULE_HEIGHT;
    for (int index = 0; index < OBJECT_BUTTONS; ++index) {
        // Index 73 falls in block 1, row 2, column 3: 73 / 50, (73 / 10) % 5 and 73 % 10.
        const int block = index / (kRowsPerBlock * COLUMNS);
        const int row = (index / COLUMNS) % kRowsPerBlock;
        const int column = index % COLUMNS;
        // Column 5 starts at 1 + 76 * 5 + 9 = 390, the first to include the gap.
        const int x = 1 + kColumnPitch * column + (column >= kGapColumn ? kGap : 0);
        const int y = (block == 0 ? 0 : lowerBase) + kFirstRowY + kRowPitch * row;
        auto* button = new SoftSelectButtonInfoC(this);
        button->setGeometry(x, y, BUTTON_WIDTH, BUTTON_HEIGHT);
        AddChild(button);
        button->setVisible(block == 0 || m_Mode != 0);
        m_Buttons.at(static_cast<std::size_t>(index)) = button;
    }
    const QPixmap up(QString::fromLatin1(kUpArrow));
    const QPixmap down(QString::fromLatin1(kDownArrow));
    const QRect iconRect(0, 0, BUTTON_WIDTH, BUTTON_HEIGHT);
    auto rowY = [](int row) { return kFirstRowY + kRowPitch * row; };
    // Gives a button both a picture and a text. ArrowLook later swaps them when the arrows turn
    // into page buttons.
    auto arrow = [&](SoftSelectButtonInfoC* button, const QPixmap& icon, bool iconShown) {
        button->SetPixmap(icon, iconRect, false);
        button->SetIconShown(iconShown);
        button->StoreTextsShown(!iconShown);
    };
    const QString select = CatalogueText(85, "Select");
    const QString expand = CatalogueText(86, "Expand");
    arrow(MakeControl(TopPageUp, LEFT_CONTROL_X, rowY(0), QStringLiteral("1")), up, true);
    arrow(MakeControl(TopPageDown, LEFT_CONTROL_X, rowY(1), QStringLiteral("101")), down, true);
    MakeControl(ToggleBigSmallButton, LEFT_CONTROL_X, rowY(2), CatalogueText(87, "20/50"));
    arrow(MakeControl(BottomPageUp, LEFT_CONTROL_X, rowY(3), QStringLiteral("301")), up, true);
    arrow(MakeControl(BottomPageDown, LEFT_CONTROL_X, rowY(4), QStringLiteral("401")), down, true);
    MakeControl(Page1, RIGHT_CONTROL_X, rowY(0), QStringLiteral("1"))->SetHighlighted(true);
    MakeControl(TopExpand, RIGHT_CONTROL_X, rowY(1), expand)->SetHighlighted(true);
    MakeControl(Toggle100, RIGHT_CONTROL_X, rowY(2), CatalogueText(88, "100"))->SetHighlighted(true);
    MakeControl(Select, RIGHT_CONTROL_X, rowY(3), select)->SetHighlighted(true);
    MakeControl(BottomExpand, RIGHT_CONTROL_X, rowY(4), expand)->SetHighlighted(true);
    // These start hidden, and UpdateLayout shows the ones that the view needs.
    for (int control : {TopPageUp, TopPageDown, Page1, TopExpand, Toggle100, BottomExpand})
        Control(control)->hide();
    if (m_Mode != 0) {
        const int b = lowerBase;
        arrow(MakeControl(Page501, LEFT_CONTROL_X, b + rowY(0), QStringLiteral("501")), up, false);
        arrow(MakeControl(Page601, LEFT_CONTROL_X, b + rowY(1), QStringLiteral("601")), down, false);
        MakeControl(Page701, LEFT_CONTROL_X, b + rowY(2), QStringLiteral("701"));
        arrow(MakeControl(Page801, LEFT_CONTROL_X, b + rowY(3), QStringLiteral("801")), up, false);
        arrow(MakeControl(Page901, LEFT_CONTROL_X, b + rowY(4), QStringLiteral("901")), down, false);
        MakeControl(TopExpand2, RIGHT_CONTROL_X, b + rowY(1), expand)->SetHighlighted(true);
        MakeControl(Toggle100_2, RIGHT_CONTROL_X, b + rowY(2), CatalogueText(88, "100"))->SetHighlighted(true);
        MakeControl(Select2, RIGHT_CONTROL_X, b + rowY(3), select)->SetHighlighted(true);
        MakeControl(BottomExpand2, RIGHT_CONTROL_X, b + rowY(4), expand)->SetHighlighted(true);
        for (int control : {Page501, Page601, Page801, Page901, TopExpand2, Toggle100_2, Select2, BottomExpand2})
            Control(control)->hide();
    }
    auto connectTo = [this](int control, void (Display5by10ButtonModuleC::*slot)()) {
        // A module in mode 0 has no second-block controls, so those are skipped here.
        if (SoftSelectButtonInfoC* button = Control(control))
            connect(button, &SoftSelectButtonC::pressed, this, slot);
    };
    connectTo(TopPageUp, &Display5by10ButtonModuleC::OnTopPageUp);
    connectTo(TopPageDown, &Display5by10ButtonModuleC::OnTopPageDown);
    connectTo(BottomPageUp, &Display5by10ButtonModuleC::OnBottomPageUp);
    connectTo(BottomPageDown, &Display5by10ButtonModuleC::OnBottomPageDown);
    connectTo(Select, &Display5by10ButtonModuleC::OnSelect);
    // Both Select buttons share a slot, as do the Expand and 100 pairs. The slots compare sender()
    // with the upper one where the two must act differently.
    connectTo(Select2, &Display5by10ButtonModuleC::OnSelect);
    connectTo(TopExpand, &Display5by10ButtonModuleC::OnTopExpand);
    connectTo(TopExpand2, &Display5by10ButtonModuleC::OnTopExpand);
    connectTo(BottomExpand, &Display5by10ButtonModuleC::OnBottomExpand);
    connectTo(BottomExpand2, &Display5by10ButtonModuleC::OnBottomExpand);
    connectTo(ToggleBigSmallButton, &Display5by10ButtonModuleC::OnToggleBigSmall);
    connectTo(Toggle100, &Display5by10ButtonModuleC::OnToggle100);
    connectTo(Toggle100_2, &Display5by10ButtonModuleC::OnToggle100);
    connectTo(Page1, &Display5by10ButtonModuleC::OnPage1);
    for (int control : {Page501, Page601, Page701, Page801, Page901}) {
        // The control number is captured by value, since the lambda runs long after this loop has
        // ended.
        if (SoftSelectButtonInfoC* button = Control(control))
            connect(button, &SoftSelectButtonC::pressed, this, [this, control] { OnDigit(control); });
    }
    // The overlay: 12 keys a row, ten objects then the left and right
    // control button.
    static constexpr std::array<std::array<int, 2>, kRowsPerBlock> kUpperControls = {
        {{TopPageUp, Page1}, {TopPageDown, TopExpand}, {ToggleBigSmallButton, Toggle100}, {BottomPageUp, Select},
         {BottomPageDown, BottomExpand}}};
    static constexpr std::array<std::array<int, 2>, kRowsPerBlock> kLowerControls = {
        {{Page501, -1}, {Page601, TopExpand2}, {Page701, Toggle100_2}, {Page801, Select2}, {Page901, BottomExpand2}}};
    for (int row = 0; row < kRowsPerBlock; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            // Row 2, column 3 is key 12 * 2 + 3 + 1 = 28. The two controls of that row are keys 35
            // and 36.
            m_OverlayMap1[kKeysPerRow * row + column + 1] = ObjectButton(row * COLUMNS + column);
            m_OverlayMap2[kKeysPerRow * row + column + 1] = ObjectButton((row + kRowsPerBlock) * COLUMNS + column);
        }
        const auto r = static_cast<std::size_t>(row);
        m_OverlayMap1[kKeysPerRow * row + kLeftKey] = Control(kUpperControls.at(r)[0]);
        m_OverlayMap1[kKeysPerRow * row + kRightKey] = Control(kUpperControls.at(r)[1]);
        if (Control(kLowerControls.at(r)[0]) != nullptr)
            m_OverlayMap2[kKeysPerRow * row + kLeftKey] = Control(kLowerControls.at(r)[0]);
        // The first row of the lower block has no right control, marked by -1. That test comes
        // first so that -1 is never looked up.
        if (kLowerControls.at(r)[1] >= 0 && Control(kLowerControls.at(r)[1]) != nullptr)
            m_OverlayMap2[kKeysPerRow * row + kRightKey] = Control(kLowerControls.at(r)[1]);
    }
}

SoftSelectButtonInfoC* Display5by10ButtonModuleC::OverlayButton(int key, bool lowerMap) const
{
    const std::map<int, SoftSelectButtonInfoC*>& map = lowerMap ? m_OverlayMap2 : m_OverlayMap1;
    // Looks the key up without inserting it, so an unassigned key gives null and leaves the map
    // unchanged.
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// ---- the type table ------------------------------------------------------------------------------

int Display5by10ButtonModuleC::GetTypeIndex(const TObjectId& target)
{
    // The result is the type's column in the chooser and its index in kLabels. Palettes take
    // columns 2 to 5, so kind 3 gives 4. SetTarget also uses -1 to recognise a target that has no
    // list.
    switch (static_cast<int>(target.number)) {
    case TYPE_CHANNELS: return 0;
    case TYPE_GROUPS: return 1;
    case TYPE_PALETTES: {
        const int kind = static_cast<int>(target.list);
        return kind >= 1 && kind <= 4 ? 1 + kind : -1;
    }
    case TYPE_PRESETS: return 6;
    case TYPE_MACROS: return 7;
    case TYPE_EFFECTS: return 8;
    case TYPE_SNAPSHOTS: return 9;
    default: return -1;
    }
}

// Gives the data kind under which SetTarget registers the list's observer; -2 means there is
// nothing to register for.
int Display5by10ButtonModuleC::GetDataKindForType(const TObjectId& target)
{
    switch (static_cast<int>(target.number)) {
    case TYPE_CHANNELS: return 19;
    case TYPE_GROUPS: return 20;
    case TYPE_PALETTES: return 1;
    case TYPE_PRESETS: return 2;
    case TYPE_MACROS: return 12;
    case TYPE_EFFECTS: return 21;
    case TYPE_SNAPSHOTS: return 39;
    default: return -2;
    }
}

QString Display5by10ButtonModuleC::GetTypeLabel(const TObjectId& target)
{
    // The order must follow GetTypeIndex. The line breaks split the palette names over two lines
    // in the painted label.
    static const std::array<const char*, COLUMNS> kLabels = {
        "Channels",          "Groups",      "Intensity\nPalettes", "Focus\nPalettes", "Color\nPalettes",
        "Beam\nPalettes",    "Presets",     "Macros",              "Effects",         "Snapshot"};
    const int index = GetTypeIndex(target);
    return index < 0 ? QString() : QString::fromLatin1(kLabels.at(static_cast<std::size_t>(index)));
}

// Turns a key from FillTypeChooser's table into a target: first the type, then the palette kind,
// or 0 for the other types. An unknown key gives a target that GetTypeIndex rejects.
TObjectId Display5by10ButtonModuleC::ChooserTarget(int chooserKey)
{
    switch (chooserKey) {
    case 219: return {TYPE_CHANNELS, 0.0, -1.0};
    case 141: return {TYPE_GROUPS, 0.0, -1.0};
    case 205: return {TYPE_PALETTES, 1.0, -1.0};
    case 206: return {TYPE_PALETTES, 2.0, -1.0};
    case 207: return {TYPE_PALETTES, 3.0, -1.0};
    case 208: return {TYPE_PALETTES, 4.0, -1.0};
    case 140: return {TYPE_PRESETS, 0.0, -1.0};
    case 218: return {TYPE_MACROS, 0.0, -1.0};
    case 445: return {TYPE_EFFECTS, 0.0, -1.0};
    case 582: return {TYPE_SNAPSHOTS, 0.0, -1.0};
    default: return {-1.0, -1.0, -1.0};
    }
}

// ---- state ---------------------------------------------------------------------------------------

void Display5by10ButtonModuleC::GetState(int& state, TObjectId& upper, TObjectId& lower) const
{
    // An expanded half also has m_Big set, so the expanded flags must be tested before it.
    if (m_TopExpanded)
        state = STATE_TOP_EXPANDED;
    else if (m_BottomExpanded)
        state = STATE_BOTTOM_EXPANDED;
    else
        state = m_Big ? STATE_BIG : STATE_SMALL;
    upper = m_TopTarget;
    lower = m_BottomTarget;
}

int Display5by10ButtonModuleC::GetSelectionValue() const
{
    int state = STATE_BIG;
    TObjectId upper;
    TObjectId lower;
    GetState(state, upper, lower);
    return state;
}

// The targets are passed by value, which matters here: RestoreState resets both members before it
// uses its arguments.
void Display5by10ButtonModuleC::SetSelectionValue(int value) { RestoreState(value, m_TopTarget, m_BottomTarget); }

// Returns the module to a plain 50-button view, sets both targets and then reaches the wanted view
// through SwitchBigSmall. This way the layout and refresh steps are the same as for a button
// press.
void Display5by10ButtonModuleC::RestoreState(int state, TObjectId upper, TObjectId lower)
{
    // The range test relies on STATE_BIG being the lowest and STATE_BOTTOM_EXPANDED the highest
    // state value.
    if (state < STATE_BIG || state > STATE_BOTTOM_EXPANDED)
        state = STATE_BIG;
    // Cleared before the SetTarget calls below, which would otherwise toggle the chooser.
    m_SelectMode = false;
    m_TopExpanded = false;
    m_BottomExpanded = false;
    m_TopTarget = TObjectId(0.0, 0.0, -1.0);
    m_BottomTarget = TObjectId(0.0, 0.0, -1.0);
    m_TopPage = m_BottomPage = m_TopPageCount = m_BottomPageCount = 0;
    m_ChannelHeld = false;
    m_Big = true;
    for (int index = 0; index < kRowsPerBlock * COLUMNS; ++index)
        ObjectButton(index)->show();
    for (int control : {Select, TopExpand, BottomExpand})
        Control(control)->SetSelected(false);
    UpdateLayout();
    if (upper.IsUnset())
        upper = TObjectId(0.0, 0.0, -1.0);
    if (lower.IsUnset())
        lower = TObjectId(0.0, 0.0, -1.0);
    SetTarget(true, upper);
    SetTarget(false, lower);
    if (state == STATE_SMALL) {
        SwitchBigSmall();
    } else if (state == STATE_TOP_EXPANDED || state == STATE_BOTTOM_EXPANDED) {
        // An expanded half is reached by way of the 20-button view. The first switch clears both
        // expanded flags, so the wanted one can be set just after it, and the second switch then
        // enlarges that half.
        SwitchBigSmall();
        (state == STATE_TOP_EXPANDED ? m_TopExpanded : m_BottomExpanded) = true;
        SwitchBigSmall();
    } else {
        RefreshTop();
    }
}

// Leaves an ordinary 50-button view alone; a bare SwitchBigSmall would shrink that one too.
void Display5by10ButtonModuleC::LeaveExpanded()
{
    if (IsHalfExpanded())
        SwitchBigSmall();
}

void Display5by10ButtonModuleC::SetPage(bool upper, int page)
{
    (upper ? m_TopPage : m_BottomPage) = page;
    if (upper)
        RefreshTop();
    else
        RefreshBottom();
    update();
}

void Display5by10ButtonModuleC::SetMode(int mode)
{
    // A module built in mode 0 lacks the second block's controls, which UpdateLayout uses in the
    // other modes, so its mode stays fixed.
    if (m_Mode == 0)
        return;
    m_Mode = mode;
    UpdateLayout();
}

void Display5by10ButtonModuleC::SetPairFlags(bool paired, bool upperOfPair)
{
    m_Paired = paired;
    m_UpperOfPair = upperOfPair;
    // The flags decide whether Toggle100 and BottomExpand are shown, so the layout has to follow
    // at once.
    UpdateLayout();
}

// Stores a list's target, returns it to page 0 and moves its observer to the new data. Outside the
// chooser it doesn't refill the buttons for a known type; RestoreState, for one, refreshes after
// its calls.
void Display5by10ButtonModuleC::SetTarget(bool upper, const TObjectId& target)
{
    TObjectId& stored = upper ? m_TopTarget : m_BottomTarget;
    ListObserverC& observer = upper ? m_TopObserver : m_BottomObserver;
    if (GetTypeIndex(target) < 0) {
        stored = target;
        (upper ? m_TopPage : m_BottomPage) = 0;
        // The chooser is closed before the clearing, because closing it refills the lists.
        if (m_SelectMode)
            ToggleSelectMode();
        ClearButtons(!upper, 0, -1);
        update();
        return;
    }
    if (m_SelectMode && target != stored) {
        const int row = upper ? 0 : 3;
        const int oldColumn = GetTypeIndex(stored);
        if (oldColumn >= 0)
            ObjectButton(row * COLUMNS + oldColumn)->SetSelected(false);
        ObjectButton(row * COLUMNS + GetTypeIndex(target))->SetSelected(true);
    }
    stored = target;
    (upper ? m_TopPage : m_BottomPage) = 0;
    const int kind = GetDataKindForType(target);
    // The old registration has to go first, or the list would still be refreshed for changes in
    // its former type.
    if (observer.RegisteredWith() != nullptr)
        observer.RegisteredWith()->Unregister(&observer);
    if (kind != -2) {
        if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
            notifier->Register(&observer, kind);
            // A group list also follows the selection. DoRefresh tells the two kinds apart and
            // then updates just the highlights.
            if (static_cast<int>(target.number) == TYPE_GROUPS)
                notifier->Register(&observer, KIND_GROUP_SELECTION);
        }
    }
    // Comes after the target is stored, since leaving the chooser refills the lists from the
    // stored targets.
    if (m_SelectMode)
        ToggleSelectMode();
    update();
}

void Display5by10ButtonModuleC::Expand(bool upper)
{
    if (!IsHalfExpanded())
        (upper ? m_TopExpanded : m_BottomExpanded) = true;
    SwitchBigSmall();
}

void Display5by10ButtonModuleC::SwitchBigSmall()
{
    if (m_Big) {
        m_TopPage = m_SavedPage;
        // The flags change before UpdateLayout and the refreshes, which read them for the row
        // ranges, the page size and the target.
        m_Big = false;
        m_TopExpanded = false;
        m_BottomExpanded = false;
        UpdateLayout();
        RefreshTop();
        RefreshBottom();
    } else {
        m_Big = true;
        // Keeps the top page of the 20-button view, so that switching back returns to it rather
        // than to a page worked out from the larger one.
        m_SavedPage = m_TopPage;
        const int page = m_BottomExpanded ? m_BottomPage : m_TopPage;
        // Keeps roughly the same objects in view. At 20 a page, page 5 starts with 101, which is
        // on page 5 * 20 / 50 = 2 at 50 a page. Multiplying first matters, as the integer division
        // 20 / 50 alone would give 0.
        m_TopPage = page * IFaderModuleC::LAYOUT_20 / IFaderModuleC::LAYOUT_50;
        UpdateLayout();
        RefreshTop();
    }
    update();
}

void Display5by10ButtonModuleC::ToggleSelectMode()
{
    if (m_SelectMode) {
        m_SelectMode = false;
        // The saved page may belong to a list that has just been replaced, so the next return to
        // the 20-button view starts at page 0.
        m_SavedPage = 0;
        UpdateLayout();
        RefreshTop();
        RefreshBottom();
    } else {
        // Set before UpdateLayout, which tests it first. From here until the chooser closes,
        // DoRefresh leaves the buttons alone.
        m_SelectMode = true;
        UpdateLayout();
        FillTypeChooser();
    }
    update();
}

void Display5by10ButtonModuleC::HandleOverlayButton(int key, int value, int module)
{
    static constexpr int kUp = 1;
    static constexpr int kDown = 2;
    static constexpr int kDoubleTap = 3;
    static constexpr int kLowerModule = 2;
    // The second map is used just for module 2 of a 100-button module. In mode 0 each key goes to
    // the first map.
    SoftSelectButtonInfoC* button = OverlayButton(key, m_Mode != 0 && module == kLowerModule);
    if (button == nullptr)
        return;
    if (value == kUp)
        button->OnRelease();
    else if (value == kDown)
        button->OnPress();
    else if (value == kDoubleTap)
        button->OnDoubleClick();
}

// ---- the observers ------------------------------------------------------------------------------

void Display5by10ButtonModuleC::ListObserverC::DoRefresh()
{
    // The chooser uses the same buttons, and a refresh now would overwrite its choices. Closing it
    // refills both lists, so the change isn't lost.
    if (m_Module.m_SelectMode)
        return;
    const std::vector<int>& kinds = ChangedKinds();
    // When the group selection is the sole change, texts and commands still hold and updating the
    // highlights is enough. Together with another kind it takes the full refresh.
    if (kinds.size() == 1 && kinds.front() == KIND_GROUP_SELECTION) {
        m_Module.UpdateGroupHighlights(m_Upper);
        return;
    }
    // An expanded bottom list is drawn in the top area, so its observer has to refresh that one.
    if (m_Upper || m_Module.m_BottomExpanded)
        m_Module.RefreshTop();
    else
        m_Module.RefreshBottom();
}

// ---- painting -----------------------------------------------------------------------------------

void Display5by10ButtonModuleC::paintEvent(QPaintEvent* event)
{
    // The whole background is drawn off-screen and copied in one step, which avoids flicker. In
    // the chooser it stays plain black.
    QPixmap buffer(size());
    buffer.fill(Qt::black);
    if (!m_SelectMode) {
        QPainter painter(&buffer);
        painter.setPen(Qt::white);
        painter.setBackgroundMode(Qt::TransparentMode);
        const int x = GetOffsetX();
        const int y = GetOffsetY();
        auto draw = [&](const TObjectId& target, int page, int labelTop, int pageTop) {
            // A type of 0 marks an empty list, which gets neither a label nor a page number.
            if (static_cast<int>(target.number) == 0)
                return;
            const int width = LABEL_RIGHT - LABEL_LEFT + 1;
            painter.setFont(m_LabelFont);
            painter.drawText(QRect(x + LABEL_LEFT, y + labelTop, width, kLabelHeight), Qt::AlignHCenter | Qt::AlignTop,
                             GetTypeLabel(target));
            painter.setFont(m_PageFont);
            // Pages count from 0 inside the module and from 1 on screen.
            painter.drawText(QRect(x + LABEL_LEFT, y + pageTop, width, kLabelHeight), Qt::AlignHCenter | Qt::AlignTop,
                             CatalogueText(kTextPage, "Page %1").arg(page + 1));
        };
        if (m_Mode == 0 && m_BottomExpanded) {
            // Pairs the bottom target with m_TopPage, as RefreshTop does, so that the page number
            // matches the buttons.
            draw(m_BottomTarget, m_TopPage, kLabelTop, kPageTop);
        } else {
            draw(m_TopTarget, m_TopPage, kLabelTop, kPageTop);
            // A second label is needed just when the 20-button view shows two lists.
            if (m_Mode == 0 && !m_Big)
                draw(m_BottomTarget, m_BottomPage, kLowerLabelTop, kLowerPageTop);
        }
    }
    QPainter screen(this);
    // Copies the exposed part alone. The painter on the buffer has already ended with its block.
    screen.drawPixmap(event->rect(), buffer, event->rect());
}
