/*
 * Lays out a grid of buttons and gives them labels, selected states and key sequences for the
 * current item type. The constructor, SetItemType and a resize all end in UpdateTheButtons, which
 * gathers the target, the effect and its step into one EffectViewC and hands it to the Fill method
 * for that type. The Fill methods walk the grid by button index, so a choice keeps its index
 * whatever the panel size, and choices beyond the last button do not appear. Commands are only
 * prepared here and are queued by the pressed button. BuildButtons must be followed by
 * UpdateTheButtons, because new buttons have no commands.
 */
#include "Console/Displays/Cia/CIARCEItemSelectionC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Cia/CIARCEItemButtonC.h"
#include "Console/Displays/Cia/IPatternEditorContextC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "Text/TextCatalogueC.h"

#include <QPainter>

namespace {

constexpr int RCE_TEXT_CATEGORY = 10;
constexpr int kPanelNumberSize = 32;
constexpr const char* kPanelLockOwner = "CIARCEItemSelectionC UpdateTheButtons";
const QColor kPanelBackground{15, 25, 35};

// Console key ids of the commands.
enum PanelKey : int {
    RCE_KEY_RESET_COMMAND = 552,
    RCE_KEY_ENTER = 38,
    RCE_KEY_EFFECT = 118,
    RCE_KEY_GROUPING = 395,
    RCE_KEY_TRAIL = 396,
    RCE_KEY_ENTRY = 410,
    RCE_KEY_EXIT = 466,
    RCE_KEY_CASCADE = 467,
    RCE_KEY_IMMEDIATE = 468,
    RCE_KEY_BOUNCE = 446,
    RCE_KEY_RANDOM_GROUPS = 447,
    RCE_KEY_RANDOM_RATE = 448,
    RCE_KEY_FORWARD = 527,
    RCE_KEY_REVERSE = 407,
    RCE_KEY_POSITIVE = 526,
    RCE_KEY_NEGATIVE = 469,
    RCE_KEY_BUILD = 471,
    RCE_KEY_DURATION = 277,
    RCE_KEY_CYCLES = 449,
    RCE_KEY_TYPE = 459,
    RCE_KEY_STEP_BASED = 451,
    RCE_KEY_LINEAR = 422,
    RCE_KEY_FOCUS = 220,
    RCE_KEY_COLOR = 510,
    RCE_KEY_ABSOLUTE = 458,
};

// The effect page's texts in the catalogue's effect category.
enum PanelTextId : int {
    RCE_TEXT_STEP_BASED = 1,
    RCE_TEXT_LINEAR = 2,
    RCE_TEXT_ABSOLUTE = 3,
    RCE_TEXT_COLOR = 4,
    RCE_TEXT_FOCUS = 5,
    RCE_TEXT_CASCADE = 6,
    RCE_TEXT_IMMEDIATE = 7,
    RCE_TEXT_INFINITE = 9,
    RCE_TEXT_SPREAD = 10,
    RCE_TEXT_EVEN = 11,
    RCE_TEXT_SOLO = 12,
    RCE_TEXT_NUM_CYCLES = 13,
    RCE_TEXT_FADE_BY_SIZE = 14,
    RCE_TEXT_FADE_BY_SIZE_AND_RATE = 15,
    RCE_TEXT_STOP_AND_FADE = 16,
    RCE_TEXT_STOP_AND_HOLD = 17,
    RCE_TEXT_BOUNCE = 18,
    RCE_TEXT_RANDOM_GROUP = 19,
    RCE_TEXT_RANDOM_RATE = 20,
    RCE_TEXT_FORWARD = 21,
    RCE_TEXT_REVERSE = 22,
    RCE_TEXT_POSITIVE = 23,
    RCE_TEXT_NEGATIVE = 24,
    RCE_TEXT_BUILD = 25,
    RCE_TEXT_DURATION = 68,
};

// The solo button sends 100 and the plain percentages stop below it, so no value is offered twice.
constexpr int kPanelSoloTrail = 100;
constexpr int kPanelTrailStep = 10;
// Entry and exit modes.
constexpr int RCE_MODE_STOP_AND_FADE = 0;
constexpr int RCE_MODE_FADE_BY_SIZE = 1;
constexpr int RCE_MODE_STOP_AND_HOLD = 2;
constexpr int RCE_MODE_FADE_BY_SIZE_AND_RATE = 3;

QString PanelText(int index) { return GetText(RCE_TEXT_CATEGORY, index); }

} // namespace

