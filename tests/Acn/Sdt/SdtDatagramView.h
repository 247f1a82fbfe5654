#pragma once
// Takes a datagram a channel sent apart: its wrappers with their headers
// and each client PDU as it stands on the wire (flags and length), so a
// test can see what was inherited.

#include "Acn/CPDUBlockWalker.h"
#include "Acn/Ids/ByteOrder.h"
#include "Acn/RootLayer.h"
#include "Acn/Sdt/SdtWire.h"

#include <cstdint>
#include <vector>

struct SdtClientPduView {
    uint8_t flags;  // V, H and D bits
    uint32_t length;
};

struct SdtWrapperView {
    bool reliable = false;
    SdtWrapperHeader header;
    std::vector<SdtClientPduView> pdus;
    // The wrapped SDT vectors of the protocol-1 PDUs, in order.
    std::vector<uint8_t> wrappedVectors;
    std::vector<uint32_t> ackNumbers;
};

// The wrappers of an SDT datagram of one root PDU; empty for anything else.
inline std::vector<SdtWrapperView> ViewWrappers(const std::vector<uint8_t>& datagram)
{
    std::vector<SdtWrapperView> views;
    if (datagram.size() < ROOT_DATA_OFFSET)
        return views;
    CPDUBlockWalker sdt(datagram.data() + ROOT_DATA_OFFSET, datagram.size() - ROOT_DATA_OFFSET, 1, 0);
    while (sdt.Next() == CPDUBlockWalker::PDU_FOUND) {
        if (sdt.Vector() != SDT_VECTOR_REL_WRAP && sdt.Vector() != SDT_VECTOR_UNREL_WRAP)
            continue;
        SdtWrapperView view;
        view.reliable = sdt.Vector() == SDT_VECTOR_REL_WRAP;
        const uint8_t* block = nullptr;
        size_t length = 0;
        if (!ParseWrapper(sdt.Data(), sdt.DataLength(), view.header, block, length))
            continue;
        for (size_t at = 0; at + 2 <= length;) {
            const uint32_t pduLength = ((block[at] & 0x0Fu) << 8) | block[at + 1];
            if (pduLength < 2)
                break;
            view.pdus.push_back({static_cast<uint8_t>(block[at] & 0xF0), pduLength});
            at += pduLength;
        }
        CPDUBlockWalker client(block, length, 2, 6);
        while (client.Next() == CPDUBlockWalker::PDU_FOUND) {
            if (client.Header() == nullptr || UnpackUInt32(client.Header()) != SDT_CLIENT_PROTOCOL_SDT)
                continue;
            CPDUBlockWalker wrapped(client.Data(), client.DataLength(), 1, 0);
            while (wrapped.Next() == CPDUBlockWalker::PDU_FOUND) {
                view.wrappedVectors.push_back(static_cast<uint8_t>(wrapped.Vector()));
                if (wrapped.Vector() == SDT_VECTOR_ACK && wrapped.DataLength() == 4)
                    view.ackNumbers.push_back(UnpackUInt32(wrapped.Data()));
            }
        }
        views.push_back(view);
    }
    return views;
}

inline uint32_t OldestAt51(const std::vector<uint8_t>& datagram) { return UnpackUInt32(datagram.data() + 51); }
