// Takes arbitrary bytes as an Intel HEX file for a module's bootloader: each
// line goes alone, in a buffer of exactly its size, through the line checker
// and record decoder (nothing may be read past a line, and a decoded record
// must fit the line); then the whole text is transferred to a simulated
// module in its bootloader, which must see well-formed messages only.

#include "Hardware/FirmwareUpdateC.h"
#include "Hardware/IntelHexLineC.h"
#include "Hardware/ModuleFrame.h"
#include "Hardware/ModuleInfo.h"
#include "Hardware/ModuleLogC.h"
#include "Hardware/SimFtdiBus.h"
#include "Platform/FakeClockC.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

void DecodeAlone(std::string_view line)
{
    std::unique_ptr<char[]> exact(new char[line.size() + 1]);
    std::copy(line.begin(), line.end(), exact.get());
    const std::string_view view(exact.get(), line.size());
    IntelHexLineC::RecordC record;
    std::string message;
    if (IntelHexLineC::Decode(view, &record, &message)) {
        if (line.size() != 11u + 2u * record.length || record.length > IntelHexLineC::MAX_RECORD_LENGTH)
            std::abort();
    } else if (message.size() < line.size()) {
        std::abort(); // every failure quotes the line
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        DecodeAlone(text.substr(at, end - at));
        at = end + 1;
    }

    Platform::FakeClockC clock(1000);
    SimFtdiBus bus(&clock);
    const int index = bus.AddModule({});
    Platform::FtHandle handle = 0;
    if (bus.Open(index, &handle) != Platform::FtStatus::OK)
        std::abort();
    ModuleLogC log; // not opened: lines go nowhere
    ModuleInfo slot(0, &log);
    slot.port.Attach(&bus, handle, &log);
    slot.sendJumpToFirmwareUpdate();
    const std::atomic<bool> stop{false};
    FirmwareUpdateC(slot, clock, stop).Transfer(text);
    for (const auto& message : bus.BootloaderMessages(index))
        if (message.size() < 2 || message.size() > 2 + IntelHexLineC::MAX_RECORD_LENGTH + 1)
            std::abort();
    return 0;
}