// What one update reads: the effect (null when none), its current step
// (null when none) and the effect target's number as command text.
struct CIARCEItemSelectionC::EffectViewC {
    // Both pointers are borrowed from the context and are read only while UpdateTheButtons holds
    // its lock, so a Fill method must not store them.
    const EffectC* effect = nullptr;
    const EffectStepC* step = nullptr;
    QString target;

    // The button's list: cleared, then the reset key unless told otherwise.
    static ControlCommandListC& Begin(CIARCEItemButtonC& button, bool withReset)
    {
        // The returned reference is the button's own list, so whatever a caller adds is at once
        // what a press will queue. Assigning an empty list first drops the keys of the previous
        // item type, which would otherwise stay in front of the new ones.
        ControlCommandListC& list = button.Commands();
        list = ControlCommandListC();
        if (withReset) {
            list.AddKey(RCE_KEY_RESET_COMMAND);
        }
        return list;
    }
    void AddEffect(ControlCommandListC& list) const
    {
        list.AddKey(RCE_KEY_EFFECT);
        list.AddText(target.toUtf8().constData());
    }
    // A missing step counts as false, which lets FillOptions combine these with the effect's own
    // flags without a null check.
    bool StepBounce() const { return step != nullptr && step->Pattern().IsBounce(); }
    bool StepReverse() const { return step != nullptr && step->Pattern().IsReverse(); }
};

CIARCEItemSelectionC::CIARCEItemSelectionC(QWidget* parent, IPatternEditorContextC* context,
                                           IControlCommandQueueC* commands)
    : QWidget(parent)
    , m_context(context)
    , m_commands(commands)
{
    BuildButtons();
    UpdateTheButtons();
}

// Only the pointers are dropped here. The buttons are children of this widget, so QWidget's
// destructor deletes them afterwards.
CIARCEItemSelectionC::~CIARCEItemSelectionC() { m_buttons.clear(); }

// The type is stored without a range check. A number that matches no item, such as 5, makes
// UpdateTheButtons clear the texts and commands.
void CIARCEItemSelectionC::SetItemType(int type)
{
    m_itemType = type;
    UpdateTheButtons();
}

void CIARCEItemSelectionC::BuildButtons()
{
    // Deleting a child widget also removes it from its parent, so the old grid is gone before the
    // new one is laid out. Pointers obtained earlier from Button() are dangling after this loop.
    while (!m_buttons.empty()) {
        delete m_buttons.back();
        m_buttons.pop_back();
    }
    // The grid leaves one button's width free on the left and one button's height free at the top,
    // and stops short of the opposite edges. A panel of 400 by 240 gives x = 76, 152, 228, 304 and
    // y = 48, 96, 144, so 12 buttons. The inner loop runs over y, so indexes go down a column
    // first: 0 to 2 are the first column and 3 starts the second. A panel too small for the
    // margins gets no buttons.
    for (int x = kButtonWidth; x < width() - kButtonWidth; x += kButtonWidth) {
        for (int y = kButtonHeight; y < height() - kButtonHeight; y += kButtonHeight) {
            auto* button = new CIARCEItemButtonC(this, m_commands);
            button->setGeometry(x, y, kButtonWidth, kButtonHeight);
            button->SetSelectable(true);
            button->SetSelected(false);
            button->m_wordWrap = true;
            // Qt does not show a child that is added to an already visible parent, so without this
            // call the buttons rebuilt by a resize would stay hidden.
            button->show();
            m_buttons.push_back(button);
        }
    }
}

