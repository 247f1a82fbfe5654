/*
 * Shows the current effect as property buttons on the right, with one of three panels filling the
 * space on the left. DoRefresh reads the effect under the context lock and passes it to SetValues,
 * which turns it into button texts and stores the label that TitleText uses later while painting.
 * ShowItemSelection switches the panels; m_ShownPanel and m_ActiveControl record the panel on view
 * and the property button marked for it. The constructor has to create the child controls before
 * LayoutControls places them. Painting covers the tab strip, the title and the panels behind the
 * buttons.
 */
#include "Console/Displays/Cia/DisplayCIARCEC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Cia/CIARCEItemSelectionC.h"
#include "Console/Displays/Cia/DisplayCIAButtonArrayC.h"
#include "Console/Displays/Cia/IEffectPagesSourceC.h"
#include "Console/Displays/Cia/SoftKeyTabStrip.h"
#include "Controls/ControlFonts.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Core/FirstEntryNumber.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "Text/TextCatalogueC.h"
#include "Text/TimeText.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kEditorTextCategory = 10;
// The effect page's texts in the catalogue's effect category.
enum EditorTextE : int {
    // The numbers go to GetText unchanged, so they are catalogue indexes: renumbering or closing
    // the gaps would show other words.
    EDITOR_TEXT_STEP_BASED = 1,
    EDITOR_TEXT_LINEAR = 2,
    EDITOR_TEXT_ABSOLUTE = 3,
    EDITOR_TEXT_COLOR = 4,
    EDITOR_TEXT_FOCUS = 5,
    EDITOR_TEXT_CASCADE = 6,
    EDITOR_TEXT_IMMEDIATE = 7,
    EDITOR_TEXT_CYCLES = 8,
    EDITOR_TEXT_INFINITE = 9,
    EDITOR_TEXT_SPREAD = 10,
    EDITOR_TEXT_EVEN = 11,
    EDITOR_TEXT_SOLO = 12,
    EDITOR_TEXT_FADE_BY_SIZE = 14,
    EDITOR_TEXT_FADE_BY_SIZE_AND_RATE = 15,
    EDITOR_TEXT_STOP_AND_FADE = 16,
    EDITOR_TEXT_STOP_AND_HOLD = 17,
    EDITOR_TEXT_BOUNCE = 18,
    EDITOR_TEXT_RANDOM_GROUP = 19,
    EDITOR_TEXT_RANDOM_RATE = 20,
    EDITOR_TEXT_FORWARD = 21,
    EDITOR_TEXT_REVERSE = 22,
    EDITOR_TEXT_POSITIVE = 23,
    EDITOR_TEXT_NEGATIVE = 24,
    EDITOR_TEXT_BUILD = 25,
    EDITOR_TEXT_DURATION_CYCLE = 30,
    EDITOR_TEXT_TRAIL = 31,
    EDITOR_TEXT_GROUPING = 32,
    EDITOR_TEXT_ENTRY = 33,
    EDITOR_TEXT_EXIT = 34,
    EDITOR_TEXT_TYPE = 35,
    EDITOR_TEXT_CYCLE_TIME = 36,
    EDITOR_TEXT_ATTRIBUTES = 37,
    EDITOR_TEXT_SCALE = 38,
    EDITOR_TEXT_STATUS = 39,
    EDITOR_TEXT_ALTERNATE = 40,
    EDITOR_TEXT_TIME = 45,
    EDITOR_TEXT_DUR = 69,
    EDITOR_TEXT_PARAMETERS = 70,
    EDITOR_TEXT_EFFECT = 71,
    EDITOR_TEXT_NOT_APPLICABLE = 73,
};

