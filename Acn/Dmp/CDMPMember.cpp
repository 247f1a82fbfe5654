/*
 * Turns DMP messages into octets and gathers them in a block that leaves through the engine's
 * HandBlock. The Add calls check the sizes, encode address and values into m_staging and pass on
 * to Append, the one place that writes PDUs into m_block. A message above m_messageLimit goes
 * through SplitArray or SplitMixed instead, which feed Append chunk by chunk. Append remembers the
 * vector, header and data of the previous PDU so that equal parts can be left out, and FlushBlock
 * forgets them together with the block. Staging has to be emptied before a message is encoded,
 * because Append takes the whole buffer as that message.
 */
#include "Acn/Dmp/CDMPMember.h"

#include "Acn/ACNLog.h"
#include "Acn/Dmp/CDMPEngine.h"
#include "Acn/PduEncoding.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Message limit when the session reports no maximum.
constexpr uint32_t DEFAULT_MESSAGE_LIMIT = 1296;

// Type and size must both agree, because SplitMixed steps through the values of a chunk with the
// size of its first descriptor once this has held for all of them.
bool SameEncoding(const DMPDataDescriptor& a, const DMPDataDescriptor& b)
{
    return a.type == b.type && a.size == b.size;
}

// Number of type-12 values of a message (each adds its 2 length octets).
uint32_t StringValues(const CDMPAddress& address, DMPDescriptors descriptors)
{
    switch (address.dataKind & 3) {
    case DMP_KIND_RANGE_ARRAY:
        // An array has one descriptor for all its values, so a string type counts once per
        // address: count 3 gives 3, and count 0 still stands for one value.
        return descriptors[0].type == DMP_TYPE_STRING ? std::max<uint32_t>(address.count, 1) : 0;
    case DMP_KIND_RANGE_MIXED: {
        uint32_t strings = 0;
        for (uint32_t i = 0; i < address.count; ++i)
            strings += descriptors[i].type == DMP_TYPE_STRING ? 1 : 0;
        return strings;
    }
    default:
        return descriptors[0].type == DMP_TYPE_STRING ? 1 : 0;
    }
}

// The data length against the address's data kind and the descriptors.
bool LengthMatches(const CDMPAddress& address, uint32_t length, DMPDescriptors descriptors)
{
    switch (address.dataKind & 3) {
    case DMP_KIND_RANGE_ARRAY:
        // The product is taken in 64 bits so that a large count cannot wrap round to a matching
        // length. Five values of 2 octets need a length of exactly 10.
        return static_cast<uint64_t>(std::max<uint32_t>(address.count, 1)) * descriptors[0].size == length;
    case DMP_KIND_RANGE_MIXED: {
        // The descriptor count is checked before the loop indexes one descriptor per address; a
        // single descriptor serving all values is refused for this kind.
        if (descriptors[0].oneForAll || descriptors.size() < address.count)
            return false;
        uint64_t sum = 0;
        for (uint32_t i = 0; i < address.count; ++i)
            sum += descriptors[i].size;
        return sum == length;
    }
    default:
        return descriptors[0].size == length;
    }
}

} // namespace

// m_messageLimit is computed from m_overhead, so m_overhead must stay declared before it in the
// class. A maximum of 1400 gives overhead 4 and limit 1396, 8000 gives 5 and 7995, and 0 falls
// back to the default. A maximum no larger than the overhead gives limit 0 instead of wrapping
// below zero.
CDMPMember::CDMPMember(CDMPEngine& engine, const CSessionID& session, uint32_t maxMessageSize, int32_t handle)
    : m_engine(engine), m_session(session), m_handle(handle), m_staging(maxMessageSize), m_block(maxMessageSize),
      m_overhead(maxMessageSize > PDU_SHORT_LENGTH_MAX ? 5 : 4),
      m_messageLimit(maxMessageSize == 0 ? DEFAULT_MESSAGE_LIMIT
                                         : (maxMessageSize > m_overhead ? maxMessageSize - m_overhead : 0))
{
}

void CDMPMember::LogFailure(const char* format, const CDMPAddress& address) const
{
    ACNLogMessage(m_engine.Log(), m_engine.LogContext(), ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY,
                  ACN_LOG_KIND_FAILURE, format, address.address, address.increment, address.count);
}

