#pragma once
// Frames the SDT datagrams a channel sends on its own (JOIN, JOIN_ACCEPT,
// LEAVING, NAK): the root layer around one SDT PDU packed by a function of
// SdtWire.h.
//
//   uint8_t datagram[SDT_DATAGRAM_SMALL];
//   size_t used = PackSdtDatagram(datagram, sizeof datagram, registry, handle,
//       [&](uint8_t* out, size_t room) { return PackNak(out, room, nak); });

#include "Acn/IComponentRegistry.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Room for any base-layer PDU but SESSIONS behind the root layer.
constexpr size_t SDT_DATAGRAM_SMALL = 160;

// Writes the root flags and length of a datagram that PackRoot opened and
// that ends at end (the offset after its last byte).
void CompleteSdtRoot(uint8_t* datagram, size_t end);

// PackRoot for the local component, then pack at the root data; gives the
// datagram's size, or 0 when the handle has no CID or the PDU did not fit.
size_t PackSdtDatagram(uint8_t* datagram, size_t capacity, const IComponentRegistry& registry, int32_t handle,
                       const std::function<size_t(uint8_t*, size_t)>& pack);
