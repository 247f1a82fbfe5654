#pragma once
// The driver of the Hask remote's receivers: finds them, keeps one reader
// thread per open receiver (slot 0: the image receiver, slot 1: the text
// receiver), turns their input into remote events for its sink, and encodes
// the screen model's drawing commands into output reports queued for the
// receiver.
//
// The receivers' messages reach the GUI thread through the message pump, in
// the order the reader sent them; their handling checks a liveness token, so
// nothing is delivered once the driver has begun to go. hidraw gives no arrival notice: a timer
// looks for receivers again (options.rescanInterval).
//
// Threads: everything here runs on the GUI thread (the thread that made the
// driver); the reader threads touch only their own link. The destructor
// stops and joins every reader thread.

#include "Hardware/Hask/HaskReport.h"
#include "Hardware/Hask/HaskReceiverIds.h"
#include "Hardware/Hask/HidLinkOptionsC.h"
#include "Hardware/Hask/HidMessagePumpC.h"
#include "Hardware/Hask/HidReceiverLink.h"
#include "Hardware/Hask/IHaskDrawTargetC.h"
#include "Hardware/Hask/IHidEventSinkC.h"

#include <array>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QTimer;

namespace Hask {

class HumanInterfaceDevice final : public IHaskDrawTargetC {
public:
    // The singleton, made with default options on first use (GUI thread).
    static HumanInterfaceDevice* Instance();
    // Makes the singleton with these options unless one exists.
    static HumanInterfaceDevice* Create(HidLinkOptionsC options);
    static void DestroyInstance();

    explicit HumanInterfaceDevice(HidLinkOptionsC options);
    ~HumanInterfaceDevice() override;
    HumanInterfaceDevice(const HumanInterfaceDevice&) = delete;
    HumanInterfaceDevice& operator=(const HumanInterfaceDevice&) = delete;

    // Null: no sink; events are then not delivered.
    void SetSink(IHidEventSinkC* sink) { m_sink = sink; }
    // Keeps at most SPLASH_BYTES of the image, then scans.
    void SetSplashImage(const std::uint8_t* pixels, int width, int rows, int length);
    // Opens the slots of receivers that appeared (ONLINE) and closes those of
    // receivers that went (OFFLINE).
    void ScanReceivers();
    // Encodes one drawing command and queues its reports for the slot;
    // false when the slot is not open or the command was refused.
    bool SendCommand(int slot, const DrawCommandC& command) override;
    // Receiver kind 1 only: LINK_UP or LINK_DOWN for device 1.
    void ReportLinkState(bool up);
    bool IsSlotOpen(int slot) const;
    // What the GUI thread does with one message of a receiver.
    void HandleMessage(const InputMessageC& message);

private:
    struct HidReceiverSlot {
        std::shared_ptr<HidReceiverLink> link;
        bool open = false;
        std::thread reader;
    };

    bool OpenSlot(int slot, const std::string& path);
    void CloseSlot(int slot);
    void Deliver(int device, HidEventKind kind, int code = 0, int value = 0);

    HidLinkOptionsC m_options;
    std::unique_ptr<HidMessagePumpC> m_window;  // where the readers' messages are handled
    QTimer* m_rescan = nullptr;                 // owned by m_window
    std::array<HidReceiverSlot, SLOT_COUNT> m_slots;
    std::vector<std::thread> m_finishing;  // readers of closed slots, joined later
    std::vector<std::uint8_t> m_splash;
    int m_splashWidth = 0;
    int m_splashRows = 0;
    IHidEventSinkC* m_sink = nullptr;
    std::shared_ptr<OutputQueueLockC> m_outputLock;
    std::shared_ptr<int> m_alive;
};

} // namespace Hask