// Refreshes the buttons from the effect as it is now; nothing in this class calls it when the
// effect or target changes elsewhere, so that is up to the owner of the panel. With no context the
// target stays at -1 and the effect and step stay null, and the Fill methods still write labels
// and commands.
void CIARCEItemSelectionC::UpdateTheButtons()
{
    EffectViewC view;
    TObjectId target(-1.0, -1.0, -1.0);
    if (m_context != nullptr) {
        target = m_context->CurrentTarget();
    }
    TObjectId named = target;
    // The part is removed only from the copy, so the commands name the effect as a whole, while
    // target.part is still needed below to pick the step.
    named.part = -1.0;
    char number[kPanelNumberSize] = {};
    FormatObjectNumber(number, sizeof number, named.number, true);
    view.target = QString::fromUtf8(number);

    // Needs nothing; takes the context lock for the rest of the update.
    ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kPanelLockOwner);
    EffectC* effect = m_context != nullptr ? m_context->CurrentEffect() : nullptr;
    view.effect = effect;
    if (effect != nullptr) {
        double part = target.part;
        // A target without a positive part stands for the whole effect, so the first step is used
        // for the step flags, or number 1 when the list is empty or its first entry is null. A
        // target part of 3 is used as it is.
        if (part <= 0.0) {
            part = (!effect->Steps().IsEmpty() && effect->Steps().First() != nullptr) ? effect->Steps().FirstNumber()
                                                                                      : 1.0;
        }
        view.step = effect->FindOrCreateStep(part, false, false);
    }

    // Types without a Fill method are cleared before the button count is checked, so this works on
    // a grid of any size. A new item type has to be added to this condition as well as to the
    // switch, or it ends here.
    if (m_itemType != ITEM_GROUPING && m_itemType != ITEM_OPTIONS && m_itemType != ITEM_ENTRY &&
        m_itemType != ITEM_EXIT && m_itemType != ITEM_TYPE && m_itemType != ITEM_TRAIL && m_itemType != ITEM_LOOP) {
        for (CIARCEItemButtonC* button : m_buttons) {
            button->SetText(QString());
            button->Commands() = ControlCommandListC();
        }
        return;
    }
    // A grid this small keeps whatever the buttons held before, so after a type change they can
    // still show the previous type's choices.
    if (ButtonCount() < kMinimumButtons) {
        return;
    }
    switch (m_itemType) {
    case ITEM_GROUPING:
        FillGrouping(view);
        break;
    case ITEM_TRAIL:
        FillTrail(view);
        break;
    case ITEM_LOOP:
        FillLoop(view);
        break;
    case ITEM_ENTRY:
        FillEntry(view);
        break;
    case ITEM_EXIT:
        FillExit(view);
        break;
    case ITEM_OPTIONS:
        FillOptions(view);
        break;
    // Only ITEM_TYPE gets here, since the condition above has already returned for types that have
    // no case.
    default:
        FillType(view);
        break;
    }
}

namespace {

// The command list may still hold the reset key that Begin added. The empty text is what makes a
// press do nothing, so it must not be replaced by a placeholder label.
void SetPanelBlank(CIARCEItemButtonC& button)
{
    button.SetText(QString());
    button.SetSelected(false);
}

void SetPanelChoice(CIARCEItemButtonC& button, const QString& text, bool selected)
{
    button.SetText(text);
    button.SetSelected(selected);
}

} // namespace

// The button index is the grouping value itself: button 0 sends 0 and is labelled as spread,
// button 4 sends 4 and shows "4". The highest value on offer therefore depends on how many buttons
// fit. A grouping of 0 or below selects button 0, and one beyond the last button selects none.
void CIARCEItemSelectionC::FillGrouping(const EffectViewC& view)
{
    for (int i = 0; i < ButtonCount(); ++i) {
        CIARCEItemButtonC& button = *Button(i);
        ControlCommandListC& list = EffectViewC::Begin(button, true);
        view.AddEffect(list);
        list.AddKey(RCE_KEY_GROUPING, 1);
        list.AddNumber(i);
        list.AddKey(RCE_KEY_ENTER);
        const int grouping = view.effect != nullptr ? view.effect->GetGrouping() : 0;
        if (i == 0) {
            SetPanelChoice(button, PanelText(RCE_TEXT_SPREAD), view.effect != nullptr && grouping <= 0);
        } else {
            SetPanelChoice(button, QStringLiteral("%1").arg(i, 0, 10), view.effect != nullptr && grouping == i);
        }
    }
}