constexpr int kEditorSmallPoints = 10;
constexpr int kEditorTitlePoints = 14;
// A trail of exactly this value is shown as the solo text instead of a percentage.
constexpr int kEditorSoloTrail = 100;
constexpr int kEditorTimeBuffer = 32;
// Shown as the cycle time when a step's pattern reports a total of 0.
constexpr int kEditorDefaultCycle = 5000;
// On a page 1000 wide R is 999, and the left panel is 1000 - 457 = 543 wide. It ends at x 542, one
// pixel before the first rounded panel at R - 456.
constexpr int kEditorPanelGap = 457;
constexpr const char* kEditorRefreshOwner = "DisplayCIARCEC DoRefresh";
constexpr const char* kEditorPaintOwner = "DisplayCIARCEC paintEvent";
const QColor kEditorTitleColour(199, 139, 7);
const QColor kEditorChangedColour(180, 0, 0);
const QColor kEditorPanelPen(165, 155, 170);
const QColor kEditorPanelBrush(15, 25, 35);

// One property button: caption, place (x from the right edge R), size,
// tall layout and item panel mode.
struct EditorButtonC {
    int caption;
    int fromRight;
    int y;
    int height;
    bool tall;
};
constexpr int kEditorButtonWidth = 100;
// Row n describes the property with index n, both for its caption and for its place, so the rows
// must keep the order of the P_ indexes. The time caption occurs twice, for entry and for exit,
// and so can't identify a row.
constexpr std::array<EditorButtonC, DisplayCIARCEC::PROPERTIES> kEditorButtons = {{
    {EDITOR_TEXT_GROUPING, 226, 209, 48, false},
    {EDITOR_TEXT_TRAIL, 111, 209, 48, false},
    {EDITOR_TEXT_ENTRY, 226, 40, 101, true},
    {EDITOR_TEXT_TIME, 226, 146, 48, false},
    {EDITOR_TEXT_EXIT, 111, 40, 101, true},
    {EDITOR_TEXT_TIME, 111, 146, 48, false},
    {EDITOR_TEXT_DURATION_CYCLE, 341, 93, 48, false},
    {EDITOR_TEXT_TYPE, 451, 40, 48, false},
    {EDITOR_TEXT_PARAMETERS, 451, 146, 111, true},
    {EDITOR_TEXT_CYCLE_TIME, 451, 93, 48, false},
    {EDITOR_TEXT_SCALE, 341, 40, 48, false},
    {EDITOR_TEXT_ATTRIBUTES, 341, 146, 111, true},
}};

// The rounded panels behind the buttons: x from R, y, width, height, and
// the x and y roundness.
struct EditorPanelC {
    int fromRight;
    int y;
    int width;
    int height;
    int roundX;
    int roundY;
};
// The first and the last panel end at the same height: 35 + 227 and 204 + 58 are both 262.
constexpr std::array<EditorPanelC, 4> kEditorPanels = {{
    {456, 35, 220, 227, 17, 7},
    {231, 35, 110, 164, 17, 7},
    {116, 35, 110, 164, 17, 7},
    {231, 204, 225, 58, 17, 25},
}};
// The title's box: from (R - 452, 1) to (R - 5, 22).
constexpr int kEditorTitleLeft = 452;
constexpr int kEditorTitleRight = 5;
constexpr int kEditorTitleBottom = 22;

QString EditorText(int index) { return GetText(kEditorTextCategory, index); }

QString EditorTime(int ms)
{
    // Zeroed first, so the result is an empty text if nothing gets written.
    char buffer[kEditorTimeBuffer] = {};
    FormatTimeText(buffer, ms, kEditorTimeBuffer, false);
    return QString::fromLatin1(buffer);
}

QString EditorModeName(int mode)
{
    // An unknown mode gives an empty text; the entry or exit button then shows at most its cascade
    // line.
    switch (mode) {
    case 0: return EditorText(EDITOR_TEXT_STOP_AND_FADE);
    case 1: return EditorText(EDITOR_TEXT_FADE_BY_SIZE);
    case 2: return EditorText(EDITOR_TEXT_STOP_AND_HOLD);
    case 3: return EditorText(EDITOR_TEXT_FADE_BY_SIZE_AND_RATE);
    default: return {};
    }
}