bool CDMPMember::StageAddress(const CDMPAddress& address)
{
    // Offset and length of the address are kept so that MakeAbsolute can later cut it out of the
    // staged octets and put another in its place.
    m_stagedAddressOffset = static_cast<uint32_t>(m_staging.Length());
    m_stagedAddressLength = address.EncodedSize();
    uint8_t* position = m_staging.Grow(m_stagedAddressLength);
    if (position == nullptr)
        return false;
    PackAddress(position, address.address, address.increment, address.count, address.size);
    return true;
}

int32_t CDMPMember::AddAddressMessage(int32_t destination, const CDMPAddress& address, uint8_t vector,
                                      SdtDelivery delivery)
{
    // An address cannot be divided, so one that is too long is refused before staging or the open
    // block is touched.
    if (address.EncodedSize() > m_messageLimit)
        return DMP_SIZE_MISMATCH;
    m_staging.Clear();
    if (!StageAddress(address)) {
        m_staging.Clear();
        return DMP_SIZE_MISMATCH;
    }
    return Append(destination, address, vector, delivery);
}

// Append lets these vectors through with empty staging. A staged address length of 0 keeps it from
// moving the end addresses that relative addresses count from. If a block for the same destination
// is open, the request joins it and both go out together.
int32_t CDMPMember::AddMapRequest(int32_t destination, uint8_t vector, SdtDelivery delivery)
{
    m_staging.Clear();
    m_stagedAddressLength = 0;
    Append(destination, CDMPAddress(), vector, delivery);
    FlushBlock(false);
    return DMP_SUCCESS;
}

int32_t CDMPMember::StageMessage(const CDMPAddress& address, uint8_t vector, uint32_t length, const uint8_t* values,
                                 DMPDescriptors descriptors, uint8_t mapType)
{
    // Callers must pass at least one descriptor; AddDataMessage checks that before it comes here.
    const DMPDataDescriptor& first = descriptors[0];
    if (vector == DMP_MAP_PROPERTY) {
        const uint8_t kind = static_cast<uint8_t>((mapType & DMP_HEADER_KIND_MASK) >> DMP_HEADER_KIND_SHIFT);
        if (kind != DMP_MAP_LIST && kind != DMP_MAP_RANGE) {
            ACNLogMessage(m_engine.Log(), m_engine.LogContext(), ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY,
                          ACN_LOG_KIND_FAILURE, "Unsupported virtual address type - %u", mapType);
            return DMP_UNSUPPORTED;
        }
        // The map-type octet stands before the address, so its place is taken first and the
        // address then starts at offset 1 of staging.
        uint8_t* position = m_staging.Grow(1);
        if (position == nullptr || !StageAddress(address))
            return DMP_SIZE_MISMATCH;
        PackByte(position, mapType);
        // A virtual range is three numbers of equal width, so a length of 12 is packed as three
        // values of 4 octets.
        if (kind == DMP_MAP_RANGE)
            return PackValues(m_staging, length / 3, values, first.type, 3);
        const uint32_t perAddress = std::max<uint32_t>(address.count, 1);
        // A list carries either one virtual address per actual address or a single one. With count
        // 4 and size 2, a length of 8 packs four values, while a length of 2 packs one.
        const bool onePerAddress = static_cast<uint64_t>(perAddress) * first.size == length;
        return PackValues(m_staging, first.size, values, first.type, onePerAddress ? perAddress : 1);
    }
    if (vector != DMP_ALLOCATE_MAP_REPLY && !StageAddress(address))
        return DMP_SIZE_MISMATCH;
    DMPError error = DMP_SUCCESS;
    if ((address.dataKind & 3) != DMP_KIND_RANGE_MIXED) {
        error = PackData(m_staging, address, length, values, first.type, first.size);
    } else {
        const uint8_t* value = values;
        // Each value of a mixed series has its own type and size, so they are packed one by one,
        // and the loop ends at the first that fails. The pointer moves by the caller's value size,
        // which leaves out the length octets strings get on the wire.
        for (uint32_t i = 0; i < address.count && error == DMP_SUCCESS; ++i) {
            error = PackData(m_staging, address, descriptors[i].size, value, descriptors[i].type,
                             descriptors[i].size);
            value += descriptors[i].size;
        }
    }
    if (error != DMP_SUCCESS) {
        const std::string text = DMPErrorText(error, first.type);
        ACNLogMessage(m_engine.Log(), m_engine.LogContext(), ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY,
                      ACN_LOG_KIND_FAILURE, "DMP Failure packing data for address %u:%u:%u - %s", address.address,
                      address.increment, address.count, text.c_str());
    }
    return error;
}