void CIARCEItemSelectionC::FillTrail(const EffectViewC& view)
{
    const int trail = view.effect != nullptr ? view.effect->GetTrail() : 0;
    const bool have = view.effect != nullptr;
    for (int i = 0; i < ButtonCount(); ++i) {
        CIARCEItemButtonC& button = *Button(i);
        ControlCommandListC& list = EffectViewC::Begin(button, true);
        // Buttons from 2 on give 10 times the index less 10: button 2 is 10, button 10 is 90, and
        // button 11 would be 100, which is already the solo button's value, so it and the later
        // ones are blank. For buttons 0 and 1 the result is -10 and 0 and is not used.
        const int value = (kPanelTrailStep * i) - kPanelTrailStep;
        if (i >= 2 && value >= kPanelSoloTrail) {
            SetPanelBlank(button);
            continue;
        }
        view.AddEffect(list);
        list.AddKey(RCE_KEY_TRAIL, 1);
        // The even choice sends the trail key followed directly by enter, with no number between
        // them.
        if (i == 0) {
            list.AddKey(RCE_KEY_ENTER);
            SetPanelChoice(button, PanelText(RCE_TEXT_EVEN), have && trail <= 0);
            continue;
        }
        const int percent = i == 1 ? kPanelSoloTrail : value;
        list.AddNumber(percent);
        list.AddKey(RCE_KEY_ENTER);
        // QString::arg replaces only the %1 marker, so the lone percent sign stays in the label,
        // as in "10 %". A trail between the steps, such as 35, selects no button.
        SetPanelChoice(button, i == 1 ? PanelText(RCE_TEXT_SOLO) : QStringLiteral("%1 %").arg(value), have && trail == percent);
    }
}

// The duration and cycles buttons queue neither a number nor enter, so their command ends at the
// key and is still open. The infinite button sends the duration key and enter with no number. It
// is selected only when duration and cycles are both 0 or less; an effect with both above 0
// selects the two outer buttons together.
void CIARCEItemSelectionC::FillLoop(const EffectViewC& view)
{
    const EffectC* effect = view.effect;
    for (int i = 0; i < ButtonCount(); ++i) {
        CIARCEItemButtonC& button = *Button(i);
        ControlCommandListC& list = EffectViewC::Begin(button, true);
        if (i > 2) {
            SetPanelBlank(button);
            continue;
        }
        view.AddEffect(list);
        if (i == 0) {
            list.AddKey(RCE_KEY_DURATION, 1);
            SetPanelChoice(button, PanelText(RCE_TEXT_DURATION), effect != nullptr && effect->GetDuration() > 0);
        } else if (i == 1) {
            list.AddKey(RCE_KEY_DURATION, 1);
            list.AddKey(RCE_KEY_ENTER);
            SetPanelChoice(button, PanelText(RCE_TEXT_INFINITE),
                      effect != nullptr && effect->GetDuration() <= 0 && effect->GetCycles() <= 0);
        } else {
            list.AddKey(RCE_KEY_CYCLES, 1);
            SetPanelChoice(button, PanelText(RCE_TEXT_NUM_CYCLES), effect != nullptr && effect->GetCycles() > 0);
        }
    }
}

namespace {

// The entry's or exit's mode buttons (5 to 8) and cascade buttons (0, 1).
struct PanelModeChoiceC {
    int button;
    int text;
    int mode;
};

// Rows are picked by position as button index minus 5, so their order must follow the button
// numbers. Exit button 7, for example, takes row 2 and sends mode 0. The mode is both sent in the
// command and compared with the effect's current mode, so one wrong number would break the command
// and the selection alike.
constexpr PanelModeChoiceC kPanelModeChoices[] = {
    {5, RCE_TEXT_FADE_BY_SIZE, RCE_MODE_FADE_BY_SIZE},
    {6, RCE_TEXT_FADE_BY_SIZE_AND_RATE, RCE_MODE_FADE_BY_SIZE_AND_RATE},
    {7, RCE_TEXT_STOP_AND_FADE, RCE_MODE_STOP_AND_FADE},
    {8, RCE_TEXT_STOP_AND_HOLD, RCE_MODE_STOP_AND_HOLD},
};

} // namespace