QString EditorKindName(int kind)
{
    // Every kind without a case of its own is named linear, so a new kind needs a case here to be
    // told apart.
    switch (kind) {
    case EffectC::TYPE_STEP_BASED: return EditorText(EDITOR_TEXT_STEP_BASED);
    case EffectC::TYPE_ABSOLUTE: return EditorText(EDITOR_TEXT_ABSOLUTE);
    case EffectC::TYPE_COLOR: return EditorText(EDITOR_TEXT_COLOR);
    case EffectC::TYPE_FOCUS: return EditorText(EDITOR_TEXT_FOCUS);
    default: return EditorText(EDITOR_TEXT_LINEAR);
    }
}

QString EditorCascade(bool cascade)
{
    // The line break puts the mode name, which SetValues appends, on a line of its own.
    return EditorText(cascade ? EDITOR_TEXT_CASCADE : EDITOR_TEXT_IMMEDIATE) + QLatin1Char('\n');
}

// Builds the attributes button's text, one line for each attribute that applies, in a fixed order.
// Bounce and reverse count when either the effect or the pattern of its first step has them; the
// other lines depend on the effect alone.
QString EditorAttributes(const EffectC& effect)
{
    // Null for an effect without steps; then only the effect's own flags decide.
    const EffectStepC* first = effect.Steps().First() != nullptr
                                   ? static_cast<const EffectStepC*>(effect.Steps().First())
                                   : nullptr;
    const bool stepBased = effect.GetType() == EffectC::TYPE_STEP_BASED;
    QString text;
    const auto line = [&text](int index) { text += EditorText(index) + QLatin1Char('\n'); };
    if (effect.IsBounce() || (first != nullptr && first->Pattern().IsBounce()))
        line(EDITOR_TEXT_BOUNCE);
    if (effect.IsRandomGroup())
        line(EDITOR_TEXT_RANDOM_GROUP);
    // The low bound alone tells whether the random rate is on. Bounds of 20 and 50 give the random
    // rate text followed by "20 > 50".
    if (effect.GetRandomRateLow() != EffectC::RANDOM_RATE_OFF) {
        text += QStringLiteral("%1 %2 > %3\n")
                    .arg(EditorText(EDITOR_TEXT_RANDOM_RATE))
                    .arg(static_cast<int>(effect.GetRandomRateLow()))
                    .arg(static_cast<int>(effect.GetRandomRateHigh()));
    }
    // There is always exactly one direction line, forward being the fallback.
    line((first != nullptr && first->Pattern().IsReverse()) || effect.IsReverse() ? EDITOR_TEXT_REVERSE
                                                                                  : EDITOR_TEXT_FORWARD);
    // Negative is listed for any kind of effect, positive only for a step-based one, so other
    // kinds may have no such line.
    if (effect.IsNegative())
        line(EDITOR_TEXT_NEGATIVE);
    else if (stepBased)
        line(EDITOR_TEXT_POSITIVE);
    if (effect.IsAlternate())
        line(EDITOR_TEXT_ALTERNATE);
    if (effect.IsBuild())
        line(EDITOR_TEXT_BUILD);
    return text;
}

} // namespace