// Checks the input, then works out the encoded size to choose between one message and a split.
// Nothing reaches the open block until the whole message, or a whole chunk of it, has been
// encoded.
int32_t CDMPMember::AddDataMessage(int32_t destination, const CDMPAddress& address, uint8_t vector,
                                   uint32_t length, const void* values, DMPDescriptors descriptors,
                                   SdtDelivery delivery, uint8_t mapType)
{
    if (descriptors.empty())
        return DMP_SIZE_MISMATCH;
    if (values == nullptr)
        return DMP_NULL_BUFFER;
    const uint8_t kind = address.dataKind & 3;
    // MapProperty is left out of this check because its values are virtual addresses, whose number
    // follows from the map type; StageMessage works from the length itself.
    if (vector != DMP_MAP_PROPERTY && !LengthMatches(address, length, descriptors))
        return DMP_SIZE_MISMATCH;
    const uint8_t* bytes = static_cast<const uint8_t*>(values);
    // length counts the caller's octets, and strings grow by their length octets on the wire:
    // three strings of 10 octets take 36, not 30. The sum is kept in 64 bits so that it cannot
    // wrap below the limit.
    const uint64_t valueOctets =
        static_cast<uint64_t>(length) + DMP_STRING_LENGTH_SIZE * uint64_t{StringValues(address, descriptors)};
    const uint64_t encoded = valueOctets + (vector == DMP_ALLOCATE_MAP_REPLY ? 0 : address.EncodedSize()) +
                             (vector == DMP_MAP_PROPERTY ? 1 : 0);

    if (encoded <= m_messageLimit) {
        m_staging.Clear();
        const int32_t error = StageMessage(address, vector, length, bytes, descriptors, mapType);
        if (error != DMP_SUCCESS) {
            m_staging.Clear();
            return error;
        }
        return Append(destination, address, vector, delivery);
    }

    // These messages hold one value or belong together as a whole, so they have no point at which
    // a second message could start.
    if (vector == DMP_MAP_PROPERTY || vector == DMP_ALLOCATE_MAP_REPLY || kind == DMP_KIND_SINGLE ||
        kind == DMP_KIND_RANGE_SINGLE) {
        ACNLogMessage(m_engine.Log(), m_engine.LogContext(), ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY,
                      ACN_LOG_KIND_FAILURE, "Cannot split singleData item of size %u",
                      static_cast<unsigned>(valueOctets));
        return DMP_SIZE_MISMATCH;
    }
    // Each chunk gets an address computed from the start of the range, so a relative start must be
    // resolved before the first chunk moves m_lastEnd.
    const CDMPAddress absolute = Absolute(address);
    if (kind == DMP_KIND_RANGE_ARRAY) {
        if (DmpWireSize(descriptors[0].type, descriptors[0].size) > m_messageLimit)
            return DMP_SIZE_MISMATCH;
        return SplitArray(destination, absolute, vector, bytes, descriptors[0], delivery);
    }
    // All values are measured before the first chunk goes out, so one that is too long by itself
    // is refused with nothing sent. The address fields are not counted here; SplitMixed counts
    // them.
    for (uint32_t i = 0; i < address.count; ++i) {
        if (DmpWireSize(descriptors[i].type, descriptors[i].size) > m_messageLimit)
            return DMP_SIZE_MISMATCH;
    }
    return SplitMixed(destination, absolute, vector, bytes, descriptors, delivery);
}

// Adds a relative address to the last end in its own space, actual or virtual. With a last end of
// 298, relative 5 becomes 303, which no longer fits one octet, so the field size is worked out
// anew. Absolute addresses come back unchanged.
CDMPAddress CDMPMember::Absolute(const CDMPAddress& address) const
{
    if (!address.relative)
        return address;
    CDMPAddress absolute = address;
    absolute.address = m_lastEnd[address.isVirtual ? 1 : 0] + address.address;
    absolute.relative = false;
    absolute.size = CDMPAddress::SizeFor(absolute.address, absolute.increment, absolute.count);
    return absolute;
}

