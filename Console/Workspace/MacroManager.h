#pragma once
// The macro player: owns the show's macros (handed to the show by the
// context wrapper) and plays them back, at most one running macro per
// console user. Each main pass (Step) feeds every running macro's next
// command into the input queue as input of kind 2, as if the user had typed
// it: the keys up to and including the next command-ending key, or up to
// the next change of the items' value field. Three control keys steer a
// macro: a loop begin with a repeat count, a loop end, and a wait with a
// number of seconds (measured on the injected steady clock, so a wait over
// midnight lasts as long as any other).
//
// GUI thread only; no lock after its creation (singleton lock
// "MacroManager").

#include "Console/Input/IMacroManagerC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class IMessageLineC;
namespace Platform {
class IClockC;
}

// What the player needs around it; every member has a plain default.
struct MacroManagerServicesC {
    // Steady millisecond clock for the waits (null: the system clock).
    Platform::IClockC* clock = nullptr;
    // Queues one command of a user's macro (items, the value field of the
    // last item taken, user) as macro input (null: the input processor's
    // queue, kind 2).
    std::function<void(const CommandItemListC& items, std::int32_t value, int user)> queue;
    // The users' message lines (null: the message-line store, when it
    // exists).
    IMessageLineC* messages = nullptr;
};

class MacroManager final : public IMacroManagerC {
public:
    // Macro numbers a user can start.
    static constexpr int FIRST_MACRO = 1;
    static constexpr int LAST_MACRO = 1000;
    // Control keys.
    static constexpr int KEY_LOOP_BEGIN = 389;
    static constexpr int KEY_LOOP_END = 390;
    static constexpr int KEY_WAIT = 392;
    // Keys that end a command: Enter, Live, Preview, _Next, _Last.
    static constexpr int KEY_ENTER = 38;
    static constexpr int KEY_LIVE = 44;
    static constexpr int KEY_PREVIEW = 45;
    static constexpr int KEY_NEXT = 76;
    static constexpr int KEY_LAST = 77;
    // A loop count: none pending, or repeat until stopped.
    static constexpr int LOOP_NONE = 0;
    static constexpr int LOOP_ENDLESS = -1;

    explicit MacroManager(MacroManagerServicesC services = {});
    // Deletes every running record, then the macros.
    ~MacroManager() override;
    MacroManager(const MacroManager&) = delete;
    MacroManager& operator=(const MacroManager&) = delete;

    // The application's instance (creation lock "MacroManager").
    static MacroManager* Instance();
    // The instance when it was made, else null.
    static MacroManager* Existing();
    static void Shutdown();

    // The user that -1 stands for (1 until the console sets it).
    void SetOwnUser(int user) { m_ownUser = user; }

    // ---- IMacroManagerC ------------------------------------------------------------------
    // Stops whatever the user ran; false (the user left idle) for a number
    // outside 1..1000, a macro that does not exist or an empty one.
    bool StartMacro(int number, int user) override;
    // Removes the user's record; empties the user's message line and its
    // blink. Nothing without a record.
    void StopMacro(int user) override;
    void DeleteMacro(int number) override;
    void AppendKey(int number, int key, int value) override;
    void AppendText(int number, const char* text, int textKind, int value) override;
    void AppendNumber(int number, int n, int value) override;

    // Advances every running macro by at most one command, in ascending
    // user order.
    void Step() override;

    // The show's macros (the context wrapper hands them to the show).
    MacroListC& GetMacroList() { return m_macros; }
    // Whether the user has a record with items left to play.
    bool IsRunning(int user) const;

private:
    struct RunningC {
        CommandItemListC items;
        std::size_t current = 0;
        bool waiting = false;
        std::uint32_t waitStart = 0;
        std::uint32_t waitLength = 0;
        std::size_t loopStart = 0;
        int loopCount = LOOP_NONE;
    };

    int Resolve(int user) const { return user == -1 ? m_ownUser : user; }
    static bool IsCommandEnd(int code);
    // Reads the digit items from current on as a decimal number (clamped)
    // and passes them; true when another item follows the digits.
    static bool ReadCount(RunningC& record, std::uint32_t limit, std::uint32_t& count);
    void StepRecord(int user, RunningC& record, std::uint32_t now);
    void Queue(CommandItemListC& items, std::int32_t value, int user);
    IMessageLineC* Messages() const;

    MacroListC m_macros;
    std::map<int, std::unique_ptr<RunningC>> m_running;
    MacroManagerServicesC m_services;
    Platform::IClockC& m_clock;
    int m_ownUser = 1;
};