DisplayCIARCEC::DisplayCIARCEC(QWidget* parent, const PatternEditorServicesC& editor, IEffectPagesSourceC* source,
                               ParameterKeyManager* keys)
    : DisplayC(parent)
    , DataObserverC(1)
    , m_Services(editor)
    , m_Source(source)
    , m_TabPixmap(QStringLiteral(":/images/cia/cianotab.png"))
    , m_SmallFont(ControlFont(QStringLiteral("Arial"), kEditorSmallPoints))
    , m_TitleFont(ControlFont(QStringLiteral("Arial"), kEditorTitlePoints))
{
    // Filled in before m_Services is handed to the pattern editor, so the editor is given the same
    // notifier as the page.
    if (m_Services.notifier == nullptr)
        m_Services.notifier = DisplayServicesC::Current().notifier;
    for (CIASelectionControlC*& button : m_Properties)
        button = new CIASelectionControlC(this, true);
    m_ItemSelection = new CIARCEItemSelectionC(this, m_Services.context, m_Services.commands);
    m_PatternEditor = new QPatternEditorControl(this, m_Services);
    m_ButtonArray = new DisplayCIAButtonArrayC(this, keys, m_Services.commands);
    for (SoftSelectButtonC*& part : m_PartButtons) {
        part = new SoftSelectButtonC(this);
        part->SetSelectable(true);
        part->SetSelected(true);
        part->hide();
    }
    setFocusPolicy(Qt::NoFocus);
    // Needs all the properties and panels created above, as it sets their geometry. It also brings
    // up the pattern editor when no panel is on view yet.
    LayoutControls();
    for (int index = 0; index < PROPERTIES; ++index) {
        const EditorButtonC& row = kEditorButtons.at(static_cast<std::size_t>(index));
        Property(index)->SetSubText(EditorText(row.caption));
        if (row.tall) {
            // These are plain fields, so the repaint has to be asked for separately.
            Property(index)->m_Tall = true;
            Property(index)->m_WrapText = true;
            Property(index)->update();
        }
    }
    connect(Property(P_GROUPING), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::GroupingPressed);
    connect(Property(P_TRAIL), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::TrailPressed);
    connect(Property(P_ENTRY), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::EntryPressed);
    connect(Property(P_ENTRY_TIME), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::EntryTimePressed);
    connect(Property(P_EXIT), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::ExitPressed);
    connect(Property(P_EXIT_TIME), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::ExitTimePressed);
    connect(Property(P_DURATION), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::LoopPressed);
    connect(Property(P_ATTRIBUTES), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::OptionsPressed);
    connect(Property(P_PARAMETERS), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::ParamsPressed);
    connect(Property(P_SCALE), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::SizePressed);
    connect(Property(P_CYCLE_TIME), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::TimePressed);
    connect(Property(P_TYPE), &CIASelectionControlC::pressed, this, &DisplayCIARCEC::TypePressed);
    using PartSlot = void (DisplayCIARCEC::*)();
    // Entry i serves part button i, so the part numbers in the names are one higher than the
    // index.
    constexpr std::array<PartSlot, kPartButtons> partSlots = {
        &DisplayCIARCEC::Part1ButtonPressed, &DisplayCIARCEC::Part2ButtonPressed, &DisplayCIARCEC::Part3ButtonPressed,
        &DisplayCIARCEC::Part4ButtonPressed, &DisplayCIARCEC::Part5ButtonPressed, &DisplayCIARCEC::Part6ButtonPressed,
        &DisplayCIARCEC::Part7ButtonPressed, &DisplayCIARCEC::Part8ButtonPressed, &DisplayCIARCEC::Part9ButtonPressed,
        &DisplayCIARCEC::Part10ButtonPressed};
    for (std::size_t part = 0; part < m_PartButtons.size(); ++part)
        connect(m_PartButtons.at(part), &SoftSelectButtonC::pressed, this, partSlots.at(part));
    if (m_Services.notifier != nullptr) {
        // The page registers once for each observed kind, and not at all when neither the caller
        // nor the display services gave a notifier.
        for (int kind : kObservedKinds)
            m_Services.notifier->Register(this, kind);
    }
}

DisplayCIARCEC::~DisplayCIARCEC()
{
    // Comes before the deletes, so the page has left the notifier by the time its panels are gone.
    if (DataNotifierC* registry = RegisteredWith())
        registry->Unregister(this);
    // The panels read the context the page was given: they go before it.
    delete m_PatternEditor;
    // Deleting a child widget removes it from its parent's list, so Qt doesn't delete it a second
    // time. The remaining children are left to Qt.
    delete m_ItemSelection;
}

