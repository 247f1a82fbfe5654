#pragma once
// A simulated text receiver (kind 1) for the tests that run the remote over a
// whole console: the link options with short pauses, key presses and the
// link-up report the receiver sends, the texts it was sent into a region,
// and a GUI-thread pump that waits for a condition.

#include "Hardware/Hask/HaskReceiverIds.h"
#include "Hardware/Hask/HidLinkOptionsC.h"
#include "Platform/Hid/SimHidBackend.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class SimHaskRemoteC {
public:
    // The text receiver's slot (its HaskDevice's number).
    static constexpr int TEXT_DEVICE = 1;
    // Hardware key codes of the remote: 5, @, the Live page's Full, Enter.
    static constexpr int CODE_FIVE = 14;
    static constexpr int CODE_AT = 4;
    static constexpr int CODE_FULL = 5;
    static constexpr int CODE_ENTER = 20;
    // The console's key ids behind them: Full on the Live page, Enter.
    static constexpr int KEY_FULL = 15;
    static constexpr int KEY_ENTER = 38;
    // Input: a key's report; output: the region flag that texts follow.
    static constexpr std::uint8_t KEY_REPORT = 0xA1;
    static constexpr std::uint8_t REGION_FLAG = 0xA1;
    static constexpr std::uint8_t TEXT_PACKET = 0x91;
    static constexpr int RIGHT_COLUMN = 7;

    // Plugs the receiver in.
    SimHaskRemoteC()
        : receiver(sim->AddReceiver(Hask::RECEIVER_VENDOR_ID, Hask::RECEIVER_PRODUCT_ID_TEXT))
    {
    }

    // Over the simulation, scanned once when the link starts, with pauses of
    // a millisecond.
    Hask::HidLinkOptionsC LinkOptions() const
    {
        using namespace std::chrono_literals;
        Hask::HidLinkOptionsC link;
        link.backend = sim;
        link.rescanInterval = 0ms;
        link.timings.textReceiverStartPause = 1ms;
        link.timings.linkUpPause = 1ms;
        link.timings.loopPause = 1ms;
        return link;
    }

    // The receiver reports that the remote's radio link is up.
    void LinkUp() { sim->InjectInput(receiver, {0x00, 0x08, 0x80, 0x01}); }

    // A key down and up.
    void Press(int code)
    {
        sim->InjectInput(receiver, {0x00, KEY_REPORT, static_cast<std::uint8_t>(code), 0x00});
        sim->InjectInput(receiver, {0x00, KEY_REPORT, static_cast<std::uint8_t>(code), 0x80});
    }

    // The texts the receiver was sent into the region, in order.
    std::vector<std::string> RegionTexts(int region) const
    {
        std::vector<std::string> texts;
        int current = -1;
        for (const auto& report : sim->Outputs(receiver)) {
            if (report[1] == REGION_FLAG)
                current = report[2];
            else if (report[2] == TEXT_PACKET && current == region && report[1] >= 1)
                texts.emplace_back(report.begin() + 3, report.begin() + 3 + (report[1] - 1));
        }
        return texts;
    }

    // Runs the GUI thread's events and timers until the condition holds (or
    // the limit passed); the condition's last answer.
    template <typename ConditionT>
    static bool PumpUntil(ConditionT condition, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::yield();
        }
        return condition();
    }

    std::shared_ptr<Platform::SimHidBackend> sim = std::make_shared<Platform::SimHidBackend>();
    int receiver;
};
