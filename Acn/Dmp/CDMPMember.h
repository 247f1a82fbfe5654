#pragma once
// The sending end of DMP for one component of one session: the packer. It
// encodes each message into a staging buffer, then appends it to the open
// PDU block, writing the vector, the header and the data only when they
// differ from the previous PDU's (inheritance, DmpWire.h). The block goes to
// the SDT library (through the engine) when a message for another
// destination comes, when the next PDU does not fit, on FlushBlock, and at
// the end of a split message or a map request.
//
// A message's address and values must fit the message limit (the session's
// maximum message size less the PDU overhead: 4 octets, 5 when a block may
// pass 4095 octets). A longer array
// (data kind 2) is split into chunks of whole values at advancing
// addresses, each filling a block; a longer mixed series (kind 3) into
// chunks of kind 3, 1 or 2 by their values. A single value (kinds 0 and 1)
// is never split. A failed encoding leaves the open block as it was.
//
// Relative addresses are kept relative inside a block; the first message of
// a block is rewritten as absolute from the end of the last address this
// packer wrote in the same space.
//
// Runs under the DMP library's lock (its engine's caller holds it).

#include "Acn/Dmp/CDMPAddress.h"
#include "Acn/Dmp/CDMPBuffer.h"
#include "Acn/Dmp/DmpWire.h"
#include "Acn/Sdt/CSessionID.h"
#include "Acn/Sdt/ISDT.h"

#include <cstdint>

class CDMPEngine;

class CDMPMember {
public:
    // handle: the component blocks go out from (a local member, or the
    // session's leader for the leader packer).
    CDMPMember(CDMPEngine& engine, const CSessionID& session, uint32_t maxMessageSize, int32_t handle);
    CDMPMember(const CDMPMember&) = delete;
    CDMPMember& operator=(const CDMPMember&) = delete;

    // Vectors 1, 6, 7, 8, 12: the address alone. 0, or 5 when the encoded
    // address passes the message limit.
    int32_t AddAddressMessage(int32_t destination, const CDMPAddress& address, uint8_t vector,
                              SdtDelivery delivery);
    // Vectors 2, 3, 4, 5, 9, 10, 11, 13, 15: the address (none for 15) and
    // length octets of values described by descriptors (one per value for
    // kind 3, else the first serves). mapType: vector 5's map-type octet.
    // 0, or a DMPError (1 also when a split chunk has no room).
    int32_t AddDataMessage(int32_t destination, const CDMPAddress& address, uint8_t vector, uint32_t length,
                           const void* values, DMPDescriptors descriptors, SdtDelivery delivery,
                           uint8_t mapType = 0);
    // Vectors 14 and 16: header 0, no address, no data; the block is sent
    // at once. 0.
    int32_t AddMapRequest(int32_t destination, uint8_t vector, SdtDelivery delivery);
    // Sends the open block; true when the SDT library took it or nothing
    // was open. flush: the SDT library sends its channel's queue at once.
    bool FlushBlock(bool flush);

    int32_t Handle() const { return m_handle; }
    bool BlockOpen() const { return m_block.Length() > 0; }
    int32_t BlockDestination() const { return m_destination; }
    uint32_t BlockLength() const { return static_cast<uint32_t>(m_block.Length()); }
    // Longest address and values of one message.
    uint32_t MessageLimit() const { return m_messageLimit; }

private:
    // Encodes the address into the staging buffer; false when it is full.
    bool StageAddress(const CDMPAddress& address);
    // The message's address and values into the staging buffer.
    int32_t StageMessage(const CDMPAddress& address, uint8_t vector, uint32_t length, const uint8_t* values,
                         DMPDescriptors descriptors, uint8_t mapType);
    // Appends the staged message to the block (sending what must go first).
    int32_t Append(int32_t destination, CDMPAddress address, uint8_t vector, SdtDelivery delivery);
    // Rewrites a relative address (and the staged copy) as absolute.
    bool MakeAbsolute(CDMPAddress& address);
    CDMPAddress Absolute(const CDMPAddress& address) const;
    bool StagedEqualsLastData() const;

    int32_t SplitArray(int32_t destination, const CDMPAddress& address, uint8_t vector, const uint8_t* values,
                       const DMPDataDescriptor& descriptor, SdtDelivery delivery);
    int32_t SplitMixed(int32_t destination, const CDMPAddress& address, uint8_t vector, const uint8_t* values,
                       DMPDescriptors descriptors, SdtDelivery delivery);
    // One chunk of a mixed series as a message of its own (kinds 3, 1, 0).
    int32_t WriteChunk(int32_t destination, const CDMPAddress& address, uint8_t vector, const uint8_t* values,
                       DMPDescriptors descriptors, SdtDelivery delivery, const char* failureText);
    void LogFailure(const char* format, const CDMPAddress& address) const;

    CDMPEngine& m_engine;
    CSessionID m_session;
    int32_t m_handle;

    int32_t m_source = -1;
    int32_t m_destination = -1;

    CDMPBuffer m_staging;
    uint32_t m_stagedAddressOffset = 0;
    uint32_t m_stagedAddressLength = 0;
    CDMPBuffer m_block;
    uint32_t m_overhead;
    uint32_t m_messageLimit;

    uint8_t m_lastVector = 255;
    uint8_t m_lastHeader = 255;
    // The last data written into the block, where it lies there.
    uint32_t m_lastDataOffset = 0;
    uint32_t m_lastDataLength = 0;
    bool m_haveLastData = false;
    SdtDelivery m_delivery = SdtDelivery::RELIABLE;

    // The end of the last address written, actual [0] and virtual [1].
    uint32_t m_lastEnd[2] = {0, 0};
};
