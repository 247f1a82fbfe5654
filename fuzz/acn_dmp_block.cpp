// Feeds arbitrary bytes to the DMP block reader as a received PDU block:
// every message's addresses are resolved and its values decoded with
// UnpackData, the data type of each value taken in turn from all thirteen
// (and two unknown ones) starting at the first input byte. Each value that
// decodes is packed again and must give the octets it was read from. The
// sanitizers catch any read outside the input; a broken round trip aborts.

#include "Acn/Dmp/CDMPBlockReader.h"
#include "Acn/Dmp/DmpWire.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void Broken(int line)
{
    std::fprintf(stderr, "DMP invariant broken at line %d\n", line);
    std::abort();
}

// Decodes one value at the reader's cursor and checks its round trip.
bool ReadOneValue(CDMPBlockReader& reader, uint32_t type, int32_t octetsLength)
{
    const uint8_t* wire = reader.Cursor();
    const uint32_t before = reader.Remaining();
    std::vector<uint8_t> out(before + 8);
    int32_t length = octetsLength;
    if (reader.ReadValue(type, length, out.data()) != 0)
        return false;
    const uint32_t used = before - reader.Remaining();
    if (used != DmpWireSize(type, static_cast<uint32_t>(length)) || used > before)
        Broken(__LINE__);
    CDMPBuffer again(used + 8);
    if (PackData(again, CDMPAddress(0), static_cast<uint32_t>(length), out.data(), type,
                 static_cast<uint32_t>(length)) != DMP_SUCCESS)
        Broken(__LINE__);
    if (again.Length() != used || std::memcmp(again.Data(), wire, used) != 0)
        Broken(__LINE__);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    uint32_t typeIndex = data[0];
    CDMPBlockReader reader(data + 1, size - 1);
    const uint8_t* blockEnd = data + size;
    while (reader.Next()) {
        if (reader.Data() < data + 1 || reader.Data() + reader.DataLength() > blockEnd)
            Broken(__LINE__);
        const uint32_t vector = reader.Vector();
        if (vector < 1 || vector > DMP_VECTOR_MAX)
            Broken(__LINE__);
        CDMPAddress address;
        uint8_t mapType = 0;
        while (reader.ReadAddress(address, &mapType)) {
            if (address.relative || reader.Remaining() > reader.DataLength())
                Broken(__LINE__);
            const bool values = vector == DMP_SET_PROPERTY || vector == DMP_GET_PROPERTY_REPLY ||
                                vector == DMP_EVENT || vector == DMP_GET_PROPERTY_FAIL ||
                                vector == DMP_SET_PROPERTY_FAIL || vector == DMP_MAP_PROPERTY_FAIL ||
                                vector == DMP_REJECT_SUBSCRIPTION;
            if (!values)
                continue;
            const uint8_t kind = (reader.Header() & DMP_HEADER_KIND_MASK) >> DMP_HEADER_KIND_SHIFT;
            const uint32_t count = kind == DMP_KIND_SINGLE || kind == DMP_KIND_RANGE_SINGLE || address.count < 2
                                       ? 1
                                       : address.count;
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t type = typeIndex++ % 15;  // 0 and 14 are unknown
                const int32_t octets = static_cast<int32_t>(i % 6) - 1;
                if (!ReadOneValue(reader, type, octets))
                    break;
            }
        }
    }
    // UnpackData alone over the whole input, every type, every length the
    // input leaves.
    for (uint32_t type = 0; type <= DMP_TYPE_MAX + 1; ++type) {
        uint8_t out[16];
        int32_t length = size > 1 ? static_cast<int32_t>(data[1] % 9) - 1 : 0;
        const int32_t available = static_cast<int32_t>(size - 1);
        std::vector<uint8_t> big(size + 8);
        void* target = type == DMP_TYPE_OCTETS || type == DMP_TYPE_STRING ? static_cast<void*>(big.data()) : out;
        const int32_t result = UnpackData(data + 1, available, length, target, type);
        if (result == 0 && static_cast<int64_t>(DmpWireSize(type, static_cast<uint32_t>(length))) > available)
            Broken(__LINE__);
    }
    return 0;
}
