// The SDT library's datagram path on two started libraries with fake
// sockets and discoveries, A leading a session that B joined and connected
// (channels both ways, a reciprocal session, inbound channels on each
// side), so that every base-layer handler, the wrappers of known channels,
// the session flows they start and the protocol handlers are in reach.
// What one side answers goes to the other; the clock moves and both tick
// between datagrams.
//
// Input: records of control (1), length (2, big-endian), bytes (length).
// Control bit 0: B receives (from A's address), else A (from B's); bits
// 1-2: the bytes are 0 a whole datagram, or the SDT block of a root PDU
// from 1 the other side's CID, 2 a CID nobody knows, 3 the receiver's own
// CID; bits 3-7: ms to advance / 20. Every entry a protocol handler gets is
// read in full (the sanitizers catch one outside its storage) and every
// buffer must go back.

#include "tests/Acn/Sdt/SdtStackPairC.h"

#include "Acn/PduEncoding.h"

#include <cstdio>
#include <cstdlib>

namespace {

const CID STRANGER = CID::CIDFromText("5A5A5A5A-0000-0000-0000-0000000000F0");

std::vector<uint8_t> Framed(const CID& sender, const uint8_t* block, size_t length)
{
    std::vector<uint8_t> datagram(ROOT_DATA_OFFSET);
    PackPreamble(datagram.data());
    PackVector(datagram.data() + ROOT_PDU_OFFSET + 2, ACN_PROTOCOL_SDT, ROOT_VECTOR_SIZE);
    sender.GetBytes(datagram.data() + ROOT_PDU_OFFSET + 2 + ROOT_VECTOR_SIZE);
    datagram.insert(datagram.end(), block, block + length);
    PackPDUFlags(datagram.data() + ROOT_PDU_OFFSET, false, false, false);
    // A 12-bit length: longer blocks make a malformed root PDU, which is
    // also worth sending.
    PackPDULength(datagram.data() + ROOT_PDU_OFFSET, static_cast<uint32_t>((datagram.size() - ROOT_PDU_OFFSET) & 0xFFF));
    return datagram;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SdtStackPairC pair;
    if (!pair.Start()) {
        std::fprintf(stderr, "broken: the libraries did not start\n");
        std::abort();
    }
    pair.Connected(SDT_PROTOCOL_DMP);
    pair.a.Lead(SDT_PROTOCOL_TEST);

    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t control = data[at];
        const size_t length = std::min<size_t>((data[at + 1] << 8u) | data[at + 2], size - at - 3);
        const uint8_t* bytes = data + at + 3;
        at += 3 + length;

        SdtStackC& to = (control & 0x01) != 0 ? pair.b : pair.a;
        SdtStackC& from = (control & 0x01) != 0 ? pair.a : pair.b;
        const CID* senders[] = {nullptr, &from.cid, &STRANGER, &to.cid};
        const CID* sender = senders[(control >> 1) & 0x03];
        const std::vector<uint8_t> datagram =
            sender == nullptr ? std::vector<uint8_t>(bytes, bytes + length) : Framed(*sender, bytes, length);
        to.Receive(from.address, datagram);
        pair.Pump();
        pair.Run(((control >> 3) & 0x1Fu) * 20u);
    }
    pair.a.sdt.Stop();
    pair.b.sdt.Stop();
    for (SdtStackC* stack : {&pair.a, &pair.b}) {
        if (stack->sockets.released != stack->sockets.received) {
            std::fprintf(stderr, "broken: %d buffers handed in, %d given back\n", stack->sockets.received.load(),
                         stack->sockets.released.load());
            std::abort();
        }
    }
    return 0;
}
