// Takes arbitrary bytes as raw MIDI from a show-control gateway: straight
// into the MIDI Show Control receiver, and through the engine's gateway
// input (the raw-MIDI log line and queue, and the same bytes read as packed
// time-code values and stream announcements) and its tick. Every fired
// action must be one of the command kinds with a sane target, and a
// received cue action transmitted back must be received as the same cue.

#include "BrenixFramework/ShowControl/IShowControlGatewaysC.h"
#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/IShowMessageSinkC.h"
#include "BrenixFramework/ShowControl/MscHandlerC.h"
#include "BrenixFramework/ShowControl/ShowControlAction.h"
#include "BrenixFramework/ShowControl/ShowControlC.h"
#include "tests/Support/ShowUnderTestC.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool condition)
{
    // Aborting makes the fuzzer record the input as a crash, and unlike assert it still works when
    // NDEBUG is defined.
    if (!condition)
        std::abort();
}

// Checks each action as it is fired and keeps it, together with the last transmitted message, so
// that the test below can feed that message back to the receiver.
class CheckingSinkC : public IShowControlSinkC {
public:
    void Fire(const ShowControlAction& action) override
    {
        // This range test relies on the order of the kind constants, from KIND_GO up to
        // KIND_GO_OFF.
        Check(action.kind >= ShowControlAction::KIND_GO && action.kind <= ShowControlAction::KIND_GO_OFF);
        if (action.kind == ShowControlAction::KIND_SET) {
            // 16383 is the largest 14-bit value, which is what two 7-bit MIDI data bytes can
            // carry.
            Check(action.level >= 0 && action.level <= 16383);
        } else if (action.targetType == ShowControlAction::TARGET_CUE) {
            // Either a positive number or exactly -1 passes; 0, other negatives and NaN abort.
            Check(action.target.number == -1.0 || action.target.number > 0.0);
            Check(action.target.list == -1.0 || action.target.list >= 1.0);
        }
        fired.push_back(action);
    }
    void SendMidi(const std::uint8_t* data, int length, std::int32_t) override
    {
        Check(length > 0 && length <= MscHandlerC::BUFFER_SIZE);
        // Each call replaces the previous message, so only the latest one is left for the round
        // trip.
        sent.assign(data, data + length);
    }
    bool IsMidiTimeCodeEnabled() override { return true; }
    bool IsSmpteEnabled() override { return true; }
    bool IsInputEnabled() override { return true; }
    void LogMessage(const char*) override {}
    ShowControlListC* ShowControlLists() override { return nullptr; }

    std::vector<ShowControlAction> fired;
    std::vector<std::uint8_t> sent;
};

class QuietSinkC : public IShowMessageSinkC {
public:
    void ShowMessage(const char* text, bool) override { Check(text != nullptr); }
};

class NoGatewaysC : public IShowControlGatewaysC {
public:
    bool ConnectStream(std::int32_t, std::int32_t) override { return true; }
    bool DisconnectStream(std::int32_t, std::int32_t) override { return true; }
    bool SendRawMidi(std::int32_t, const std::uint8_t* data, int length) override
    {
        Check(data != nullptr && length > 0);
        return true;
    }
};

// The engine is built on the first call and keeps its state across inputs. It is declared last
// because it is given the other three objects, and statics are destroyed in reverse order.
ShowControlC& Engine()
{
    static ShowUnderTestC show;
    static QuietSinkC messages;
    static NoGatewaysC gateways;
    static ShowControlC engine(&gateways, show, &messages);
    return engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const int length = static_cast<int>(size);

    CheckingSinkC sink;
    MscHandlerC receiver(sink, nullptr);
    receiver.MidiData(data, length);
    Check(sink.fired.size() <= 1);
    if (sink.fired.size() == 1) {
        // This has to be a copy, since clearing the fired list below would leave a reference
        // dangling.
        const ShowControlAction received = sink.fired[0];
        const bool cue = received.kind >= ShowControlAction::KIND_GO && received.kind <= ShowControlAction::KIND_RESUME;
        receiver.ActionPerformed(received, true);
        if (cue && received.target.number > 0.0) {
            Check(!sink.sent.empty());
            // Emptied so that the count after the replay covers the replayed message alone.
            sink.fired.clear();
            receiver.MidiData(sink.sent.data(), static_cast<int>(sink.sent.size()));
            Check(sink.fired.size() == 1);
            Check(sink.fired[0].kind == received.kind);
            Check(sink.fired[0].target.number == received.target.number);
            Check(sink.fired[0].target.list == received.target.list);
        }
    }

    ShowControlC& engine = Engine();
    engine.MidiReceived(1, 1, ShowControlInputMask::KIND_MIDI_RAW_IN, length, data);
    // Reads whole groups of 8 bytes: with 20 bytes, groups start at 0 and 8 and the last 4 are
    // skipped.
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        std::uint32_t value = 0;
        std::int32_t stream = 0;
        // Copying avoids a misaligned read, as the input has no guaranteed alignment.
        std::memcpy(&value, data + at, sizeof value);
        std::memcpy(&stream, data + at + 4, sizeof stream);
        engine.TimeCodeReceived(1, stream, stream & 1, value);
        // Bits 6 and 7 of the value select the announcement: both set means found, only bit 7
        // means lost, anything else neither. For example, 0x5C2 calls StreamFound with 5 and 2.
        if ((value & 0xC0) == 0xC0)
            engine.StreamFound(static_cast<std::int32_t>(value >> 8), stream, static_cast<std::int32_t>(value & 3));
        else if ((value & 0xC0) == 0x80)
            engine.StreamLost(static_cast<std::int32_t>(value >> 8), stream, static_cast<std::int32_t>(value & 3));
    }
    // Runs last so that the tick works on whatever state the calls above left behind.
    engine.Tick();
    return 0;
}
