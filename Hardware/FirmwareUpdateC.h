#pragma once
// The firmware-update thread's work for one module: reads the Intel HEX file
// the request named, checks its SHA-256 digest against the approved one on
// the very bytes it is about to send, takes the port from the module thread
// (PortHandOverC), tells the module to jump into its bootloader, waits
// 500 ms, then sends the start command, one stuffed message per data record,
// the first 8 bytes of address 0 (held back until the end record, so that an
// interrupted update leaves the module in its bootloader), the end command
// and, whatever happened, the run command. Then it closes the link and gives
// the port back: the module thread finds the link gone and ends, and the
// manager reports the module gone and finds it again restarted.
//
// Every line of its log carries the slot's prefix. All waiting goes through
// the injected clock. Threads: runs on the update thread (or the caller's in
// step mode); one update at a time (the manager sees to it).

#include "Hardware/IntelHexLineC.h"
#include "Platform/Clock.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ModuleInfo;

class FirmwareUpdateC {
public:
    static constexpr std::uint32_t JUMP_WAIT_MS = 500;
    static constexpr std::size_t MAX_LINE_CHARACTERS = 255;
    static constexpr std::uint16_t MAX_ADDRESS = 0x7FFF;
    static constexpr std::uint16_t SKIPPED_FIRST = 0x4000;
    static constexpr std::uint16_t SKIPPED_LAST = 0x41FE;
    static constexpr std::size_t HELD_BACK_BYTES = 8;
    static constexpr std::size_t PROGRESS_WIDTH = 64;

    // stop: the manager is stopping (the transfer ends at the next record).
    FirmwareUpdateC(ModuleInfo& slot, Platform::IClockC& clock, const std::atomic<bool>& stop);

    // firmwareUpdateThread: the file (a path of this machine) and the digest
    // (lower-case hex) its bytes must have.
    void Run(const std::string& path, const std::string& digest);

    // The transfer of a file's text over the port (the module already in its
    // bootloader); ends with the run command.
    void Transfer(std::string_view text);

private:
    enum class StepE {
        NEXT,
        STOP
    };

    // The next line (at most 255 characters) of the text; false at its end.
    bool NextLine(std::string_view text, std::size_t* at, std::string_view* line) const;
    StepE Record(std::string_view line);
    StepE DataRecord(const IntelHexLineC::RecordC& record);
    // 0 acknowledged, 1 failed (logged).
    int SendCommand(char command);
    int SendMessage(std::uint16_t address, const std::uint8_t* data, std::size_t length);
    // The one answer byte; false when none came.
    bool ReadAnswer(std::uint8_t* answer);
    bool WriteAll(const std::vector<std::uint8_t>& bytes);

    ModuleInfo& m_slot;
    Platform::IClockC& m_clock;
    const std::atomic<bool>& m_stop;
    std::uint8_t m_heldBack[HELD_BACK_BYTES] = {};
    bool m_holding = false;
    std::string m_progress;
};
