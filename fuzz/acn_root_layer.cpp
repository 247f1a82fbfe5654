// Walks arbitrary datagrams through the ACN root layer and, inside each root
// PDU, through the nested PDU blocks of the SDT layers (1-byte vectors; the
// wrapper client block with a 2-byte vector and 6-byte header), reading
// every byte each walker hands out. The sanitizers catch any read outside
// the datagram.

#include "Acn/CPDUBlockWalker.h"
#include "Acn/RootLayer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class NullLogC : public CACNLog {
public:
    NullLogC()
    {
        SetEnabled(true);
        SetLevels(5, 0xFFFFFFFF, 0xFFFFFFFF);
    }
    void Write(void*, int32_t, uint32_t, uint32_t, const char* text) override
    {
        for (const char* p = text; *p; ++p)
            sum += static_cast<uint8_t>(*p);
    }
    unsigned sum = 0;
};

unsigned Touch(const uint8_t* data, size_t length)
{
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += data[i];
    return sum;
}

void WalkNested(const uint8_t* block, size_t length, unsigned vectorSize, unsigned headerSize, int depth,
                unsigned& sum)
{
    CPDUBlockWalker walker(block, length, vectorSize, headerSize);
    while (walker.Next() == CPDUBlockWalker::PDU_FOUND) {
        sum += walker.Vector();
        if (walker.Header() != nullptr)
            sum += Touch(walker.Header(), headerSize);
        sum += Touch(walker.Data(), walker.DataLength());
        if (depth < 3)
            WalkNested(walker.Data(), walker.DataLength(), depth == 1 ? 2 : 1, depth == 1 ? 6 : 0, depth + 1, sum);
    }
}

class NestedHandlerC : public IRootLayerHandler {
public:
    void OnRootPDU(uint32_t protocol, const CID& sender, bool senderChanged, const uint8_t* data,
                   uint32_t dataLength) override
    {
        sum += protocol + sender.Bytes()[15] + (senderChanged ? 1u : 0u);
        WalkNested(data, dataLength, 1, 0, 1, sum);
    }
    unsigned sum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy: every byte past it is outside the allocation.
    std::vector<uint8_t> datagram(data, data + size);
    NullLogC log;
    NestedHandlerC handler;
    WalkRootLayer(datagram.data(), datagram.size(), handler, &log, nullptr);
    // The same bytes as a bare root block (no preamble).
    WalkRootBlock(datagram.data(), datagram.size(), handler, &log, nullptr);
    return static_cast<int>((handler.sum + log.sum) & 0);
}
