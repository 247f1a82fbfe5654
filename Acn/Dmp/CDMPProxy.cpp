/*
 * Stands between the DMP library and an application's callbacks: it registers components with the
 * library, takes the packets meant for them and turns each message into callback calls.
 * OnDMPPackets just queues a packet; ProcessPacket later walks its blocks, HandlePdu picks a
 * delivery by vector and address form, and the Deliver methods decode values and end in Raise.
 * Decoded values share m_buffer, filled up to m_used, so a pointer given to a callback holds good
 * until the next value is decoded. The handle table is shared between the component calls and
 * packet processing and is therefore read and written under m_tableGuard.
 */
#include "Acn/Dmp/CDMPProxy.h"

#include "Acn/ACNLog.h"
#include "Acn/Dmp/DmpWire.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Takes the top bit off a handle to get its table index. Local handles are negative, so 0x80000003
// lands in slot 3.
constexpr uint32_t PROXY_INDEX_MASK = 0x7FFFFFFF;

// The reason-code vectors: one octet of type 5 per address.
bool CarriesReasons(uint32_t vector)
{
    return vector == DMP_GET_PROPERTY_FAIL || vector == DMP_SET_PROPERTY_FAIL || vector == DMP_MAP_PROPERTY_FAIL ||
           vector == DMP_REJECT_SUBSCRIPTION || vector == DMP_ALLOCATE_MAP_REPLY;
}

// The vectors whose messages carry values after each address (MapProperty
// has its own delivery).
bool CarriesValues(uint32_t vector)
{
    return vector == DMP_SET_PROPERTY || vector == DMP_GET_PROPERTY_REPLY || vector == DMP_EVENT ||
           CarriesReasons(vector);
}

} // namespace

// ---- Life ------------------------------------------------------------------

CDMPProxy::CDMPProxy(IDMPLibrary* library, IDMPCallback* callback, IDMPProtocolCallback* protocol, CACNLog* log,
                     void* logContext, bool wholeRanges)
    : m_queue(*this), m_library(library), m_callback(callback), m_wholeRanges(wholeRanges), m_protocol(protocol),
      m_log(log), m_logContext(logContext)
{
}

// Returns null when library, callback or protocol is missing, when the value buffer cannot be had,
// or when the queue does not start. A given allocate takes the place of plain new; the nothrow
// form yields null, so both ways reach the same check.
std::unique_ptr<CDMPProxy> CDMPProxy::Create(IDMPLibrary* library, IDMPCallback* callback,
                                             IDMPProtocolCallback* protocol, CACNLog* log, void* logContext,
                                             int32_t threadPriority, bool wholeRanges,
                                             const BufferAllocator& allocate)
{
    if (library == nullptr || callback == nullptr || protocol == nullptr)
        return nullptr;
    std::unique_ptr<CDMPProxy> proxy(new CDMPProxy(library, callback, protocol, log, logContext, wholeRanges));
    proxy->m_buffer = allocate ? allocate(VALUE_BUFFER_SIZE)
                               : std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[VALUE_BUFFER_SIZE]);
    if (proxy->m_buffer == nullptr) {
        proxy->LogFailure("CDMPProxy: Unable to allocate internal buffer of %u bytes",
                          static_cast<unsigned>(VALUE_BUFFER_SIZE));
        return nullptr;
    }
    // The queue starts last, so the buffer is there before a packet can be processed.
    if (!proxy->m_queue.Start(false, threadPriority, -1))
        return nullptr;
    return proxy;
}

CDMPProxy::~CDMPProxy()
{
    // The queue stops before the translation tables are cleared, because processing a packet
    // writes to them.
    m_queue.Stop();
    m_translations.clear();
    m_offsets.clear();
    m_queue.Shutdown();  // queued packets go back to the library
}

void CDMPProxy::LogFailure(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    ACNLogMessageV(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE, format,
                   arguments);
    va_end(arguments);
}

