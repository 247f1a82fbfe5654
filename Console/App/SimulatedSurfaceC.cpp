/*
 * Carries out one command line, already split into words, on a simulated hardware bus. A module
 * has to be plugged in first; that yields the index the other commands name, and the switch map
 * gets its entry then, so the map's keys also decide which indexes are valid. Switch lines change
 * the kept image and inject it into the bus, while the frame and flash lines only report what the
 * bus recorded.
 */
#include "Console/App/SimulatedSurfaceC.h"

#include "Hardware/KeyTables.h"
#include "Hardware/ModuleFrame.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int MAX_TYPE = 255;
constexpr int MAX_LOCATION = 255; // 255: none (the type's own location)
constexpr int SWITCHES = 128;
constexpr std::size_t FRAME_PAYLOAD = 20;

// Takes unsigned decimal digits only, so "-1" and "0x10" fail while "007" gives 7. The limit of
// six digits keeps strtol from overflowing. value is also written when the range check fails, so
// it counts only after true.
bool Number(const std::string& word, long low, long high, long& value)
{
    if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtol(word.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

} // namespace

bool SimulatedSurfaceC::RunLine(const std::vector<std::string>& words, std::string& answer)
{
    const std::string command = words.empty() ? std::string() : words.front();
    long a = 0, b = 0;
    if (command == "surface-module") {
        if ((words.size() != 2 && words.size() != 3) || !Number(words[1], 1, MAX_TYPE, a) ||
            (words.size() == 3 && !Number(words[2], 0, MAX_LOCATION, b))) {
            answer = "error: surface-module takes a module type 1 to 255 and a location code 0 to 255";
            return true;
        }
        SimFtdiBus::ModuleC module;
        module.moduleType = static_cast<int>(a);
        if (words.size() == 3)
            module.locationCode = static_cast<int>(b);
        module.deviceFileName = KeyTables::SIMULATED_DEVICE_FILE;
        module.moduleDescription = "Simulated module type " + std::to_string(a);
        const int index = m_bus.AddModule(module);
        // A cleared bit is a released switch, so a new module starts with all of them up.
        m_switches[index] = {};
        answer = "surface-module: " + std::to_string(index);
        return true;
    }
    if (command == "surface-switch") {
        if (words.size() != 4 || !Number(words[1], 0, 1000, a) || m_switches.count(static_cast<int>(a)) == 0 ||
            !Number(words[2], 0, SWITCHES - 1, b) || (words[3] != "down" && words[3] != "up")) {
            answer = "error: surface-switch takes a module index, a switch 0 to 127 and \"down\" or \"up\"";
            return true;
        }
        auto& image = m_switches[static_cast<int>(a)];
        // Switch 0 is the top bit of byte 0; switch 10 is in byte 10 / 8 = 1 with mask 0x80 >> 2 =
        // 0x20.
        const auto bit = static_cast<std::uint8_t>(0x80 >> (b % 8));
        if (words[3] == "down")
            image[b / 8] |= bit;
        else
            image[b / 8] &= static_cast<std::uint8_t>(~bit);
        // The frame holds the whole image behind a zeroed head, so switches pressed by earlier
        // lines stay down in it.
        std::vector<std::uint8_t> payload(ModuleFrame::PAYLOAD_HEAD + image.size(), 0);
        std::copy(image.begin(), image.end(), payload.begin() + ModuleFrame::PAYLOAD_HEAD);
        m_bus.InjectFrame(static_cast<int>(a), ModuleFrame::MSG_BUTTON_STATE128, payload);
        answer = "ok surface-switch " + words[1] + " " + words[2] + " " + words[3];
        return true;
    }
    if (command == "surface-frames") {
        if (words.size() != 3 || !Number(words[1], 0, 1000, a) || m_switches.count(static_cast<int>(a)) == 0 ||
            !Number(words[2], 0, MAX_TYPE, b)) {
            answer = "error: surface-frames takes a module index and a message type";
            return true;
        }
        const auto frames = m_bus.Frames(static_cast<int>(a), static_cast<std::uint8_t>(b));
        answer = "surface-frames: " + std::to_string(frames.size());
        if (!frames.empty())
            for (std::size_t i = FRAME_PAYLOAD; i < frames.back().size(); ++i)
                answer += " " + std::to_string(frames.back()[i]);
        return true;
    }
    if (command == "surface-flash") {
        if (words.size() != 2 || !Number(words[1], 0, 1000, a) || m_switches.count(static_cast<int>(a)) == 0) {
            answer = "error: surface-flash takes a module index";
            return true;
        }
        const int index = static_cast<int>(a);
        answer = "surface-flash: " + std::to_string(m_bus.BootloaderMessages(index).size());
        for (const auto& [address, byte] : m_bus.Flash(index))
            answer += " " + std::to_string(address) + "=" + std::to_string(byte);
        return true;
    }
    // Not a surface line: answer is untouched, and the caller may try the words elsewhere.
    return false;
}
