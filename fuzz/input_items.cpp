// Takes arbitrary bytes as a stream of input records for the console's input
// processor: item lists of keys, numbers and texts with any source, edge and
// feed mode, PC keyboard keys with any modifiers, and a workspace whose
// modal, browser and macro-editor states the bytes switch. Every list runs
// through the local key stages, the handler table and the command text; the
// clock moves so that auto-repeat fires. After each drain the queue must be
// empty (records queued by handlers run in the same drain).

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/IKeyboardModifiersC.h"
#include "Console/Input/ISoftkeyManagerC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Platform/FakeClockC.h"
#include "Text/CommandKeywords.h"

#include <QtCore/qnamespace.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Runs one console input processor, kept for all inputs, through operations decoded by ReaderC.
// The fake workspace, modifiers and softkeys hold nothing themselves: they answer from g_state,
// which is reset for each input and rewritten by operation 2, so the processor meets the new
// answers at its next question. Operations 0 and 1 hand keys and item lists to the processor, and
// operation 3 moves the clock and drains the queue. A last drain keeps queued records from
// reaching the next input.
struct FuzzStateC {
    int modal = 0;
    bool browser = false;
    bool browserList = false;
    bool macroEditor = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    int softkey = -1;
    int mode = 0;
};

FuzzStateC g_state;

class FuzzWorkspaceC : public IWorkspaceManagerC {
public:
    int GetChannelDisplayMode() const override { return g_state.mode; }
    // The one field the processor itself can change: a mode set here is what GetChannelDisplayMode
    // returns until the next input resets it.
    void SetChannelDisplayMode(int mode, int) override { g_state.mode = mode; }
    int ModalCount() const override { return g_state.modal; }
    bool IsBrowserOpen() const override { return g_state.browser; }
    // Shares the flag of IsBrowserOpen, so an open browser always has the focus here.
    bool BrowserHasFocus() const override { return g_state.browser; }
    bool IsBrowserListFocused() const override { return g_state.browserList; }
    bool IsMacroEditorRecording() const override { return g_state.macroEditor; }
    bool CheckCursorModeExit(bool) override { return g_state.browserList; }
};

class FuzzModifiersC : public IKeyboardModifiersC {
public:
    bool IsShiftDown() const override { return g_state.shift; }
    bool IsCtrlDown() const override { return g_state.ctrl; }
    bool IsAltDown() const override { return g_state.alt; }
};

class FuzzSoftkeysC : public ISoftkeyManagerC {
public:
    // Every softkey index gets the same code, from -1 to 808 once operation 2 has set it.
    int GetKeyCode(int) const override { return g_state.softkey; }
};

struct FuzzWorldC {
    FuzzWorldC()
    {
        FillCommandKeywords();
        ConsoleInputServicesC services;
        services.context = &wrapper;
        services.clock = &clock;
        services.workspace = &workspace;
        services.modifiers = &modifiers;
        services.softkeys = &softkeys;
        // Built last, when all the services it is given exist.
        processor = std::make_unique<ConsoleInputProcessorC>(services);
    }
    // The lambda switches the fade thread off before the wrapper is constructed; an assignment in
    // the constructor body would come too late.
    ContextWrapperC wrapper{[] {
        ContextWrapperServicesC services;
        services.startFadeThread = false;
        return services;
    }()};
    Platform::FakeClockC clock{1000};
    FuzzWorkspaceC workspace;
    FuzzModifiersC modifiers;
    FuzzSoftkeysC softkeys;
    std::unique_ptr<ConsoleInputProcessorC> processor;
};

class ReaderC {
public:
    ReaderC(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    int Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Gives 0 to 65535; bytes past the end count as 0.
    int Word() { return Byte() | (Byte() << 8); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made at the first input and never deleted. The processor and the clock therefore carry on
    // from one input to the next, while g_state starts over.
    static FuzzWorldC* world = new FuzzWorldC();
    if (size > 4096)
        return 0;
    g_state = FuzzStateC{};
    ConsoleInputProcessorC& processor = *world->processor;
    ReaderC in(data, size);
    while (in.More()) {
        // The low two bits pick the operation, bits 3 and 4 are flags for it. 0x09 queues a PC key
        // with the last argument true; 0x19 sends it to HandleKeyboardNavigationKey instead, where
        // bit 3 has no effect.
        const int op = in.Byte();
        switch (op % 4) {
        case 0: { // an item list
            const int source = in.Byte() % 14;
            const int edge = in.Byte() % 5 - 1;
            const int feedMode = in.Byte() % 6;
            // From 0 to 4 items, so an empty list is queued too.
            const int count = in.Byte() % 5;
            CommandItemListC list;
            for (int i = 0; i < count; ++i) {
                const int kind = in.Byte() % 3;
                const int value = in.Word() - 100; // -100 .. 65435: past 804 too
                // The remainder keeps the sign: -100 stays -100 and 65435 becomes 635, so keys run
                // from -100 to 899.
                if (kind == 0)
                    list.AddKey(value % 900, false, 0);
                else if (kind == 1)
                    list.AddNumber(value, false, 0);
                else
                    list.AddText(value % 2 == 0 ? "" : "Text", 1, false, 0);
            }
            processor.QueueCommands(list, source, edge, feedMode, in.Byte() % 3 - 1, (op & 8) != 0);
            break;
        }
        case 1: { // a PC key
            static const int kQtKeys[] = {Qt::Key_1, Qt::Key_B, Qt::Key_E, Qt::Key_Down, Qt::Key_Tab,
                                          Qt::Key_F1, Qt::Key_F12, Qt::Key_Return, Qt::Key_Backspace, 0};
            // The modulus must equal the number of table entries; a larger one would read past the
            // end. The last entry, 0, stands for no listed key.
            const int key = kQtKeys[in.Byte() % 10];
            const int edge = in.Byte() % 2 == 0 ? 1 : 2;
            if ((op & 16) != 0)
                processor.HandleKeyboardNavigationKey(key, edge);
            else
                processor.QueueKeyboardKey(key, edge, (op & 8) != 0);
            break;
        }
        case 2: { // the world changes
            // One bit per state, the top bit unused: 0x15 sets modal to 1 and turns on browserList
            // and shift, with the others off.
            const int bits = in.Byte();
            g_state.modal = bits & 1;
            g_state.browser = (bits & 2) != 0;
            g_state.browserList = (bits & 4) != 0;
            g_state.macroEditor = (bits & 8) != 0;
            g_state.shift = (bits & 16) != 0;
            g_state.ctrl = (bits & 32) != 0;
            g_state.alt = (bits & 64) != 0;
            g_state.softkey = in.Word() % 810 - 1;
            break;
        }
        default: // a pass
            // Moves by up to 262140, and before the drain, so that the drain already sees the new
            // time.
            world->clock.Advance(static_cast<std::uint32_t>(in.Word()) * 4);
            processor.ClearQueue();
            if (processor.QueueLength() != 0)
                std::abort();
            break;
        }
    }
    // Takes what was queued after the last pass, or when the input held no pass at all.
    processor.ClearQueue();
    if (processor.QueueLength() != 0)
        std::abort();
    return 0;
}