// ---- Components ------------------------------------------------------------

int32_t CDMPProxy::CreateComponent(const CID& cid, const DMPComponentInfo& info, int32_t& handle,
                                   const int32_t* interfaces, int32_t interfaceCount)
{
    // The proxy passes itself as the receiver of the component's packets. The table guard is taken
    // after the library has answered, so it is not held during that call.
    const int32_t result = m_library->CreateComponent(cid, info, handle, interfaces, interfaceCount, this);
    if (result == 0) {
        std::lock_guard<std::mutex> guard(m_tableGuard);
        const size_t index = static_cast<uint32_t>(handle) & PROXY_INDEX_MASK;
        // New slots are filled with -1, which marks a slot without a component, since IsRegistered
        // compares the stored handle with the one asked for.
        if (index >= m_components.size())
            m_components.resize(index + 1, -1);
        m_components[index] = handle;
    }
    return result;
}

int32_t CDMPProxy::DestroyComponent(int32_t handle, const int32_t* interfaces, int32_t interfaceCount)
{
    const int32_t result = m_library->DestroyComponent(handle, interfaces, interfaceCount);
    // If the library refuses, the component stays registered. After success, packets still waiting
    // for it in the queue are skipped by ProcessPacket.
    if (result == 0) {
        std::lock_guard<std::mutex> guard(m_tableGuard);
        const size_t index = static_cast<uint32_t>(handle) & PROXY_INDEX_MASK;
        if (index < m_components.size())
            m_components[index] = -1;
    }
    return result;
}

bool CDMPProxy::IsRegistered(int32_t handle)
{
    if (handle >= 0)  // not a local handle
        return false;
    std::lock_guard<std::mutex> guard(m_tableGuard);
    const size_t index = static_cast<uint32_t>(handle) & PROXY_INDEX_MASK;
    // The whole handle is compared, not just its index, so an emptied slot or one holding another
    // handle does not match.
    return index < m_components.size() && m_components[index] == handle;
}

// ---- Packets ---------------------------------------------------------------

void CDMPProxy::OnDMPPackets(CSDTPacket* packet)
{
    // Once posted, the packet is released by ProcessPacket when it is done. If the queue refuses
    // it, it goes back to the library here, or it would never be returned.
    if (packet != nullptr && !m_queue.Post(packet))
        m_library->ReleasePacket(packet);
}

// Delivers the blocks of one packet, then tells each receiver and session that took part that the
// packet is over, and finally reports the counts that Raise has gathered.
void CDMPProxy::ProcessPacket(CSDTPacket* packet)
{
    if (packet == nullptr)
        return;
    m_endPairs.clear();
    m_singleReceived = 0;
    m_multipleReceived = 0;
    const CSDTPacketEntry* entries = packet->Entries();
    for (uint32_t i = 0; i < packet->EntryCount(); ++i) {
        const CSDTPacketEntry& entry = entries[i];
        // Handles not in the table are passed over. That includes components destroyed while the
        // packet was waiting.
        if (!IsRegistered(entry.receiver))
            continue;
        const std::pair<int32_t, CSessionID> pair(entry.receiver, entry.session);
        // Each pair is kept once, however many blocks it has in the packet. It is noted before the
        // bounds check, so the end of the packet is announced even when the block itself is
        // skipped.
        if (std::find(m_endPairs.begin(), m_endPairs.end(), pair) == m_endPairs.end())
            m_endPairs.push_back(pair);
        // Offset and length are added as 32-bit values and the end compared with the packet
        // length, so no block is read past the storage.
        if (packet->Storage() == nullptr || uint32_t{entry.offset} + entry.length > packet->Length())
            continue;
        ParseBlock({entry.session, entry.sender, entry.receiver, entry.flags}, packet->Storage() + entry.offset,
                   entry.length);
    }
    // Sorting gives the announcements a fixed order, by receiver and then by session, whatever the
    // order of the entries.
    std::sort(m_endPairs.begin(), m_endPairs.end());
    for (const auto& pair : m_endPairs)
        m_protocol->EndOfPackets(pair.second, pair.first);
    if (m_singleReceived != 0 || m_multipleReceived != 0)
        m_library->CountCommandsReceived(m_singleReceived, m_multipleReceived);
    // Released last, because the block readers work directly on the packet's storage.
    m_library->ReleasePacket(packet);
}

