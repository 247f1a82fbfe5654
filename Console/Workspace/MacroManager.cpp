/*
 * Plays stored macros back into the console's input, with one record per user in m_running.
 * StartMacro puts a macro's items into a fresh record; Step then walks the records, and StepRecord
 * collects items up to a command's end and hands them to Queue, which passes them to the injected
 * callback or the input processor. Position, wait and loop state live in the record, so a macro
 * resumes where the previous Step left it. A macro that has run out keeps its emptied record until
 * the user starts or stops one.
 */
#include "Console/Workspace/MacroManager.h"

#include "Console/Core/SingletonHolder.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/IMessageLineC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Platform/Clock.h"

#include <limits>

namespace {

SingletonHolder<MacroManager>& MacroHolder()
{
    static SingletonHolder<MacroManager> holder(NamedLock::MacroManager);
    return holder;
}

constexpr int LAST_DIGIT = 9;
constexpr std::uint32_t MACRO_MS_PER_SECOND = 1000;
// A wait longer than half the 32-bit clock's turn could not be told from
// one that has ended.
constexpr std::uint32_t LONGEST_WAIT_S = std::numeric_limits<std::uint32_t>::max() / 2 / MACRO_MS_PER_SECOND;
// Kept within int, so the cast in StepRecord cannot yield a negative count that would read as
// LOOP_ENDLESS.
constexpr std::uint32_t LARGEST_LOOP_COUNT = std::numeric_limits<int>::max();

} // namespace

// The clock is chosen from m_services because services has been moved from by then; this relies on
// m_services being declared before m_clock.
MacroManager::MacroManager(MacroManagerServicesC services)
    : m_services(std::move(services)),
      m_clock(m_services.clock != nullptr ? *m_services.clock : Platform::SystemClockC::Instance())
{}

MacroManager::~MacroManager() { m_running.clear(); }

MacroManager* MacroManager::Instance() { return MacroHolder().Instance(); }

MacroManager* MacroManager::Existing() { return MacroHolder().Existing(); }

void MacroManager::Shutdown() { MacroHolder().Shutdown(); }

IMessageLineC* MacroManager::Messages() const
{
    if (m_services.messages != nullptr)
        return m_services.messages;
    return InputProcessorMessageManager::Existing();
}

bool MacroManager::StartMacro(int number, int user)
{
    user = Resolve(user);
    m_running.erase(user);
    if (number < FIRST_MACRO || number > LAST_MACRO)
        return false;
    const CommandItemListC* macro = m_macros.FindOrCreate(number, false);
    if (macro == nullptr || macro->IsEmpty())
        return false;
    auto record = std::make_unique<RunningC>();
    record->items.Assign(*macro);
    m_running[user] = std::move(record);
    return true;
}

void MacroManager::StopMacro(int user)
{
    user = Resolve(user);
    if (m_running.erase(user) == 0)
        return;
    if (IMessageLineC* messages = Messages(); messages != nullptr) {
        messages->ShowText(user, "");
        messages->Blink(user, false);
    }
}

void MacroManager::DeleteMacro(int number) { m_macros.DeleteRange(number, -1); }

void MacroManager::AppendKey(int number, int key, int value)
{
    if (CommandItemListC* macro = m_macros.FindOrCreate(number, true); macro != nullptr)
        macro->AddKey(key, false, value);
}

void MacroManager::AppendText(int number, const char* text, int textKind, int value)
{
    if (CommandItemListC* macro = m_macros.FindOrCreate(number, true); macro != nullptr)
        macro->AddText(text != nullptr ? text : "", textKind, false, value);
}

void MacroManager::AppendNumber(int number, int n, int value)
{
    if (CommandItemListC* macro = m_macros.FindOrCreate(number, true); macro != nullptr)
        macro->AddNumber(n, false, value);
}

bool MacroManager::IsRunning(int user) const
{
    const auto found = m_running.find(Resolve(user));
    return found != m_running.end() && !found->second->items.IsEmpty();
}

bool MacroManager::IsCommandEnd(int code)
{
    return code == KEY_ENTER || code == KEY_LIVE || code == KEY_PREVIEW || code == KEY_NEXT || code == KEY_LAST;
}

bool MacroManager::ReadCount(RunningC& record, std::uint32_t limit, std::uint32_t& count)
{
    const auto& items = record.items.Items();
    count = 0;
    while (record.current < items.size()) {
        const int digit = items[record.current].GetNumber();
        if (digit < 0 || digit > LAST_DIGIT)
            return true;
        // The test comes before the multiplication, so the 32-bit product cannot wrap. Digits 1
        // and 2 give 1, then 12; with the wait limit of 2147483, a count of 300000 followed by
        // another digit becomes the limit and stays there.
        count = count > (limit - static_cast<std::uint32_t>(digit)) / 10
                    ? limit
                    : count * 10 + static_cast<std::uint32_t>(digit);
        ++record.current;
    }
    return false;
}

