// The encoder module's keys: the category keys (with a typed page number),
// the encoder buttons, the mode keys, the effect-shape key and the encoder
// wheels with their acceleration. The encoders act only while the encoder
// manager's category-key flag is set. GUI thread, inside the drain.

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/IDeskSettingsC.h"
#include "Console/Input/IEncoderManagerC.h"
#include "Console/Input/IMessageLineC.h"
#include "Console/Input/InputAcceleration.h"
#include "Text/CommandKeywords.h"

#include <cstdlib>

namespace {

constexpr int EK_CLEAR = 36;
constexpr int EK_ENCODER_1 = 356;
constexpr int EK_CATEGORY_FIRST = 363;
constexpr int EK_CATEGORY_HELD = 367; // Encoder_Category_Other's state serves all six
constexpr int EK_HAPTIC_WHEEL = 401;
constexpr int EK_MODE_1 = 640;
constexpr int EK_ENCODERS = 6;
constexpr int EK_MODE_KEYS = 5;
constexpr int EK_MSG_CATEGORY = 22;
constexpr int EK_MSG_ENCODER_PAGE = 11;

} // namespace

void ConsoleInputProcessorC::RepeatList(const CommandItemListC& list, int count)
{
    // An entry that turns by command lists has no step size to pass, so a turn of three counts
    // runs its list three times. A count of zero sends nothing.
    for (int i = 0; i < count; ++i) {
        ProcessCommandItems(list, SOURCE_ENCODER_MODULE, EDGE_NONE_GIVEN, 0, m_lastUser, true);
    }
}

int ConsoleInputProcessorC::HandleEncoderCategoryKey(ItemsC&, CommandItemC& item, int edge)
{
    KeyStateC& held = State(EK_CATEGORY_HELD);
    // With Clear held, either edge of a category key switches the encoders off: the buttons and
    // wheels below test this flag. The next release of a category key without Clear switches them
    // on again.
    if (State(EK_CLEAR).down) {
        m_encoders.SetCategoryKeyFlag(false);
        return HANDLED;
    }
    if (edge != EDGE_UP) {
        // A press reported again while the key is down must not wipe the page digits that
        // HandleDigitKey has gathered in the accumulator.
        if (!held.down) {
            held.down = true;
            held.accumulator = 0;
            m_messageLine.Show(m_lastUser, EK_MSG_CATEGORY, EK_MSG_ENCODER_PAGE);
        }
        return HANDLED;
    }
    held.down = false;
    m_encoders.SetCategoryKeyFlag(true);
    // Key 363 gives category 1 and key 368 gives category 6.
    const int category = item.GetNumber() - EK_CATEGORY_FIRST + 1;
    if (m_encoders.GetCurrentCategory() == category) {
        // Typed pages count from one and SelectPage from zero: typing 3 selects page 2. With
        // nothing typed, or a zero, the key steps to the next page.
        m_encoders.SelectPage(held.accumulator > 0 ? held.accumulator - 1 : m_encoders.GetCurrentPage() + 1);
    } else {
        m_encoders.SelectCategory(category);
    }
    held.accumulator = 0;
    m_messageLine.Clear(m_lastUser);
    return HANDLED;
}

int ConsoleInputProcessorC::HandleEncoderKey(ItemsC&, CommandItemC& item, int edge)
{
    // The button acts on release, and its index counts from zero: key 356 is button 0.
    if (edge == EDGE_UP && m_encoders.GetCategoryKeyFlag()) {
        m_encoders.PressButton(item.GetNumber() - EK_ENCODER_1);
    }
    return HANDLED;
}

int ConsoleInputProcessorC::HandleEffectShapeKey(ItemsC&, CommandItemC&, int edge)
{
    if (edge != EDGE_UP) {
        m_encoders.ToggleEffectShapeMode();
    }
    return HANDLED;
}