// Entry offers only the first two mode rows, on buttons 5 and 6. The loop is bounded by the button
// count, so a grid of exactly five buttons shows the cascade and immediate choices and no modes.
void CIARCEItemSelectionC::FillEntry(const EffectViewC& view)
{
    const EffectC* effect = view.effect;
    for (int i = 0; i < ButtonCount(); ++i) {
        CIARCEItemButtonC& button = *Button(i);
        ControlCommandListC& list = EffectViewC::Begin(button, true);
        if (i == 0 || i == 1) {
            view.AddEffect(list);
            list.AddKey(RCE_KEY_ENTRY, 0);
            list.AddKey(i == 0 ? RCE_KEY_CASCADE : RCE_KEY_IMMEDIATE, 1);
            list.AddKey(RCE_KEY_ENTER);
            const bool cascade = effect != nullptr && effect->IsEntryCascade();
            SetPanelChoice(button, PanelText(i == 0 ? RCE_TEXT_CASCADE : RCE_TEXT_IMMEDIATE),
                      effect != nullptr && (i == 0 ? cascade : !cascade));
            continue;
        }
        if (i == 5 || i == 6) {
            const PanelModeChoiceC& choice = kPanelModeChoices[i - 5];
            view.AddEffect(list);
            list.AddKey(RCE_KEY_ENTRY, 1);
            list.AddNumber(choice.mode);
            list.AddKey(RCE_KEY_ENTER);
            SetPanelChoice(button, PanelText(choice.text), effect != nullptr && effect->GetEntryMode() == choice.mode);
            continue;
        }
        SetPanelBlank(button);
    }
}

void CIARCEItemSelectionC::FillExit(const EffectViewC& view)
{
    const EffectC* effect = view.effect;
    // An effect with neither a duration nor a cycle count runs on without an end of its own. It
    // then loses the cascade pair and button 8, leaving buttons 5 to 7. A grouping of 1 hides the
    // cascade pair even for a timed effect.
    const bool timed = effect != nullptr && (effect->GetDuration() > 0 || effect->GetCycles() > 0);
    const bool cascadeShown = timed && effect->GetGrouping() != 1;
    for (int i = 0; i < ButtonCount(); ++i) {
        CIARCEItemButtonC& button = *Button(i);
        ControlCommandListC& list = EffectViewC::Begin(button, true);
        if ((i == 0 || i == 1) && cascadeShown) {
            view.AddEffect(list);
            list.AddKey(RCE_KEY_EXIT, 0);
            list.AddKey(i == 0 ? RCE_KEY_CASCADE : RCE_KEY_IMMEDIATE, 1);
            list.AddKey(RCE_KEY_ENTER);
            // The effect cannot be null here, because cascadeShown requires timed and timed
            // requires an effect. Loosening either condition would need a null check on this line.
            const bool cascade = effect->IsExitCascade();
            SetPanelChoice(button, PanelText(i == 0 ? RCE_TEXT_CASCADE : RCE_TEXT_IMMEDIATE), i == 0 ? cascade : !cascade);
            continue;
        }
        if (i >= 5 && i <= 8 && (i != 8 || timed)) {
            const PanelModeChoiceC& choice = kPanelModeChoices[i - 5];
            view.AddEffect(list);
            list.AddKey(RCE_KEY_EXIT, 1);
            list.AddNumber(choice.mode);
            list.AddKey(RCE_KEY_ENTER);
            SetPanelChoice(button, PanelText(choice.text), effect != nullptr && effect->GetExitMode() == choice.mode);
            continue;
        }
        SetPanelBlank(button);
    }
}

