/*
 * Frames and unframes the outermost layer of an ACN datagram. PackRoot writes the preamble and the
 * start of one SDT root PDU, leaving its flags and length to be filled in later. On receipt,
 * WalkRootLayer checks the preamble and hands the bytes between it and the postamble to
 * WalkRootBlock, which calls the handler for each PDU found.
 */
#include "Acn/RootLayer.h"

#include "Acn/ACNLog.h"
#include "Acn/CPDUBlockWalker.h"
#include "Acn/Ids/ByteOrder.h"
#include "Acn/PduEncoding.h"

#include <cstring>

const uint8_t ACN_PACKET_IDENTIFIER[ACN_PACKET_IDENTIFIER_SIZE] = {'A', 'S', 'C', '-', 'E', '1',
                                                                   '.', '1', '7', 0x00, 0x00, 0x00};

uint8_t* PackPreamble(uint8_t* buffer)
{
    PackUInt16(buffer, static_cast<uint16_t>(ACN_PREAMBLE_SIZE));
    PackUInt16(buffer + 2, 0);
    std::memcpy(buffer + 4, ACN_PACKET_IDENTIFIER, ACN_PACKET_IDENTIFIER_SIZE);
    return buffer + ACN_PREAMBLE_SIZE;
}

bool ParsePreamble(const uint8_t* datagram, size_t length, uint16_t& postambleSize,
                   const uint8_t*& firstRootPdu)
{
    if (datagram == nullptr || length < ACN_PREAMBLE_SIZE)
        return false;
    if (std::memcmp(datagram + 4, ACN_PACKET_IDENTIFIER, ACN_PACKET_IDENTIFIER_SIZE) != 0)
        return false;
    const size_t preamble = UnpackUInt16(datagram);
    const size_t postamble = UnpackUInt16(datagram + 2);
    // Testing the preamble first keeps length - preamble from wrapping. With 100 bytes and a
    // preamble of 16, a postamble of 84 leaves an empty block and 85 is refused.
    if (preamble > length || postamble > length - preamble)
        return false;
    postambleSize = static_cast<uint16_t>(postamble);
    firstRootPdu = datagram + preamble;
    return true;
}

bool PackRoot(uint8_t*& cursor, uint8_t*& rootPdu, uint8_t*& rootData, const IComponentRegistry& registry,
              int32_t localHandle, bool reserveInnerFlagsLength)
{
    uint8_t* const start = cursor;
    PackPreamble(start);
    rootPdu = start + ROOT_PDU_OFFSET;
    // The 2 bytes skipped here are for flags and length. They fit only the short form, up to 4095;
    // a 3-byte field would run into the vector.
    PackVector(start + ROOT_PDU_OFFSET + 2, ACN_PROTOCOL_SDT, ROOT_VECTOR_SIZE);
    CID cid;
    // On failure cursor has not moved, though the preamble and vector are already in the buffer.
    if (!registry.GetComponentCID(localHandle, cid))
        return false;
    cid.GetBytes(start + ROOT_PDU_OFFSET + 2 + ROOT_VECTOR_SIZE);
    rootData = start + ROOT_DATA_OFFSET;
    cursor = rootData + (reserveInnerFlagsLength ? 2 : 0);
    return true;
}

RootWalkResult WalkRootBlock(const uint8_t* block, size_t blockLength, IRootLayerHandler& handler, CACNLog* log,
                             void* logContext)
{
    CPDUBlockWalker walker(block, blockLength, ROOT_VECTOR_SIZE, ROOT_HEADER_SIZE);
    // Kept outside the loop because a PDU that inherits its header has the CID of the one before
    // it.
    CID sender;
    for (;;) {
        switch (walker.Next()) {
        case CPDUBlockWalker::PDU_FOUND:
            if (walker.HeaderChanged())
                sender.SetBytes(walker.Header());
            handler.OnRootPDU(walker.Vector(), sender, walker.HeaderChanged(), walker.Data(), walker.DataLength());
            break;
        case CPDUBlockWalker::PDU_END:
            return ROOT_WALK_DONE;
        case CPDUBlockWalker::PDU_MALFORMED:
            // PDUs ahead of the malformed one have already reached the handler.
            ACNLogMessage(log, logContext, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                          "Malformed packet ignored");
            return ROOT_WALK_MALFORMED;
        }
    }
}

RootWalkResult WalkRootLayer(const uint8_t* datagram, size_t length, IRootLayerHandler& handler, CACNLog* log,
                             void* logContext)
{
    uint16_t postamble = 0;
    const uint8_t* first = nullptr;
    if (!ParsePreamble(datagram, length, postamble, first))
        return ROOT_WALK_BAD_PREAMBLE;
    // ParsePreamble ensures this cannot wrap: 120 bytes with preamble 16 and postamble 4 leave
    // 100.
    const size_t blockLength = length - static_cast<size_t>(first - datagram) - postamble;
    return WalkRootBlock(first, blockLength, handler, log, logContext);
}