bool CDMPMember::MakeAbsolute(CDMPAddress& address)
{
    const CDMPAddress absolute = Absolute(address);
    if (m_stagedAddressLength > 0) {
        // The values behind the address are copied out first, because truncating at the address
        // drops them too. What stands before it, such as a map-type octet, stays in place.
        const std::vector<uint8_t> tail(m_staging.Data() + m_stagedAddressOffset + m_stagedAddressLength,
                                        m_staging.Data() + m_staging.Length());
        m_staging.Truncate(m_stagedAddressOffset);
        if (!StageAddress(absolute) || !m_staging.Append(tail.data(), tail.size()))
            return false;
    }
    address = absolute;
    return true;
}

// Compares the whole staged message, address and values together, with the last data octets
// written into the block. The zero-length case is settled without memcmp. Equal relative addresses
// may match as well: Append still advances m_lastEnd for each PDU.
bool CDMPMember::StagedEqualsLastData() const
{
    return m_haveLastData && m_lastDataLength == m_staging.Length() &&
           (m_lastDataLength == 0 ||
            std::memcmp(m_block.Data() + m_lastDataOffset, m_staging.Data(), m_lastDataLength) == 0);
}

// Writes the staged message as one PDU and empties staging on success and on size failure alike.
// The address is taken by value because it may be rewritten as absolute here.
int32_t CDMPMember::Append(int32_t destination, CDMPAddress address, uint8_t vector, SdtDelivery delivery)
{
    if (m_staging.Length() == 0 && vector != DMP_ALLOCATE_MAP && vector != DMP_DEALLOCATE_MAP)
        return DMP_SUCCESS;
    // A block has a single destination, so one that is open for another destination must leave
    // first.
    if (BlockOpen() && destination != m_destination)
        FlushBlock(false);
    // Runs at most twice: if the PDU does not fit, the block is sent and the second pass starts an
    // empty one, where a further failure is final. Everything is worked out again, since a new
    // block has nothing to inherit and needs an absolute address.
    for (;;) {
        const bool newBlock = !BlockOpen();
        if (newBlock && address.relative && !MakeAbsolute(address)) {
            m_staging.Clear();
            return DMP_SIZE_MISMATCH;
        }
        const uint8_t header = GetAddressType(address);
        const bool writeVector = newBlock || vector != m_lastVector;
        const bool writeHeader = newBlock || header != m_lastHeader;
        const bool writeData = newBlock || !StagedEqualsLastData();
        const uint32_t body = (writeVector ? 1u : 0u) + (writeHeader ? 1u : 0u) +
                              (writeData ? static_cast<uint32_t>(m_staging.Length()) : 0u);
        // The flags and length take 2 octets, or 3 once the PDU would pass the short form. A body
        // of 4093 gives a PDU of 4095, while a body of 4094 gives 4097.
        const uint32_t pduLength = body + 2 > PDU_SHORT_LENGTH_MAX ? body + 3 : body + 2;
        uint8_t* pdu = m_block.Grow(pduLength);
        if (pdu == nullptr) {
            if (newBlock) {
                m_staging.Clear();
                return DMP_SIZE_MISMATCH;
            }
            FlushBlock(true);
            continue;
        }
        pdu[0] = 0;
        PackPDUFlags(pdu, !writeVector, !writeHeader, !writeData);
        uint8_t* position = PackPDULength(pdu, pduLength);
        if (writeVector)
            position = PackByte(position, vector);
        if (writeHeader)
            position = PackByte(position, header);
        if (writeData) {
            // Kept as an offset into the block, so it stays right however the buffer holds its
            // octets.
            m_lastDataOffset = static_cast<uint32_t>(position - m_block.Data());
            m_lastDataLength = static_cast<uint32_t>(m_staging.Length());
            m_haveLastData = true;
            if (m_lastDataLength > 0)
                std::memcpy(position, m_staging.Data(), m_lastDataLength);
        }
        break;
    }
    m_lastVector = vector;
    m_lastHeader = GetAddressType(address);
    m_source = m_handle;
    m_destination = destination;
    // The block is sent with the delivery of the last message appended, whatever the earlier ones
    // asked for.
    m_delivery = delivery;
    // A relative address is resolved against the old end before the new one is stored: after 100,
    // two messages with relative 5 lead to 105 and then 110. The ends outlive the block, so the
    // next one can be made absolute.
    if (m_stagedAddressLength > 0) {
        const size_t space = address.isVirtual ? 1 : 0;
        const CDMPAddress absolute = Absolute(address);
        m_lastEnd[space] = absolute.LastAddress();
    }
    m_staging.Clear();
    m_stagedAddressLength = 0;
    return DMP_SUCCESS;
}