void CDMPProxy::ParseBlock(const Context& context, const uint8_t* block, uint32_t length)
{
    // Replies and events are delivered under the sender's handle, so a block whose sender is -1 is
    // dropped whole.
    if (context.sender == -1) {
        LogFailure("PDU Block: Unable to initialize PDUBlock");
        return;
    }
    CDMPBlockReader reader(block, length);
    // A message that HandlePdu gives up on does not end the block; the loop goes on to the next
    // PDU.
    while (reader.Next())
        HandlePdu(context, reader);
}

// Splits a message into its addresses and passes each with the octets behind it to one delivery.
// The delivery reports through values.position how much it used.
void CDMPProxy::HandlePdu(const Context& context, CDMPBlockReader& reader)
{
    const uint32_t vector = reader.Vector();
    if (vector == DMP_ALLOCATE_MAP || vector == DMP_DEALLOCATE_MAP) {
        Raise(context, vector, CDMPAddress(), 0, nullptr);
        return;
    }
    if (vector == DMP_ALLOCATE_MAP_REPLY) {
        // No address: each reason code is delivered for address 0.
        while (reader.Remaining() > 0) {
            Values values{reader.Cursor(), reader.Remaining()};
            // A position of 0 means that nothing was read; going on would loop for ever on the
            // same octets.
            if (!DeliverSingle(context, vector, CDMPAddress(), values) || values.position == 0)
                return;
            reader.Skip(values.position);
        }
        return;
    }
    CDMPAddress address;
    uint8_t mapType = 0;
    // A message may hold several addresses, each followed by its values, so the next address is
    // found only after the previous values have been measured.
    while (reader.ReadAddress(address, &mapType)) {
        Values values{reader.Cursor(), reader.Remaining()};
        bool delivered = false;
        if (!address.isVirtual) {
            // Ranges stay whole if the application asked for that and there are at least two
            // addresses; otherwise they are broken up into single addresses.
            if (vector == DMP_MAP_PROPERTY)
                delivered = DeliverMapped(context, address, mapType, values);
            else if (m_wholeRanges && address.count >= 2)
                delivered = DeliverRange(context, vector, address, values);
            else
                delivered = DeliverSingle(context, vector, address, values);
        } else if ((address.dataKind & 3) == DMP_KIND_RANGE_MIXED) {
            RefuseVirtualMixed(context, vector, address);
            return;
        } else {
            delivered = DeliverVirtual(context, vector, address, values);
        }
        // After a failure it is unknown where the values end, so the rest of this message cannot
        // be read.
        if (!delivered)
            return;
        // Moves the reader past exactly the octets the delivery has used, up to the next address.
        reader.Skip(values.position);
    }
}

// ---- Values ----------------------------------------------------------------

uint32_t CDMPProxy::ValueType(const Context& context, uint32_t vector, uint32_t address, uint32_t& type) const
{
    // The type is asked of the component that owns the property: the receiver when it is being
    // set, the sender when it reports a value. Type and size come back both set or both 0, and 0
    // means the address is delivered without a value.
    type = 0;
    uint32_t size = 0;
    if (vector == DMP_SET_PROPERTY)
        size = m_protocol->GetPropertyType(context.receiver, address, type);
    else if (vector == DMP_GET_PROPERTY_REPLY || vector == DMP_EVENT)
        size = m_protocol->GetPropertyType(context.sender, address, type);
    else if (CarriesReasons(vector)) {
        type = DMP_TYPE_REASON;
        size = 1;
    }
    if (type == 0 || size == 0) {
        type = 0;
        size = 0;
    }
    return size;
}