void CIARCEItemSelectionC::FillOptions(const EffectViewC& view)
{
    struct OptionC {
        int text;
        int key;
        bool enter;
    };
    // The position in this table is the button index, and the rows from kFirstStepBasedOption on
    // appear only for step-based effects. Inserting a row before them means raising that constant
    // too. The random rate row has no enter, so its command is left open after the key.
    static constexpr OptionC kOptions[] = {
        {RCE_TEXT_BOUNCE, RCE_KEY_BOUNCE, true},     {RCE_TEXT_RANDOM_GROUP, RCE_KEY_RANDOM_GROUPS, true},
        {RCE_TEXT_RANDOM_RATE, RCE_KEY_RANDOM_RATE, false}, {RCE_TEXT_FORWARD, RCE_KEY_FORWARD, true},
        {RCE_TEXT_REVERSE, RCE_KEY_REVERSE, true},   {RCE_TEXT_POSITIVE, RCE_KEY_POSITIVE, true},
        {RCE_TEXT_NEGATIVE, RCE_KEY_NEGATIVE, true}, {RCE_TEXT_BUILD, RCE_KEY_BUILD, true},
    };
    constexpr int kFirstStepBasedOption = 5;
    const EffectC* effect = view.effect;
    const bool stepBased = effect != nullptr && effect->IsStepBased();
    for (int i = 0; i < ButtonCount(); ++i) {
        CIARCEItemButtonC& button = *Button(i);
        ControlCommandListC& list = EffectViewC::Begin(button, true);
        const bool listed = i < static_cast<int>(std::size(kOptions));
        if (!listed || (i >= kFirstStepBasedOption && !stepBased)) {
            SetPanelBlank(button);
            continue;
        }
        const OptionC& option = kOptions[i];
        view.AddEffect(list);
        list.AddKey(option.key, 1);
        if (option.enter) {
            list.AddKey(RCE_KEY_ENTER);
        }
        bool selected = false;
        if (effect != nullptr) {
            // Either the current step or the effect can set reverse, and forward is simply its
            // opposite, so exactly one of the two is selected whenever there is an effect.
            const bool reverse = view.StepReverse() || effect->IsReverse();
            switch (option.key) {
            case RCE_KEY_BOUNCE:
                selected = effect->IsBounce() || view.StepBounce();
                break;
            case RCE_KEY_RANDOM_GROUPS:
                selected = effect->IsRandomGroup();
                break;
            case RCE_KEY_RANDOM_RATE:
                selected = effect->GetRandomRateLow() != EffectC::RANDOM_RATE_OFF;
                break;
            case RCE_KEY_FORWARD:
                selected = !reverse;
                break;
            case RCE_KEY_REVERSE:
                selected = reverse;
                break;
            case RCE_KEY_POSITIVE:
                selected = !effect->IsNegative();
                break;
            case RCE_KEY_NEGATIVE:
                selected = effect->IsNegative();
                break;
            // Build is the only listed key without a case, so a row added to the table needs its
            // own case or it would show the build state.
            default:
                selected = effect->IsBuild();
                break;
            }
        }
        SetPanelChoice(button, PanelText(option.text), selected);
    }
}

// These commands carry neither the reset key nor the effect number, unlike those of the other Fill
// methods. The focus button, for example, queues the type key with 1, the focus key with 0, then
// enter.
void CIARCEItemSelectionC::FillType(const EffectViewC& view)
{
    struct TypeChoiceC {
        int text;
        int firstKey;
        int firstValue;
        int secondKey;
        int secondValue;
        int type;
    };
    static constexpr TypeChoiceC kTypes[] = {
        {RCE_TEXT_STEP_BASED, RCE_KEY_TYPE, 0, RCE_KEY_STEP_BASED, 1, EffectC::TYPE_STEP_BASED},
        {RCE_TEXT_LINEAR, RCE_KEY_TYPE, 0, RCE_KEY_LINEAR, 1, EffectC::TYPE_LINEAR},
        {RCE_TEXT_FOCUS, RCE_KEY_TYPE, 1, RCE_KEY_FOCUS, 0, EffectC::TYPE_FOCUS},
        {RCE_TEXT_COLOR, RCE_KEY_TYPE, 1, RCE_KEY_COLOR, 0, EffectC::TYPE_COLOR},
        {RCE_TEXT_ABSOLUTE, RCE_KEY_TYPE, 0, RCE_KEY_ABSOLUTE, 1, EffectC::TYPE_ABSOLUTE},
    };
    // With no effect the linear button is shown as selected, whereas the other Fill methods select
    // nothing in that case.
    const int type = view.effect != nullptr ? view.effect->GetType() : EffectC::TYPE_LINEAR;
    for (int i = 0; i < ButtonCount(); ++i) {
        CIARCEItemButtonC& button = *Button(i);
        ControlCommandListC& list = EffectViewC::Begin(button, false);
        if (i >= static_cast<int>(std::size(kTypes))) {
            SetPanelBlank(button);
            continue;
        }
        const TypeChoiceC& choice = kTypes[i];
        list.AddKey(choice.firstKey, choice.firstValue);
        list.AddKey(choice.secondKey, choice.secondValue);
        list.AddKey(RCE_KEY_ENTER);
        SetPanelChoice(button, PanelText(choice.text), type == choice.type);
    }
}

// The number of buttons depends on the panel size, so the grid is rebuilt from nothing and then
// refilled for the item type already set.
void CIARCEItemSelectionC::resizeEvent(QResizeEvent* /*event*/)
{
    BuildButtons();
    UpdateTheButtons();
}

void CIARCEItemSelectionC::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The buttons are child widgets and paint over this, so the colour shows in the margins and
    // the space left beside the grid.
    painter.fillRect(rect(), kPanelBackground);
}
