// The effect editor page's commands: the header that ends any command in
// progress and names the effect, and the keys of the property buttons.
#include "Console/Displays/Cia/DisplayCIARCEC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Console/Displays/Cia/IEffectPagesSourceC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/EffectC.h"

namespace {
constexpr const char* kCommandHeaderOwner = "DisplayCIARCEC SendEffectCommandHeader";
constexpr const char* kCommandLoopOwner = "DisplayCIARCEC LoopPressed";
constexpr const char* kCommandSizeOwner = "DisplayCIARCEC SizePressed";
} // namespace

// The lock lives to the end of the function, so kind and cycles come from one consistent state of
// the effect. They are copied out as plain numbers, which lets callers queue commands later
// without holding the lock or a pointer to the effect.
void DisplayCIARCEC::ResolveEffect(const char* owner, int& kind, int& cycles)
{
    kind = 0;
    cycles = 0;
    IPatternEditorContextC* context = m_Services.context;
    ScopedTrackedLockC lock(context != nullptr ? context->Lock() : nullptr, owner);
    if (const EffectC* effect = context != nullptr ? context->CurrentEffect() : nullptr) {
        kind = effect->GetType();
        cycles = effect->GetCycles();
    }
}

// Every property button comes through here before its own key. withStep asks for a target with a
// step in target.part and is honoured only for a step based effect. Without a source nothing is
// read or queued.
void DisplayCIARCEC::SendEffectCommandHeader(bool withStep)
{
    if (m_Source == nullptr)
        return;
    // Enter goes first, with the feed mode that ends a command, so that a command in progress is
    // ended before the reset and the new target follow.
    m_Source->QueueCommands(CommandItemListC(KEY_ENTER, false, 0), INPUT_TYPED, FEED_END_COMMAND);
    int kind = 0;
    int cycles = 0;
    ResolveEffect(kCommandHeaderOwner, kind, cycles);
    if (kind != EffectC::TYPE_STEP_BASED)
        withStep = false;
    TObjectId target = m_Services.context != nullptr ? m_Services.context->CurrentTarget() : TObjectId();
    m_Source->QueueResetCommand();
    // A part of -1.0 addresses the effect as a whole. With a step, a part of 0 or less becomes
    // step 1, while a current part of 3.0 stays 3.0.
    if (!withStep)
        target.part = -1.0;
    else if (target.part <= 0.0)
        target.part = 1.0;
    CommandItemListC items;
    items.AddTyped(TARGET_EFFECT, target, false, 0);
    m_Source->QueueCommands(items, INPUT_TYPED, FEED_NORMAL);
}

void DisplayCIARCEC::QueueKey(int key)
{
    if (m_Source != nullptr)
        m_Source->QueueCommands(CommandItemListC(key, true, 0), INPUT_TYPED, FEED_NORMAL);
}

void DisplayCIARCEC::QueueProperty(int key)
{
    SendEffectCommandHeader(false);
    QueueKey(key);
}

void DisplayCIARCEC::GroupingPressed() { QueueProperty(KEY_GROUPING); }
void DisplayCIARCEC::TrailPressed() { QueueProperty(KEY_TRAIL); }
void DisplayCIARCEC::EntryPressed() { QueueProperty(KEY_ENTRY); }
void DisplayCIARCEC::EntryTimePressed() { QueueProperty(KEY_ENTRY_TIME); }
void DisplayCIARCEC::ExitPressed() { QueueProperty(KEY_EXIT); }
void DisplayCIARCEC::ExitTimePressed() { QueueProperty(KEY_EXIT_TIME); }
void DisplayCIARCEC::OptionsPressed() { QueueProperty(KEY_ATTRIBUTES); }
void DisplayCIARCEC::TimePressed() { QueueProperty(KEY_CYCLE_TIME); }
void DisplayCIARCEC::TypePressed() { QueueProperty(KEY_TYPE); }

// The button stands for either of two properties. An effect with 3 cycles gets KEY_CYCLES; one
// with 0 cycles, or no current effect at all, gets KEY_DURATION.
void DisplayCIARCEC::LoopPressed()
{
    SendEffectCommandHeader(false);
    // The effect is resolved under the lock; the key is queued after it is
    // released.
    int kind = 0;
    int cycles = 0;
    ResolveEffect(kCommandLoopOwner, kind, cycles);
    QueueKey(cycles > 0 ? KEY_CYCLES : KEY_DURATION);
}

void DisplayCIARCEC::SizePressed()
{
    // The effect is resolved under the lock; the header and Scale are
    // queued after it is released.
    int kind = 0;
    int cycles = 0;
    ResolveEffect(kCommandSizeOwner, kind, cycles);
    // The kind is tested before the header is sent, so for these two kinds the press queues
    // nothing and a command in progress stays as it is.
    if (kind == EffectC::TYPE_STEP_BASED || kind == EffectC::TYPE_ABSOLUTE)
        return;
    QueueProperty(KEY_SCALE);
}

void DisplayCIARCEC::ParamsPressed()
{
    // Whichever panel is up goes first, on both paths below, because the left area shows one panel
    // at a time.
    if (m_ShownPanel != nullptr) {
        m_ShownPanel->hide();
        m_ShownPanel = nullptr;
    }
    CIASelectionControlC* parameters = Property(P_PARAMETERS);
    // A second press closes the parameters: the pattern editor comes back, no control stays active
    // and nothing is queued.
    if (parameters->GetValue() == CIASelectionControlC::SELECTED) {
        parameters->SetValue(CIASelectionControlC::UNSELECTED);
        m_ActiveControl = nullptr;
        m_ShownPanel = m_PatternEditor;
        m_PatternEditor->show();
        return;
    }
    parameters->SetValue(CIASelectionControlC::SELECTED);
    // Only one property button may stay selected, so the previous one is released before
    // m_ActiveControl is overwritten.
    if (m_ActiveControl != nullptr && m_ActiveControl != parameters)
        m_ActiveControl->SetValue(CIASelectionControlC::UNSELECTED);
    m_ActiveControl = parameters;
    SendEffectCommandHeader(true);
    QueueKey(KEY_PARAMETERS);
}

// Selects a part through the command line without naming the effect. Part 3 queues the reset, then
// KEY_PART, the number 3 and Enter as one list, so the command is complete without further typing.
void DisplayCIARCEC::PartPressed(int part)
{
    if (m_Source == nullptr)
        return;
    m_Source->QueueResetCommand();
    CommandItemListC items;
    items.AddKey(KEY_PART, true, 0);
    items.AddNumber(part, false, 0);
    items.AddKey(KEY_ENTER, false, 0);
    m_Source->QueueCommands(items, INPUT_TYPED, FEED_NORMAL);
}