// Appends one decoded value at m_buffer + m_used and moves both the wire position and m_used past
// it. On failure neither is changed. written is the decoded length, which for strings may differ
// from the size asked for.
bool CDMPProxy::DecodeValue(Values& values, uint32_t type, uint32_t size, uint32_t& written)
{
    const uint8_t* at = values.data + values.position;
    uint32_t needed = 0;
    if (type == DMP_TYPE_STRING) {
        if (values.Left() < DMP_STRING_LENGTH_SIZE)
            return false;
        // The wire length of a string counts its own two octets, so 7 announces 5 octets of text;
        // 0 and 1 are taken as empty.
        const uint32_t total = (uint32_t{at[0]} << 8) | at[1];
        needed = total > DMP_STRING_LENGTH_SIZE ? total - DMP_STRING_LENGTH_SIZE : 0;
    } else if (type == DMP_TYPE_OCTETS) {
        if (size > values.Left())
            return false;
        needed = size;
    } else {
        needed = DmpTypeWidth(type);
    }
    // The room is checked here because UnpackData is not told how much space is left in the
    // buffer.
    if (needed > VALUE_BUFFER_SIZE - m_used)
        return false;
    int32_t length = static_cast<int32_t>(size);
    if (UnpackData(at, static_cast<int32_t>(values.Left()), length, m_buffer.get() + m_used, type) != 0)
        return false;
    written = static_cast<uint32_t>(length);
    // The wire form can be longer than the decoded one: a string of 5 octets moves the position by
    // 7 but m_used by 5.
    values.position += DmpWireSize(type, written);
    m_used += written;
    return true;
}

// ---- Deliveries ------------------------------------------------------------

bool CDMPProxy::DeliverSingle(const Context& context, uint32_t vector, const CDMPAddress& address, Values& values)
{
    // Raises one call per address; a count of 0 or 1 stands for a single address.
    const uint32_t count = address.count >= 2 ? address.count : 1;
    const bool oneValue = (address.dataKind & 3) <= DMP_KIND_RANGE_SINGLE;
    uint32_t current = address.address;
    uint32_t length = 0;
    bool decoded = false;
    for (uint32_t i = 0; i < count; ++i) {
        // Kinds 0 and 1 carry one value for all addresses, so it is decoded once and stays in
        // m_buffer. Address 10, increment 5, count 3 raises 10, 15 and 20 with the same value. The
        // type is asked again at each address until a value has been decoded.
        if (!(oneValue && decoded)) {
            m_used = 0;
            length = 0;
            uint32_t type = 0;
            const uint32_t size = ValueType(context, vector, current, type);
            if (size != 0) {
                if (!DecodeValue(values, type, size, length)) {
                    LogFailure("Single Address: Unable to unpack %u data bytes for address %u",
                               static_cast<unsigned>(size), static_cast<unsigned>(current));
                    return false;
                }
                decoded = true;
            }
        }
        Raise(context, vector, CDMPAddress(current), length, m_buffer.get());
        // Addresses raised before a later one fails stay delivered.
        current += address.increment;
    }
    return true;
}

