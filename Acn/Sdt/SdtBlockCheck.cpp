/*
 * Walks a received block layer by layer and tallies how its PDUs fare, without acting on them.
 * Each base PDU goes to the parser for its vector, and the parsed result is dropped. A wrapper's
 * client block is walked in turn, and client PDUs of the SDT protocol lead to one more walk over
 * the wrapped PDUs. All levels add to the same counts, so one datagram can raise them many times.
 */
#include "Acn/Sdt/SdtBlockCheck.h"

#include "Acn/CPDUBlockWalker.h"
#include "Acn/Ids/ByteOrder.h"
#include "Acn/Sdt/SdtWire.h"

#include <vector>

namespace {

void CountCheck(SdtCheckCounts& counts, bool accepted)
{
    if (accepted)
        ++counts.accepted;
    else
        ++counts.ignored;
}

// Runs check on every PDU of the block; a walk that ends at a malformed
// PDU is counted.
template <typename Check>
void WalkCheckedBlock(const uint8_t* block, size_t length, unsigned vectorSize, unsigned headerSize,
                      SdtCheckCounts& counts, Check check)
{
    // The loop drops the result that ended it, so Next is asked once more; this relies on the
    // walker repeating its final result.
    CPDUBlockWalker walker(block, length, vectorSize, headerSize);
    while (walker.Next() == CPDUBlockWalker::PDU_FOUND)
        check(walker);
    if (walker.Next() == CPDUBlockWalker::PDU_MALFORMED)
        ++counts.malformed;
}

void CheckWrappedBlock(const uint8_t* block, size_t length, uint16_t association, SdtCheckCounts& counts)
{
    // Wrapped PDUs carry a one-byte vector and no header, so the association has to come from the
    // enclosing client PDU.
    WalkCheckedBlock(block, length, 1, 0, counts, [&](const CPDUBlockWalker& walker) {
        SdtWrappedPdu pdu;
        CountCheck(counts, ParseWrappedSdtPdu(static_cast<uint8_t>(walker.Vector()), walker.Data(),
                                              walker.DataLength(), association, pdu));
    });
}

void CheckClientBlock(const uint8_t* block, size_t length, SdtCheckCounts& counts)
{
    WalkCheckedBlock(block, length, SDT_CLIENT_VECTOR_SIZE, SDT_CLIENT_HEADER_SIZE, counts,
                     [&](const CPDUBlockWalker& walker) {
                         // Without a header there is neither protocol nor association to read, so
                         // the PDU counts as ignored and the walk goes on.
                         if (walker.Header() == nullptr) {
                             ++counts.ignored;
                             return;
                         }
                         const uint32_t protocol = UnpackUInt32(walker.Header());
                         const uint16_t association = UnpackUInt16(walker.Header() + 4);
                         uint16_t index = 0;
                         if (protocol == SDT_CLIENT_PROTOCOL_SDT) {
                             // The client PDU counts by itself, before its content: with one good
                             // and one bad wrapped PDU inside, accepted grows by 2 and ignored by
                             // 1.
                             ++counts.accepted;
                             CheckWrappedBlock(walker.Data(), walker.DataLength(), association, counts);
                         } else {
                             // The index is required by the call but not used; just whether the
                             // protocol is known matters here.
                             CountCheck(counts, SdtProtocolIndex(protocol, index));
                         }
                     });
}

bool CheckBasePdu(uint8_t vector, const uint8_t* data, size_t length, int32_t interfaceIndex,
                  SdtCheckCounts& counts)
{
    switch (vector) {
    case SDT_VECTOR_REL_WRAP:
    case SDT_VECTOR_UNREL_WRAP: {
        SdtWrapperHeader header;
        const uint8_t* client = nullptr;
        size_t clientLength = 0;
        // A wrapper that fails to parse is ignored as a whole, and its client block is not walked.
        if (!ParseWrapper(data, length, header, client, clientLength))
            return false;
        // The wrapper is accepted whatever its client block holds; faults inside show up in the
        // counts alone.
        CheckClientBlock(client, clientLength, counts);
        return true;
    }
    case SDT_VECTOR_JOIN: {
        SdtJoin join;
        return ParseJoin(data, length, interfaceIndex, join);
    }
    case SDT_VECTOR_JOIN_REFUSE: {
        SdtJoinRefuse refuse;
        return ParseJoinRefuse(data, length, refuse);
    }
    case SDT_VECTOR_JOIN_ACCEPT: {
        SdtJoinAccept accept;
        return ParseJoinAccept(data, length, accept);
    }
    case SDT_VECTOR_LEAVING: {
        SdtLeaving leaving;
        return ParseLeaving(data, length, leaving);
    }
    case SDT_VECTOR_NAK: {
        SdtNak nak;
        return ParseNak(data, length, nak);
    }
    case SDT_VECTOR_GET_SESSIONS: {
        CID component;
        return ParseGetSessions(data, length, component);
    }
    case SDT_VECTOR_SESSIONS: {
        std::vector<SdtChannelInfo> blocks;
        return ParseSessions(data, length, interfaceIndex, blocks);
    }
    default:
        return false;  // not handled at the base layer
    }
}

} // namespace

// Adds to counts without resetting them, so a caller can total several blocks.
void CheckSdtBlock(const uint8_t* block, size_t length, int32_t interfaceIndex, SdtCheckCounts& counts)
{
    WalkCheckedBlock(block, length, 1, 0, counts, [&](const CPDUBlockWalker& walker) {
        CountCheck(counts, CheckBasePdu(static_cast<uint8_t>(walker.Vector()), walker.Data(), walker.DataLength(),
                                        interfaceIndex, counts));
    });
}