void MacroManager::Queue(CommandItemListC& items, std::int32_t value, int user)
{
    // Lets StepRecord call this unconditionally at its end, even when the command was already sent
    // or nothing was collected.
    if (items.IsEmpty())
        return;
    if (m_services.queue) {
        m_services.queue(items, value, user);
    } else if (ConsoleInputProcessorC* input = ConsoleInputProcessorC::Existing(); input != nullptr) {
        input->QueueCommands(items, ConsoleInputProcessorC::SOURCE_MACRO, -1, value, user, true);
    }
    items.Clear();
}

void MacroManager::Step()
{
    const std::uint32_t now = m_clock.Milliseconds();
    // Queueing must not start or stop a macro for the user being stepped, as that would erase the
    // record in use here.
    for (auto& [user, record] : m_running)
        StepRecord(user, *record, now);
}

void MacroManager::StepRecord(int user, RunningC& record, std::uint32_t now)
{
    if (record.waiting) {
        // The pass that ends a wait plays nothing; the next command goes out on a later Step.
        if (Platform::ElapsedMs(record.waitStart, now) > record.waitLength)
            record.waiting = false;
        return;
    }
    CommandItemListC command;
    std::int32_t value = 0;
    bool pendingItems = false;
    bool commandEnd = false;
    while (!record.items.IsEmpty() && !commandEnd) {
        const auto& items = record.items.Items();
        if (record.current >= items.size()) {
            record.items.Clear();
            if (IMessageLineC* messages = Messages(); messages != nullptr)
                messages->ShowText(user, "");
            break;
        }
        const CommandItemC& item = items[record.current];
        const int code = item.GetNumber();
        // A command also closes when the next item's value differs, since one queued command
        // carries a single value: with values 5, 5, 7 the second item is the last one taken.
        commandEnd = IsCommandEnd(code) ||
                     (record.current + 1 < items.size() && items[record.current + 1].GetValue() != item.GetValue());
        if (code == KEY_LOOP_END) {
            if (record.loopCount == LOOP_NONE) {
                ++record.current;
            } else {
                // With a count of 3 the end key jumps back three times, leaving 2, 1 and 0, so the
                // body plays four times. The endless count of -1 is not decremented.
                if (record.loopCount > 0)
                    --record.loopCount;
                record.current = record.loopStart;
            }
            // Ends the pass after each jump, so even an endless loop with an empty body cannot
            // hold Step forever.
            break;
        }
        if (code == KEY_LOOP_BEGIN) {
            ++record.current;
            record.loopCount = LOOP_NONE;
            std::uint32_t count = 0;
            // False means the list ended in the digits, so no loop is set. A begin key followed
            // directly by a non-digit item gives count 0 and loops endlessly.
            if (ReadCount(record, LARGEST_LOOP_COUNT, count)) {
                record.loopStart = record.current;
                record.loopCount = count == 0 ? LOOP_ENDLESS : static_cast<int>(count);
            }
            break;
        }
        if (code == KEY_WAIT) {
            ++record.current;
            // Stops the collecting so that items behind the wait stay untouched; keys gathered
            // before it are still sent by the Queue call after the loop.
            commandEnd = true;
            std::uint32_t seconds = 0;
            if (ReadCount(record, LONGEST_WAIT_S, seconds)) {
                record.waitStart = now;
                // The clamped seconds keep this product at 2147483000 or less, within 32 bits.
                record.waitLength = seconds * MACRO_MS_PER_SECOND;
                record.waiting = true;
            }
            continue;
        }
        if (code == -1 || item.GetKind() == CommandItemC::KIND_TEXT || item.GetKind() == CommandItemC::KIND_NUMBER) {
            value = item.GetValue();
            pendingItems = true;
            if (item.GetKind() == CommandItemC::KIND_NUMBER)
                command.AddNumber(code, false, value);
            else
                command.AddText(item.GetText(), CommandItemC::KIND_TEXT, false, value);
            if (commandEnd)
                Queue(command, value, user);
            ++record.current;
            continue;
        }
        // A key: the numbers or texts before it go out as a command of their
        // own, the key starts the next.
        if (pendingItems) {
            // Sent before value changes, because it still holds the field of the items being sent.
            Queue(command, value, user);
            pendingItems = false;
        }
        value = item.GetValue();
        ++record.current;
        command.AddKey(code, false, value);
        if (commandEnd)
            Queue(command, value, user);
    }
    Queue(command, value, user);
}