bool CDMPProxy::DeliverRange(const Context& context, uint32_t vector, const CDMPAddress& address, Values& values)
{
    // Requests without values need no decoding, so the range goes out in one call.
    if (!CarriesValues(vector)) {
        Raise(context, vector, address, 0, nullptr);
        return true;
    }
    const uint8_t kind = address.dataKind & 3;
    // The same owner as in ValueType: the receiver for a set, the sender otherwise.
    const int32_t component = vector == DMP_SET_PROPERTY ? context.receiver : context.sender;
    const bool reasons = CarriesReasons(vector);
    // Yields the value size for the start of rest and, in count, how many addresses that answer
    // covers. Reason codes are not asked for and leave count as it came in, so one answer serves
    // the whole range.
    auto rangeType = [&](const CDMPAddress& rest, uint32_t& type, uint32_t& count) -> uint32_t {
        if (reasons) {
            type = DMP_TYPE_REASON;
            return 1;
        }
        const uint32_t size = m_protocol->GetRangeType(component, rest, type, count);
        if (size == 0 || type == 0) {
            type = 0;
            return 0;
        }
        return size;
    };
    auto failed = [&](uint32_t size, uint32_t at) {
        LogFailure("Range Address: Unable to unpack %u data bytes for address %u", static_cast<unsigned>(size),
                   static_cast<unsigned>(at));
        return false;
    };

    m_used = 0;
    if (kind <= DMP_KIND_RANGE_SINGLE) {
        // One value for the whole range.
        uint32_t type = 0;
        uint32_t count = address.count;
        const uint32_t size = rangeType(address, type, count);
        uint32_t length = 0;
        if (size != 0 && !DecodeValue(values, type, size, length))
            return failed(size, address.address);
        Raise(context, vector, address, length, m_buffer.get());
        return true;
    }

    // A value per address, delivered in runs of one data type.
    uint32_t runStart = address.address;
    // Values of the open run collect in m_buffer until closeRun raises them together. A change of
    // type, an address without a value or the end of the range closes it.
    uint32_t runCount = 0;
    uint32_t runType = 0;
    uint32_t firstSize = 0;
    bool mixedSizes = false;
    auto closeRun = [&] {
        if (runCount == 0)
            return;
        // A run of one address is raised as a single address. Three values of 2 octets make an
        // array, while sizes 2 and 4 within one run make it mixed.
        const CDMPAddress run =
            runCount == 1 ? CDMPAddress(runStart)
                          : CDMPAddress(runStart, address.increment, runCount, false, false,
                                        mixedSizes ? DMP_KIND_RANGE_MIXED : DMP_KIND_RANGE_ARRAY);
        Raise(context, vector, run, m_used, m_buffer.get());
        runCount = 0;
        mixedSizes = false;
        // The buffer starts afresh after each run, so length in the callback covers that run
        // alone.
        m_used = 0;
    };
    auto deliverBare = [&](uint32_t at, uint32_t count) {
        const CDMPAddress bare =
            count == 1 ? CDMPAddress(at) : CDMPAddress(at, address.increment, count, false, false, kind);
        Raise(context, vector, bare, 0, m_buffer.get());
    };

    uint32_t answerLeft = 0;
    uint32_t type = 0;
    uint32_t size = 0;
    uint32_t current = address.address;
    for (uint32_t i = 0; i < address.count;) {
        const uint32_t left = address.count - i;
        if (values.Left() == 0) {
            // The data ends here: the rest goes in one call without values
            // (or fails below when its type needs one).
            closeRun();
            uint32_t restType = 0;
            uint32_t restCount = left;
            const uint32_t restSize = rangeType(
                CDMPAddress(current, address.increment, left, false, false, kind), restType, restCount);
            if (restSize != 0)
                return failed(restSize, current);
            deliverBare(current, left);
            return true;
        }
        // One answer serves several addresses: if 10 are left and it covers 4, the next question
        // comes at the fifth.
        if (answerLeft == 0) {
            answerLeft = left;
            size = rangeType(left == 1 ? CDMPAddress(current)
                                       : CDMPAddress(current, address.increment, left, false, false, kind),
                             type, answerLeft);
            // A count of 0 would never move the loop on, and one above left would run past the end
            // of the range.
            answerLeft = std::clamp<uint32_t>(answerLeft, 1, left);
        }
        if (size == 0) {
            closeRun();
            deliverBare(current, answerLeft);
            i += answerLeft;
            current += answerLeft * address.increment;
            answerLeft = 0;
            continue;
        }
        if (runCount > 0 && type != runType)
            closeRun();
        uint32_t written = 0;
        // Returning here leaves the open run undelivered; runs closed earlier have already reached
        // the callback.
        if (!DecodeValue(values, type, size, written))
            return failed(size, current);
        if (runCount == 0) {
            runStart = current;
            runType = type;
            firstSize = written;
        } else if (written != firstSize) {
            mixedSizes = true;
        }
        ++runCount;
        // A string is raised by itself, since a run passes on just one total length and the ends
        // of its strings could not be told from it.
        if (type == DMP_TYPE_STRING)
            closeRun();
        ++i;
        --answerLeft;
        current += address.increment;
    }
    closeRun();
    return true;
}