bool CDMPMember::FlushBlock(bool flush)
{
    if (!BlockOpen())
        return true;
    const bool sent = m_engine.HandBlock(m_source, m_session, m_destination, m_block.Data(),
                                         static_cast<uint32_t>(m_block.Length()), m_delivery, flush);
    // The state is reset whatever the engine answered, so a refused block is dropped and not
    // offered again. m_lastEnd is left alone.
    m_source = -1;
    m_destination = -1;
    m_lastVector = 255;
    m_lastHeader = 255;
    m_haveLastData = false;
    m_lastDataLength = 0;
    m_delivery = SdtDelivery::RELIABLE;
    m_block.Clear();
    return sent;
}

// Expects an absolute address. Chunks appended before a failure are not taken back.
int32_t CDMPMember::SplitArray(int32_t destination, const CDMPAddress& address, uint8_t vector,
                               const uint8_t* values, const DMPDataDescriptor& descriptor, SdtDelivery delivery)
{
    const uint64_t capacity = m_block.Limit();
    const uint64_t valueSize = DmpWireSize(descriptor.type, descriptor.size);
    // The room of one chunk with address fields of size octets.
    auto room = [&](uint32_t size) -> uint64_t {
        // A range address has three fields. With a capacity of 1400, 2-octet fields and overhead
        // 4, 1390 octets remain, enough for 347 values of 4 octets.
        const uint64_t used = uint64_t{3} * size + m_overhead;
        return capacity > used ? capacity - used : 0;
    };
    // A value size of 0 has to stop here, because the room is divided by it below.
    if (valueSize == 0 || room(address.size) < valueSize + address.size)
        return 1;
    FlushBlock(true);

    const uint32_t total = std::max<uint32_t>(address.count, 1);
    uint32_t index = 0;
    uint32_t current = address.address;
    while (index < total) {
        const uint32_t left = total - index;
        uint32_t size = address.size;
        uint32_t fit = static_cast<uint32_t>(std::min<uint64_t>(room(size) / valueSize, left));
        // The address grows from chunk to chunk and may outgrow its fields: a range starting at
        // 250 fits one octet at first but needs two after 255. Wider fields leave less room, so
        // fit is then computed again.
        const uint8_t needed = CDMPAddress::SizeFor(current, address.increment, fit > 1 ? fit : 0);
        if (needed > size) {
            size = needed;
            fit = static_cast<uint32_t>(std::min<uint64_t>(room(size) / valueSize, left));
        }
        if (fit == 0)
            return 1;
        const CDMPAddress chunk(current, address.increment, fit > 1 ? fit : 0, false, address.isVirtual,
                                fit > 1 ? DMP_KIND_RANGE_ARRAY : DMP_KIND_SINGLE);
        m_staging.Clear();
        DMPError error = StageAddress(chunk) ? DMP_SUCCESS : DMP_SIZE_MISMATCH;
        if (error == DMP_SUCCESS)
            error = PackData(m_staging, chunk, fit * descriptor.size, values, descriptor.type, descriptor.size);
        if (error != DMP_SUCCESS) {
            m_staging.Clear();
            LogFailure("Failure packing data for splitPDU address %u:%u:%u", chunk);
            return error;
        }
        const int32_t appended = Append(destination, chunk, vector, delivery);
        if (appended != DMP_SUCCESS)
            return appended;
        index += fit;
        current += fit * address.increment;
        values += static_cast<size_t>(fit) * descriptor.size;
    }
    FlushBlock(false);
    return DMP_SUCCESS;
}

// Sends the open block first if this chunk would not fit behind it, and gives 1 if that fails.
// Kinds other than mixed carry one value, so just the first descriptor is read for them.
int32_t CDMPMember::WriteChunk(int32_t destination, const CDMPAddress& address, uint8_t vector,
                               const uint8_t* values, DMPDescriptors descriptors, SdtDelivery delivery,
                               const char* failureText)
{
    const uint32_t valueCount = (address.dataKind & 3) == DMP_KIND_RANGE_MIXED ? address.count : 1;
    uint64_t data = 0;
    for (uint32_t i = 0; i < valueCount; ++i)
        data += DmpWireSize(descriptors[i].type, descriptors[i].size);
    const uint64_t needed = address.EncodedSize() + m_overhead + data;
    if (BlockOpen() && m_block.Room() < needed && !FlushBlock(false))
        return 1;
    m_staging.Clear();
    DMPError error = StageAddress(address) ? DMP_SUCCESS : DMP_SIZE_MISMATCH;
    for (uint32_t i = 0; i < valueCount && error == DMP_SUCCESS; ++i) {
        error = PackData(m_staging, address, descriptors[i].size, values, descriptors[i].type, descriptors[i].size);
        values += descriptors[i].size;
    }
    if (error != DMP_SUCCESS) {
        m_staging.Clear();
        LogFailure(failureText, address);
        return error;
    }
    return Append(destination, address, vector, delivery);
}