// ---- layout and panels ---------------------------------------------------------------------

void DisplayCIARCEC::LayoutControls()
{
    // The last pixel column, width - 1. On a page 1000 wide, a button 451 from the right starts at
    // x 548 and, being 100 wide, ends at 647.
    const int r = rect().right();
    for (int index = 0; index < PROPERTIES; ++index) {
        const EditorButtonC& row = kEditorButtons.at(static_cast<std::size_t>(index));
        Property(index)->setGeometry(r - row.fromRight, row.y, kEditorButtonWidth, row.height);
        // The visibility of these two belongs to SetValues, which hides them for step-based
        // effects; showing them here would bring them back at every resize.
        if (index != P_GROUPING && index != P_TRAIL)
            Property(index)->show();
    }
    // From (0, 0) to (R - 457, B), both corners included.
    const QRect left(0, 0, std::max(0, width() - kEditorPanelGap), height());
    // All three panels get the same place, hidden ones included, so switching needs no new layout.
    // On a page narrower than 457 their width stays at 0 and doesn't go negative.
    m_ItemSelection->setGeometry(left);
    m_PatternEditor->setGeometry(left);
    m_ButtonArray->setGeometry(left);
    // Only when no panel is set: a later resize must not replace the panel the user has open.
    if (m_ShownPanel == nullptr) {
        m_ButtonArray->hide();
        m_PatternEditor->show();
        m_ShownPanel = m_PatternEditor;
        m_ItemSelection->hide();
    }
}

// Brings up the panel that belongs to a code. The old panel and the old button mark are always
// cleared first, so at most one panel is on view and at most one property is marked, also when the
// same code comes twice.
void DisplayCIARCEC::ShowItemSelection(int code)
{
    if (m_ShownPanel != nullptr)
        m_ShownPanel->hide();
    m_ShownPanel = nullptr;
    if (m_ActiveControl != nullptr)
        m_ActiveControl->SetValue(CIASelectionControlC::UNSELECTED);
    m_ActiveControl = nullptr;

    // Stays null for the two cases that return early; every case that breaks out of the switch
    // sets it, which the code after the switch relies on.
    CIASelectionControlC* button = nullptr;
    int mode = CIARCEItemSelectionC::ITEM_NONE;
    switch (code) {
    case CODE_TYPE:
    case CODE_TYPE_CHOICE:
        button = Property(P_TYPE);
        mode = CIARCEItemSelectionC::ITEM_TYPE;
        break;
    case CODE_ENTRY:
        button = Property(P_ENTRY);
        mode = CIARCEItemSelectionC::ITEM_ENTRY;
        break;
    case CODE_EXIT:
        button = Property(P_EXIT);
        mode = CIARCEItemSelectionC::ITEM_EXIT;
        break;
    case CODE_ATTRIBUTES:
        button = Property(P_ATTRIBUTES);
        mode = CIARCEItemSelectionC::ITEM_OPTIONS;
        break;
    case CODE_LOOP:
        button = Property(P_DURATION);
        mode = CIARCEItemSelectionC::ITEM_LOOP;
        break;
    case CODE_GROUPING:
        button = Property(P_GROUPING);
        mode = CIARCEItemSelectionC::ITEM_GROUPING;
        break;
    case CODE_TRAIL:
        button = Property(P_TRAIL);
        mode = CIARCEItemSelectionC::ITEM_TRAIL;
        break;
    // The button strip belongs to no property, so it returns with no button marked.
    case CODE_BUTTON_STRIP:
        m_ShownPanel = m_ButtonArray;
        m_ButtonArray->show();
        return;
    // Any code not listed leads back to the pattern editor, which makes it the resting state of
    // the page.
    default:
        m_ShownPanel = m_PatternEditor;
        m_PatternEditor->show();
        return;
    }
    button->SetValue(CIASelectionControlC::SELECTED);
    m_ActiveControl = button;
    m_ShownPanel = m_ItemSelection;
    // The mode is set while the panel is still hidden, so it doesn't appear with the previous
    // items.
    m_ItemSelection->SetMode(mode);
    m_ItemSelection->show();
}