namespace {

// An unsigned of 1, 2 or 4 octets on the wire.
bool ReadWireUnsigned(const uint8_t* data, uint32_t available, uint32_t size, uint32_t& value)
{
    // Most significant octet first: 01 2C reads as 300. On failure value is left untouched, which
    // DeliverMapped uses for a virtual count that may be absent.
    if ((size != 1 && size != 2 && size != 4) || size > available)
        return false;
    value = 0;
    for (uint32_t i = 0; i < size; ++i)
        value = (value << 8) | data[i];
    return true;
}

} // namespace

// Raises one MapProperty call per actual address with its virtual address as the value. The map
// type says whether the virtual addresses are a computed range or a list.
bool CDMPProxy::DeliverMapped(const Context& context, const CDMPAddress& address, uint8_t mapType, Values& values)
{
    const uint32_t type = (mapType & DMP_HEADER_KIND_MASK) >> DMP_HEADER_KIND_SHIFT;
    const uint8_t kind = address.dataKind & 3;
    uint32_t size = DmpSizeFromCode(mapType & DMP_HEADER_SIZE_MASK);
    // For these kinds the width follows from the data: first address, increment and count share
    // the octets left, so 12 octets mean 4 for each.
    if (type == DMP_MAP_RANGE && (kind == DMP_KIND_RANGE_ARRAY || kind == DMP_KIND_RANGE_MIXED))
        size = values.Left() / 3;
    const uint32_t count = address.count >= 2 ? address.count : 1;
    auto read = [&](const char* what, uint32_t& value) {
        if (ReadWireUnsigned(values.data + values.position, values.Left(), size, value)) {
            values.position += size;
            return true;
        }
        LogFailure("Mapped Address: Unable to unpack %u %s bytes for address %u", static_cast<unsigned>(size), what,
                   static_cast<unsigned>(address.address));
        return false;
    };
    // The virtual address as a host-form value of 1, 2 or 4 octets by its magnitude.
    auto raise = [&](uint32_t actual, uint32_t virtualAddress) {
        // A virtual address of 200 is passed as 1 octet, 300 as 2 and 70000 as 4, in the machine's
        // own byte order, so the callback must go by length.
        uint32_t length = 4;
        if (virtualAddress < 256) {
            m_buffer[0] = static_cast<uint8_t>(virtualAddress);
            length = 1;
        } else if (virtualAddress <= 0xFFFF) {
            const uint16_t narrow = static_cast<uint16_t>(virtualAddress);
            std::memcpy(m_buffer.get(), &narrow, sizeof narrow);
            length = 2;
        } else {
            std::memcpy(m_buffer.get(), &virtualAddress, sizeof virtualAddress);
        }
        Raise(context, DMP_MAP_PROPERTY, CDMPAddress(actual), length, m_buffer.get());
    };

    uint32_t actual = address.address;
    if (type == DMP_MAP_RANGE) {
        uint32_t first = 0;
        uint32_t increment = 0;
        if (!read("address", first) || !read("increment", increment))
            return false;
        // The virtual range's count bounds the walk (actual addresses past
        // it have no virtual address), and so does MAX_MAPPED_RANGE: a
        // message of a few octets never runs the thread through thousands
        // of millions of calls.
        uint32_t virtualCount = count;
        // If the count cannot be read, virtualCount keeps the actual count and the message is
        // still accepted.
        if (ReadWireUnsigned(values.data + values.position, values.Left(), size, virtualCount))
            values.position += size;
        // With 10 actual addresses and a virtual count of 4, four are walked; a virtual count of 0
        // is taken as 1.
        uint32_t walk = std::min(count, std::max<uint32_t>(virtualCount, 1));
        if (walk > MAX_MAPPED_RANGE) {
            LogFailure("Mapped Address: Range of %u addresses cut to %u for address %u", static_cast<unsigned>(walk),
                       static_cast<unsigned>(MAX_MAPPED_RANGE), static_cast<unsigned>(address.address));
            walk = MAX_MAPPED_RANGE;
        }
        uint32_t virtualAddress = first;
        // Both sides advance by their own increment: actual 10 step 1 and virtual 100 step 2 pair
        // 10 with 100, then 11 with 102.
        for (uint32_t i = 0; i < walk; ++i) {
            raise(actual, virtualAddress);
            actual += address.increment;
            virtualAddress += increment;
        }
        return true;
    }
    if (type == DMP_MAP_LIST) {
        // A list must hold one virtual address for each actual one. If it ends early, the pairs
        // already raised stand and the rest of the message is dropped.
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t virtualAddress = 0;
            if (!read("address", virtualAddress))
                return false;
            raise(actual, virtualAddress);
            actual += address.increment;
        }
        return true;
    }
    LogFailure("Mapped Address: Unknown virtual address type (%u) for address %u", static_cast<unsigned>(type),
               static_cast<unsigned>(address.address));
    return false;
}