// Gathers as many values as fit, then picks the shortest form for that group and goes on with the
// rest. Expects an absolute address and at least count descriptors.
int32_t CDMPMember::SplitMixed(int32_t destination, const CDMPAddress& address, uint8_t vector,
                               const uint8_t* values, DMPDescriptors descriptors, SdtDelivery delivery)
{
    const uint64_t capacity = m_block.Limit();
    uint32_t index = 0;
    while (index < address.count) {
        const uint32_t start = index;
        const uint8_t* chunkValues = values;
        uint64_t chunkOctets = 0;
        uint32_t chunkLength = 0;
        while (index < address.count) {
            const uint32_t running = address.address + index * address.increment;
            const uint64_t used =
                uint64_t{3} * CDMPAddress::SizeFor(running, address.increment, address.count) + m_overhead;
            const uint64_t room = capacity > used ? capacity - used : 0;
            const uint64_t wire = DmpWireSize(descriptors[index].type, descriptors[index].size);
            // The value that does not fit opens the next chunk: with room for 20 octets and values
            // of 8, two go now and the third waits. A value too big for an empty chunk ends the
            // series.
            if (chunkOctets + wire > room) {
                if (index == start)
                    return DMP_SIZE_MISMATCH;
                break;
            }
            chunkOctets += wire;
            chunkLength += descriptors[index].size;
            ++index;
        }
        const uint32_t n = index - start;
        const DMPDescriptors chunkDescriptors = descriptors.subspan(start, n);
        bool sameEncoding = true;
        bool identical = true;
        // sameEncoding is tested before memcmp, since stepping by the first value's size is right
        // only when all sizes are equal.
        for (uint32_t i = 1; i < n; ++i) {
            sameEncoding = sameEncoding && SameEncoding(chunkDescriptors[i], chunkDescriptors[0]);
            identical = identical && sameEncoding &&
                        std::memcmp(chunkValues, chunkValues + static_cast<size_t>(i) * chunkDescriptors[0].size,
                                    chunkDescriptors[0].size) == 0;
        }
        const uint32_t first = address.address + start * address.increment;
        int32_t result = DMP_SUCCESS;
        // One-octet values 7, 7, 7 go as kind 1 with a single 7, and 7, 8, 9 as kind 2. Values of
        // differing type or size stay kind 3, and a lone value becomes kind 0.
        if (n == 1) {
            result = WriteChunk(destination, CDMPAddress(first, 0, 0, false, address.isVirtual, DMP_KIND_SINGLE),
                                vector, chunkValues, chunkDescriptors, delivery,
                                "Failure packing data for rangeSinglePDU address %u:%u:%u");
        } else if (!sameEncoding) {
            result = WriteChunk(destination,
                                CDMPAddress(first, address.increment, n, false, address.isVirtual,
                                            DMP_KIND_RANGE_MIXED),
                                vector, chunkValues, chunkDescriptors, delivery,
                                "Failure packing data for RangeMixedPDU address %u:%u:%u");
        } else if (identical) {
            result = WriteChunk(destination,
                                CDMPAddress(first, address.increment, n, false, address.isVirtual,
                                            DMP_KIND_RANGE_SINGLE),
                                vector, chunkValues, chunkDescriptors, delivery,
                                "Failure packing data for rangeSinglePDU address %u:%u:%u");
        } else {
            result = SplitArray(destination,
                                CDMPAddress(first, address.increment, n, false, address.isVirtual,
                                            DMP_KIND_RANGE_ARRAY),
                                vector, chunkValues, chunkDescriptors[0], delivery);
        }
        if (result != DMP_SUCCESS)
            return result;
        values += chunkLength;
    }
    FlushBlock(false);
    return DMP_SUCCESS;
}
