/*
 * Builds a datagram in place: PackRoot opens the root layer, the callback packs one PDU behind it,
 * and the root length is filled in last, once the size is known.
 */
#include "Acn/Sdt/SdtDatagram.h"

#include "Acn/PduEncoding.h"
#include "Acn/RootLayer.h"

void CompleteSdtRoot(uint8_t* datagram, size_t end)
{
    uint8_t* root = datagram + ROOT_PDU_OFFSET;
    // The flags share this byte with the top length bits, so it starts from zero.
    root[0] = 0;
    PackPDUFlags(root, false, false, false);
    // The length excludes the bytes before the root PDU.
    PackPDULength(root, static_cast<uint32_t>(end - ROOT_PDU_OFFSET));
}

size_t PackSdtDatagram(uint8_t* datagram, size_t capacity, const IComponentRegistry& registry, int32_t handle,
                       const std::function<size_t(uint8_t*, size_t)>& pack)
{
    if (capacity < ROOT_PACK_SIZE)
        return 0;
    uint8_t* cursor = datagram;
    uint8_t* rootPdu = nullptr;
    uint8_t* rootData = nullptr;
    if (!PackRoot(cursor, rootPdu, rootData, registry, handle, false))
        return 0;
    const size_t used = pack(cursor, capacity - ROOT_DATA_OFFSET);
    if (used == 0)
        return 0;
    CompleteSdtRoot(datagram, ROOT_DATA_OFFSET + used);
    return ROOT_DATA_OFFSET + used;
}