int ConsoleInputProcessorC::HandleEncoderModeKey(ItemsC&, CommandItemC& item, int edge)
{
    const int index = item.GetNumber() - EK_MODE_1;
    if (index < 0 || index >= EK_MODE_KEYS) {
        return HANDLED;
    }
    KeyStateC& mode = State(item.GetNumber());
    if (edge == EDGE_DOWN) {
        mode.down = true;
        mode.used = false;
        m_encoders.ShowModeKey(index, true);
        return HANDLED | WORK_DONE;
    }
    mode.down = false;
    // The key's list runs on release, and only if nothing marked the key as used since the press.
    // Input without an edge also comes this way and runs the list at once.
    if (!mode.used) {
        ProcessCommandItems(m_encoders.GetModeKeyList(index), SOURCE_ENCODER_MODULE, EDGE_NONE_GIVEN, 0, m_lastUser,
                            true);
    }
    mode.used = false;
    m_encoders.ShowModeKey(index, false);
    return HANDLED | WORK_DONE;
}

int ConsoleInputProcessorC::HandleEncoderWheel(ItemsC& items, CommandItemC& item, int edge)
{
    // For a wheel the edge argument carries the signed number of counts turned, and the encoder's
    // number is the item that follows.
    const int delta = edge;
    const int encoder = NumberAfter(items, item);
    if (!m_encoders.GetCategoryKeyFlag()) {
        return HANDLED | WORK_DONE | STOP_ITEMS;
    }
    const int factor = m_deskSettings.EncoderAccFactor();
    int parameter = -1;
    int step = 0;
    bool fine = false;
    EncoderTurnE turns = EncoderTurnE::PARAMETER;
    // Encoders 5 and 6 of this wheel take their parameter from the haptic lookup instead of the
    // entry. The entry serves only for the fine flag, which stays false when there is no entry.
    if (item.GetNumber() == EK_HAPTIC_WHEEL && (encoder == 5 || encoder == 6)) {
        parameter = m_encoders.GetHapticParameter(encoder);
        EncoderEntryC entry;
        fine = m_encoders.GetEntry(encoder - 1, entry) && entry.fine;
        step = InputAcceleration::HapticWheelStep(encoder, delta, fine, m_encoders.GetHapticResolution(encoder),
                                                  factor);
    } else {
        EncoderEntryC entry;
        // The range is tested first, so GetEntry is asked only for indexes 0 to 5.
        if (encoder < 1 || encoder > EK_ENCODERS || !m_encoders.GetEntry(encoder - 1, entry) || !entry.enabled) {
            return HANDLED | WORK_DONE | STOP_ITEMS;
        }
        if (entry.parameter != -1) {
            parameter = entry.parameter;
            fine = entry.fine;
            turns = entry.turns;
            step = InputAcceleration::EncoderStep(delta, entry.fine, factor);
        } else if (entry.step || (entry.kind == 1 && !entry.fine)) {
            // A step entry uses its first pair of lists; an entry of kind 1 that is not fine uses
            // the second pair. The sign of the turn picks the list and its size the number of
            // runs.
            const CommandItemListC& up = entry.step ? entry.stepUp : entry.stepUp2;
            const CommandItemListC& down = entry.step ? entry.stepDown : entry.stepDown2;
            RepeatList(delta > 0 ? up : down, std::abs(delta));
            return HANDLED | WORK_DONE | STOP_ITEMS;
        }
    }
    if (parameter != -1) {
        // A parameter moves through the wheel event on the selected
        // channels (one DMX step a count when fine); the attribute wheel
        // event adjusts only the targeted effect.
        CommandKeywordId event = KW_AttributeWheel;
        if (turns == EncoderTurnE::PARAMETER)
            event = fine ? KW_FineWheel : KW_Wheel;
        CommandItemListC list;
        // The command is the event word, the parameter and the signed step, with no Enter:
        // parameter 12 turned back by 3 gives the word, 12 and -3.
        list.AddText(CommandKeyword(event), CommandItemC::KIND_TEXT, false, 0);
        list.AddNumber(parameter, false, 0);
        list.AddNumber(step, false, 0);
        ProcessCommandItems(list, SOURCE_ENCODER_MODULE, EDGE_NONE_GIVEN, 2, m_lastUser, true);
    }
    return HANDLED | WORK_DONE | STOP_ITEMS;
}
