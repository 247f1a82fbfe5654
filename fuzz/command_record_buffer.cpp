// Takes arbitrary bytes as the pieces of a record buffer that a peer sends
// ahead of a show: the first byte sets the piece length (1 + byte * 8), the
// rest is cut into pieces offered in turn. Every record the walk yields must
// lie inside the announced total, and the walk must end.

#include "BrenixFramework/MultiConsole/CommandRecordBufferC.h"
#include "fuzz/support/FuzzEnvironment.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    CommandRecordBufferC buffer([](const char*) {});
    const std::size_t cut = 1 + static_cast<std::size_t>(data[0]) * 8;
    for (std::size_t at = 1; at < size; at += cut) {
        const auto length = static_cast<std::uint32_t>(std::min(cut, size - at));
        buffer.appendPiece(data + at, length);
    }
    FuzzSupport::FuzzCheck(buffer.empty() || buffer.total() <= CommandRecordBufferC::MAX_TOTAL,
                           "command_record_buffer", "total past the bound");
    std::uint32_t position = 0;
    std::uint32_t length = 0;
    std::uint32_t walked = 4;
    std::uint32_t records = 0;
    while (const std::uint8_t* record = buffer.nextRecord(position, length)) {
        walked += 4 + length;
        FuzzSupport::FuzzCheck(walked <= buffer.total() && record != nullptr, "command_record_buffer",
                               "record past the total");
        FuzzSupport::FuzzCheck(++records <= CommandRecordBufferC::MAX_TOTAL / 4, "command_record_buffer",
                               "walk does not end");
    }
    return 0;
}