// Lets the library translate a virtual address into actual ones, then delivers each with the
// values found at its own offset.
bool CDMPProxy::DeliverVirtual(const Context& context, uint32_t vector, const CDMPAddress& address, Values& values)
{
    const uint32_t wanted = m_protocol->GetMaxTranslations(context.receiver);
    // The two arrays grow to the largest number asked for and are kept for later messages, so most
    // calls need no allocation.
    if (m_translations.size() < wanted) {
        try {
            m_translations.resize(wanted);
            m_offsets.resize(wanted);
        } catch (const std::exception&) {
            LogFailure("Virtual Address: Unable to allocate %u DMPAddresses", static_cast<unsigned>(wanted));
            return false;
        }
    }
    // The translation is given all octets left in the message, and afterwards they all count as
    // used. A virtual address with values is thus the last one read from its message.
    const uint32_t dataLength = CarriesValues(vector) ? values.Left() : 0;
    DMPTranslation out;
    out.entries = m_translations.data();
    out.offsets = m_offsets.data();
    out.capacity = wanted;
    if (m_library->TranslateVirtAddr(context.session, context.sender, context.receiver, address, dataLength, out) !=
        0) {
        LogFailure("Virtual Address: TranslateVirtAddr() failed for address %u:%u:%u",
                   static_cast<unsigned>(address.address), static_cast<unsigned>(address.increment),
                   static_cast<unsigned>(address.count));
        return false;
    }
    const uint32_t start = values.position;
    // Both limits are needed: the library reports its own entry count, while the arrays have room
    // for wanted entries.
    for (uint32_t e = 0; e < out.entryCount && e < wanted; ++e) {
        const CDMPAddress& entry = m_translations[e];
        if (m_offsets[e] > dataLength)
            continue;
        // Each entry reads through a view of its own. With 12 octets of data and an offset of 8 it
        // sees the last 4, and what it uses does not shift the other entries.
        Values own{values.data + start + m_offsets[e], dataLength - m_offsets[e]};
        const bool delivered = m_wholeRanges && entry.count >= 2 ? DeliverRange(context, vector, entry, own)
                                                                  : DeliverSingle(context, vector, entry, own);
        if (!delivered)
            return false;
    }
    values.position = start + dataLength;  // nothing mapped: the values are skipped
    return true;
}