void DisplayCIARCEC::ForwardSlotSelection(int kind)
{
    // Dropped while another panel is on view, so a selection can't change an editor the user
    // doesn't see.
    if (m_ShownPanel == m_PatternEditor)
        m_PatternEditor->DoSlotSelection(kind);
}

QPatternEditorControl* DisplayCIARCEC::GetPatternEditor() const
{
    // The editor object lives as long as the page, but callers get null while another panel covers
    // its place, so they must test the result.
    return m_ShownPanel == m_PatternEditor ? m_PatternEditor : nullptr;
}

// ---- refresh ---------------------------------------------------------------------------------

void DisplayCIARCEC::DoRefresh()
{
    // Changes that arrive while the page is hidden are made up for by showEvent.
    if (!isVisible())
        return;
    IPatternEditorContextC* context = m_Services.context;
    const TObjectId target = context != nullptr ? context->CurrentTarget() : TObjectId();
    {
        // Needs nothing; reads the effect under the context lock.
        ScopedTrackedLockC lock(context != nullptr ? context->Lock() : nullptr, kEditorRefreshOwner);
        // The pointer is used only inside this block, while the lock is held, and is not kept
        // afterwards.
        EffectC* effect = context != nullptr ? context->CurrentEffect() : nullptr;
        if (effect == nullptr) {
            // Without an effect the texts are blanked and the label is dropped too; otherwise the
            // title would go on showing the label of the previous effect.
            for (int index : {P_SCALE, P_DURATION, P_TRAIL, P_GROUPING, P_ENTRY, P_ENTRY_TIME, P_EXIT, P_EXIT_TIME,
                              P_CYCLE_TIME, P_ATTRIBUTES, P_PARAMETERS, P_TYPE})
                Property(index)->SetText(QString());
            m_EffectLabel.clear();
        } else {
            SetValues(*effect, target.part);
        }
    }
    // Runs after the block, when the context lock has been released.
    m_ItemSelection->UpdateTheButtons();
    // The title is painted by the page itself and not by a child, so new button texts alone
    // wouldn't refresh it.
    update();
}

