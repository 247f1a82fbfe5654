#pragma once
// How the HID link is made: its platform back end, its pauses and time
// limits (shortened in tests), where it reads its radio settings, and how
// often it looks for receivers.

#include "Platform/Hid/HidBackend.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace Hask {

struct HidLinkTimingsC {
    std::chrono::milliseconds textReceiverStartPause{3000};   // kind 1, before its set-up
    std::chrono::milliseconds imageReceiverStartPause{10000}; // kind 0, after the splash
    std::chrono::milliseconds linkUpPause{5000};              // before a link-up report is passed on
    std::chrono::milliseconds loopPause{20};
    std::chrono::milliseconds readLimit{50};
    std::chrono::milliseconds writeLimit{200};
    std::chrono::milliseconds queueLockLimit{100};
};

// Reports queued for one receiver while it cannot take them; further ones
// are dropped, as when the queue's lock cannot be had in time.
constexpr std::size_t MAX_QUEUED_REPORTS = 4096;

struct HidLinkOptionsC {
    // Null: hidapi over hidraw.
    std::shared_ptr<Platform::HidBackend> backend;
    HidLinkTimingsC timings;
    // The ini file that holds section "VEK", keys "HaskFreq" and "HaskGroup".
    std::string iniFile = "vek.ini";
    // hidraw gives no arrival notice: the receivers are looked for again at
    // this interval (zero: only when ScanReceivers is called).
    std::chrono::milliseconds rescanInterval{2000};
};

} // namespace Hask