void CDMPProxy::RefuseVirtualMixed(const Context& context, uint32_t vector, const CDMPAddress& address)
{
    // Just a set is answered with a failure; other vectors with such an address are dropped
    // without a reply.
    if (vector != DMP_SET_PROPERTY)
        return;
    const uint32_t count = address.count >= 2 ? address.count : 1;
    // The answer holds one reason octet per address, so the count must fit into the shared value
    // buffer.
    if (count > VALUE_BUFFER_SIZE) {
        LogFailure("Virtual Address: Unable to refuse %u addresses", static_cast<unsigned>(count));
        return;
    }
    std::memset(m_buffer.get(), 5, count);
    m_library->SetPropertyFail(context.session, context.receiver, address, count, m_buffer.get(), true,
                               context.flags != 0);
}

// ---- Callbacks -------------------------------------------------------------

void CDMPProxy::Raise(const Context& context, uint32_t vector, const CDMPAddress& address, uint32_t length,
                      const uint8_t* values)
{
    // Counts one command per callback call, not per message: a range broken into 3 single
    // addresses adds 3, while one delivered whole adds 1.
    ++(address.isRange ? m_multipleReceived : m_singleReceived);
    IDMPCallback& to = *m_callback;
    const CSessionID& session = context.session;
    // length and values reach just the callbacks whose vectors carry data. The pointer may be set
    // even when length is 0, so length alone says whether there is a value.
    switch (vector) {
    case DMP_GET_PROPERTY:
        to.GetPropertyRequest(session, context.receiver, address, context.flags);
        break;
    case DMP_SET_PROPERTY:
        to.SetPropertyRequest(session, context.receiver, address, length, values, context.flags);
        break;
    case DMP_GET_PROPERTY_REPLY:
        to.OnGetPropertyReply(session, context.sender, address, length, values);
        break;
    case DMP_EVENT:
        to.OnEvent(session, context.sender, address, length, values);
        break;
    case DMP_MAP_PROPERTY:
        to.MapPropertyRequest(session, context.sender, context.receiver, address, length, values);
        break;
    case DMP_UNMAP_PROPERTY:
        to.UnMapPropertyRequest(session, context.sender, address);
        break;
    case DMP_SUBSCRIBE:
        to.SubscribeRequest(session, context.receiver, address);
        break;
    case DMP_UNSUBSCRIBE:
        to.UnsubscribeRequest(session, context.receiver, address);
        break;
    case DMP_GET_PROPERTY_FAIL:
        to.OnGetPropertyFail(session, context.sender, address, length, values);
        break;
    case DMP_SET_PROPERTY_FAIL:
        to.OnSetPropertyFail(session, context.sender, address, length, values);
        break;
    case DMP_MAP_PROPERTY_FAIL:
        to.OnMapPropertyFail(session, context.sender, address, length, values);
        break;
    case DMP_ACCEPT_SUBSCRIPTION:
        to.OnAcceptSubscription(session, context.receiver, address);
        break;
    case DMP_REJECT_SUBSCRIPTION:
        to.OnRejectSubscription(session, context.sender, address, length, values);
        break;
    case DMP_ALLOCATE_MAP:
        to.AllocateMapRequest(session, context.sender, context.receiver);
        break;
    // This callback takes no address, as the message has none; HandlePdu passed a default one.
    case DMP_ALLOCATE_MAP_REPLY:
        to.OnAllocateMapReply(session, context.sender, length, values);
        break;
    case DMP_DEALLOCATE_MAP:
        to.DeallocateMapRequest(session, context.sender);
        break;
    // An unknown vector raises nothing, though it has been counted above.
    default:
        break;
    }
}
