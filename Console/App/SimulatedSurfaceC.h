#pragma once
// The headless console's simulated control surface (vek-headless
// --simulated-surface): a bus of simulated modules that the console's
// hardware-event component finds as it would find real ones, and the lines
// that plug modules in, press their switches and read what the console sent
// them:
//
//   surface-module TYPE [LOCATION]   -> "surface-module: INDEX" (the location
//                                       code the module reports: a wing's
//                                       slot; none: the type's own)
//   surface-switch INDEX N down|up   -> "ok surface-switch ..." (switch N of
//                                       the module's 128)
//   surface-frames INDEX MSG         -> "surface-frames: COUNT B0 B1 ..." (how
//                                       many frames of message type MSG the
//                                       console wrote, and the payload of the
//                                       last one)
//   surface-flash INDEX              -> "surface-flash: MESSAGES A=B ..." (how
//                                       many messages its bootloader got
//                                       since its last jump, and every byte
//                                       written, by address)
//
// A module's device-file name is "SimKeys": switch N types the key with the
// key id N. GUI thread; the bus guards itself against the module threads.

#include "Hardware/SimFtdiBus.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SimulatedSurfaceC {
public:
    SimFtdiBus& Bus() { return m_bus; }
    // True when the line is one of the surface lines; answer is then set
    // ("error: ..." for bad words).
    bool RunLine(const std::vector<std::string>& words, std::string& answer);

private:
    SimFtdiBus m_bus;
    std::map<int, std::array<std::uint8_t, 16>> m_switches; // per module index
};
