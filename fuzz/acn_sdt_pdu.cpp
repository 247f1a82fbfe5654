// Feeds arbitrary bytes to the SDT PDU codec: once as a block of base-layer
// SDT PDUs (down through wrappers, client blocks and wrapped SDT PDUs, the
// SESSIONS blocks included), and once as the data of each vector's parser.
// A PDU that parses is packed again and must parse to the same bytes. The
// sanitizers catch any read outside the input; a broken round trip aborts.

#include "Acn/Sdt/SdtBlockCheck.h"
#include "Acn/Sdt/SdtWire.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Reports where a round trip broke, then stops.
[[noreturn]] void Broken(int line)
{
    std::fprintf(stderr, "round trip broken at line %d\n", line);
    std::abort();
}

using Bytes = std::vector<uint8_t>;

// Packs with fill, parses the packed data with parse into a second value,
// packs that again: both packings must be the same bytes.
template <typename T, typename Pack, typename Parse>
void RoundTrip(const T& value, Pack pack, Parse parse)
{
    uint8_t first[600];
    uint8_t second[600];
    const size_t size = pack(first, sizeof first, value);
    if (size == 0)
        return;
    T again{};
    if (!parse(first + 3, size - 3, again))
        Broken(__LINE__);
    if (pack(second, sizeof second, again) != size || std::memcmp(first, second, size) != 0)
        Broken(__LINE__);
}

void ParseAsEveryVector(const uint8_t* data, size_t size, uint16_t association)
{
    SdtJoin join;
    if (ParseJoin(data, size, 0, join))
        RoundTrip(join, PackJoin, [](const uint8_t* d, size_t n, SdtJoin& v) { return ParseJoin(d, n, 0, v); });
    SdtJoinRefuse refuse;
    if (ParseJoinRefuse(data, size, refuse))
        RoundTrip(refuse, PackJoinRefuse, ParseJoinRefuse);
    SdtJoinAccept accept;
    if (ParseJoinAccept(data, size, accept))
        RoundTrip(accept, PackJoinAccept, ParseJoinAccept);
    SdtLeaving leaving;
    if (ParseLeaving(data, size, leaving))
        RoundTrip(leaving, PackLeaving, ParseLeaving);
    SdtNak nak;
    if (ParseNak(data, size, nak))
        RoundTrip(nak, PackNak, ParseNak);
    CID component;
    if (ParseGetSessions(data, size, component))
        RoundTrip(component, PackGetSessions, ParseGetSessions);
    std::vector<SdtChannelInfo> blocks;
    ParseSessions(data, size, 0, blocks);
    SdtWrapperHeader header;
    const uint8_t* client = nullptr;
    size_t clientLength = 0;
    if (ParseWrapper(data, size, header, client, clientLength))
        RoundTrip(header, [&](uint8_t* out, size_t capacity, const SdtWrapperHeader& h) {
            return PackWrapper(out, capacity, SDT_VECTOR_REL_WRAP, h, client, clientLength);
        }, [](const uint8_t* d, size_t n, SdtWrapperHeader& h) {
            const uint8_t* c = nullptr;
            size_t cn = 0;
            return ParseWrapper(d, n, h, c, cn);
        });
    for (uint8_t vector = 0; vector < SDT_VECTOR_COUNT + 2; ++vector) {
        SdtWrappedPdu pdu;
        if (!ParseWrappedSdtPdu(vector, data, size, association, pdu))
            continue;
        uint8_t packed[64];
        const size_t length = PackWrappedSdtPdu(packed, sizeof packed, pdu);
        SdtWrappedPdu again;
        // CHANNEL_PARAMS drops what follows the block and adds its tail.
        if (length == 0 || !ParseWrappedSdtPdu(vector, packed + 3, length - 3, association, again) ||
            again.vector != pdu.vector || again.protocol != pdu.protocol || again.code != pdu.code ||
            again.reliableSequence != pdu.reliableSequence || !(again.params == pdu.params))
            Broken(__LINE__);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy: every byte past it is outside the allocation.
    const Bytes input(data, data + size);
    SdtCheckCounts counts;
    CheckSdtBlock(input.data(), input.size(), 1, counts);
    if (!input.empty()) {
        // The first byte picks the association of the wrapped parsers.
        const Bytes rest(input.begin() + 1, input.end());
        ParseAsEveryVector(rest.data(), rest.size(), input[0] & 1 ? 0 : input[0]);
    }
    return 0;
}