// Fills the property buttons from the effect and one of its steps. The caller must hold the
// context lock for the whole call. What belongs to the effect is written first, so it is up to
// date even when the step isn't found.
void DisplayCIARCEC::SetValues(EffectC& effect, double part)
{
    // A target with part 3 shows step 3; with part 0 it shows the first step in the effect's list.
    const double stepNumber = part > 0.0 ? part : FirstEntryNumber(&effect.Steps());
    EffectStepC* step = effect.FindOrCreateStep(stepNumber, false, false);
    const int kind = effect.GetType();
    const bool stepBased = kind == EffectC::TYPE_STEP_BASED;
    const int group = effect.GetGrouping();
    // An effect with neither a duration nor a cycle count is shown as infinite, and its exit text
    // goes without the cascade line.
    const bool runsOut = effect.GetDuration() > 0 || effect.GetCycles() > 0;

    Property(P_TYPE)->SetText(EditorKindName(kind));
    // Shown again each time, because a step-based effect displayed before may have left the button
    // hidden.
    Property(P_GROUPING)->show();
    Property(P_GROUPING)->SetText(group > 0 ? QStringLiteral("%1").arg(group) : EditorText(EDITOR_TEXT_SPREAD));
    Property(P_TRAIL)->show();
    // 100 gives the solo text, 40 gives "40 %", and 0 or less gives the even text. The test for
    // 100 has to come first, as 100 is also above 0.
    const int trail = effect.GetTrail();
    Property(P_TRAIL)->SetText(trail == kEditorSoloTrail ? EditorText(EDITOR_TEXT_SOLO)
                               : trail > 0               ? QStringLiteral("%1 %").arg(trail)
                                                         : EditorText(EDITOR_TEXT_EVEN));
    if (stepBased) {
        Property(P_GROUPING)->hide();
        Property(P_TRAIL)->hide();
    }
    // With a grouping of 1 only the mode name appears. Any other grouping puts cascade or
    // immediate above it; the exit text below also requires an effect that runs out.
    Property(P_ENTRY)->SetText((group != 1 ? EditorCascade(effect.IsEntryCascade()) : QString()) +
                               EditorModeName(effect.GetEntryMode()));
    Property(P_EXIT)->SetText((group != 1 && runsOut ? EditorCascade(effect.IsExitCascade()) : QString()) +
                              EditorModeName(effect.GetExitMode()));
    Property(P_ENTRY_TIME)->SetText(EditorTime(effect.GetEntryTime()));
    Property(P_EXIT_TIME)->SetText(EditorTime(effect.GetExitTime()));
    // A cycle count takes precedence: with 3 cycles and a duration both set, only the cycles are
    // shown.
    if (effect.GetCycles() > 0)
        Property(P_DURATION)->SetText(QStringLiteral("%1 ").arg(effect.GetCycles()) + EditorText(EDITOR_TEXT_CYCLES));
    else if (effect.GetDuration() > 0)
        Property(P_DURATION)->SetText(EditorText(EDITOR_TEXT_DUR) + QLatin1Char(' ') + EditorTime(effect.GetDuration()));
    else
        Property(P_DURATION)->SetText(EditorText(EDITOR_TEXT_INFINITE));
    // Kept as a copy, so that TitleText can use it while painting without fetching the effect
    // again.
    m_EffectLabel = QString::fromUtf8(effect.GetLabel());
    Property(P_ATTRIBUTES)->SetText(EditorAttributes(effect));

    // A step-based effect shows its own step cycle time, even if that is 0. For other kinds the
    // time comes from the step's pattern, with 0 replaced by the default; if there is no step, 0
    // is shown.
    int cycle = 0;
    if (stepBased) {
        cycle = effect.GetStepCycleTime();
    } else if (step != nullptr) {
        cycle = step->Pattern().GetTotalTime();
        if (cycle == 0)
            cycle = kEditorDefaultCycle;
    }
    Property(P_CYCLE_TIME)->SetText(EditorTime(cycle));
    if (step == nullptr)
        return;
    // A step the effect lacks keeps the last parameters and scale.
    Property(P_PARAMETERS)->SetText(QString());
    // Only a relative pattern has a scale to show; for others the button says it doesn't apply.
    Property(P_SCALE)->SetText(step->Pattern().IsRelative() ? QStringLiteral("%1").arg(static_cast<int>(step->GetSize()))
                                                            : EditorText(EDITOR_TEXT_NOT_APPLICABLE));
    QString names;
    for (int type : step->GetParameterTypes()) {
        // The context needs no null test here: DoRefresh got the effect from it, so it exists
        // whenever this method runs.
        QString name = m_Services.context->ParameterName(type);
        // A type without a name is left out, so it makes no blank line.
        if (name.isEmpty())
            continue;
        // Carets and underscores become blanks: "A^B_C" is shown as "A B C".
        name.replace(QLatin1Char('^'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
        names += name + QLatin1Char('\n');
    }
    Property(P_PARAMETERS)->SetText(names);
}

// ---- events ----------------------------------------------------------------------------------

QString DisplayCIARCEC::TitleText(bool* changed)
{
    IPatternEditorContextC* context = m_Services.context;
    const TObjectId target = context != nullptr ? context->CurrentTarget() : TObjectId();
    bool marked = false;
    // The changed mark is looked up only when there is a source and the context, if any, is not in
    // the effects mode; otherwise the title is never marked.
    if (m_Source != nullptr && (context == nullptr || context->ContextMode() != MODE_EFFECTS)) {
        ScopedTrackedLockC lock(m_Source->Lock(), kEditorPaintOwner);
        for (const IEffectPagesSourceC::LiveEffectC& live : m_Source->LiveEffects()) {
            // The first live effect with the target's number decides; later ones with the same
            // number are not looked at.
            if (live.number == target.number) {
                marked = live.changed;
                break;
            }
        }
    }
    // Written before the early return below, so the caller gets a value even when the title is
    // empty.
    if (changed != nullptr)
        *changed = marked;
    // A number of 0 or less means there is no target, and paintEvent then draws no title.
    if (target.number <= 0.0)
        return {};
    QString identity = QString::fromStdString(target.Format(false, TARGET_EFFECT));
    if (marked)
        identity += QLatin1Char('*');
    const QString effect = EditorText(EDITOR_TEXT_EFFECT);
    // If Format gives "5", a changed effect labelled Wave reads, after the effect word, "5*:
    // Wave". The arg overload with several strings replaces them in one pass, so a "%1" inside a
    // label stays as it is.
    return m_EffectLabel.isEmpty() ? QStringLiteral("%1 %2").arg(effect, identity)
                                   : QStringLiteral("%1 %2: %3").arg(effect, identity, m_EffectLabel);
}

void DisplayCIARCEC::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    if (area.isEmpty())
        return;
    // The new pixmap's pixels are undefined. Only the area to repaint is filled and copied back at
    // the end, so whatever is drawn outside it never reaches the screen.
    QPixmap buffer(size());
    QPainter painter(&buffer);
    painter.fillRect(area, Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::white);
    painter.setFont(m_SmallFont);
    const QRect page = rect();
    // Without a source there is no tab strip, and mouseReleaseEvent likewise ignores presses on
    // it.
    if (m_Source != nullptr)
        SoftKeyTabStrip::Paint(painter, page, m_TabPixmap, *m_Source, EditorText(EDITOR_TEXT_STATUS));

    bool changed = false;
    const QString title = TitleText(&changed);
    const int r = page.right();
    if (!title.isEmpty()) {
        painter.setPen(changed ? kEditorChangedColour : kEditorTitleColour);
        painter.setFont(m_TitleFont);
        painter.drawText(QRect(QPoint(r - kEditorTitleLeft, 1), QPoint(r - kEditorTitleRight, kEditorTitleBottom)),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    }
    painter.setPen(kEditorPanelPen);
    painter.setBrush(kEditorPanelBrush);
    // Child widgets are painted after their parent, so the property buttons come out on top of
    // these panels. The table holds full roundness values while drawRoundedRect takes radii, hence
    // the halving: 17 becomes 8.5.
    for (const EditorPanelC& panel : kEditorPanels)
        painter.drawRoundedRect(QRect(r - panel.fromRight, panel.y, panel.width, panel.height), panel.roundX / 2.0,
                                panel.roundY / 2.0);
    // Drawing on the buffer must be finished before the buffer is itself drawn on the page.
    painter.end();
    QPainter(this).drawPixmap(area, buffer, area);
}

void DisplayCIARCEC::mouseReleaseEvent(QMouseEvent* event)
{
    DisplayC::mouseReleaseEvent(event);
    const int tab = SoftKeyTabStrip::TabAt(rect(), event->position().toPoint());
    // A negative index means the release hit no tab.
    if (tab >= 0 && m_Source != nullptr)
        SoftKeyTabStrip::Press(*m_Source, tab);
}

void DisplayCIARCEC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    // Everything is placed from the right edge, so each new width moves all the buttons.
    LayoutControls();
}

void DisplayCIARCEC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // DoRefresh does nothing on a hidden page, so one is requested now. Any observed kind would
    // do, because DoRefresh reloads everything without asking which kind changed; the search
    // avoids a second entry.
    if (std::find(m_changedKinds.begin(), m_changedKinds.end(), kObservedKinds.front()) == m_changedKinds.end())
        m_changedKinds.push_back(kObservedKinds.front());
}
