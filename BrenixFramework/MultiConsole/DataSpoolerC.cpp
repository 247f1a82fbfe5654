/*
 * Sends data at once while credits last and nothing waits, and otherwise copies it into a queue
 * that process empties in order. Each process call brings an allowance; what the queue leaves of
 * it becomes the credits for direct sends. One lock guards queue, spare buffers and credits, and
 * it stays held during the framework calls.
 */
#include "BrenixFramework/MultiConsole/DataSpoolerC.h"

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"

#include "Acn/Dmp/CDMPAddress.h"

#include <algorithm>
#include <cstring>

namespace {
// DMP data type of variable octets with a length prefix.
constexpr int VARIABLE_OCTETS = 12;
} // namespace

DataSpoolerC::DataSpoolerC(IBrenixACNFrameworkC* framework, std::uint32_t bufferSize, std::uint32_t credits)
    : m_framework(framework), m_bufferSize(bufferSize), m_credits(credits)
{
}

DataSpoolerC::~DataSpoolerC()
{
    m_lock.Lock("~");
    m_queue.clear();
    m_free.clear();
    m_credits = 0;
    m_lock.Unlock();
}

// Zero means sent for both routes: a true from Trigger becomes 1, while a property write passes
// its own code through. Callers hold m_lock.
int DataSpoolerC::Send(const DestinationC& destination, std::uint32_t length, const std::uint8_t* data)
{
    if (m_framework == nullptr) {
        return -1;
    }
    const CDMPAddress address(static_cast<std::uint32_t>(destination.property));
    if (destination.event) {
        return m_framework->Trigger(destination.handle, destination.connection, address, VARIABLE_OCTETS, length,
                                    data, 1)
                   ? 1
                   : 0;
    }
    return m_framework->SetPropertyValue(destination.handle, address, VARIABLE_OCTETS, length, data, 1);
}

std::unique_ptr<std::uint8_t[]> DataSpoolerC::TakeBuffer()
{
    // Buffers all have m_bufferSize octets, so any spare one fits any entry. Spares are kept until
    // destruction.
    if (!m_free.empty()) {
        auto buffer = std::move(m_free.back());
        m_free.pop_back();
        return buffer;
    }
    return std::make_unique<std::uint8_t[]>(m_bufferSize);
}

int DataSpoolerC::spool(const DestinationC& destination, std::uint32_t length, const std::uint8_t* data)
{
    m_lock.Lock("spool");
    // The empty-queue test keeps the order: a direct send must not overtake entries already
    // waiting.
    if (m_queue.empty() && m_credits > 0) {
        const int result = Send(destination, length, data);
        if (result == 0) {
            --m_credits;
            m_lock.Unlock();
            return 0;
        }
        if (destination.event) {
            // Nobody subscribed: nobody misses it.
            m_lock.Unlock();
            return 0;
        }
    }
    // A write whose direct send failed also gets here and is queued for another try, its credit
    // unspent. The size limit applies only to queued data; -1 tells the caller that nothing was
    // kept.
    if (m_bufferSize == 0 || m_framework == nullptr || length > m_bufferSize || (length > 0 && data == nullptr)) {
        m_lock.Unlock();
        return -1;
    }
    EntryC entry;
    entry.destination = destination;
    entry.length = length;
    entry.buffer = TakeBuffer();
    if (length > 0) {
        std::memcpy(entry.buffer.get(), data, length);
    }
    m_queue.push_back(std::move(entry));
    m_lock.Unlock();
    return 0;
}

int DataSpoolerC::process(std::uint32_t count)
{
    m_lock.Lock("process");
    if (m_bufferSize == 0) {
        m_lock.Unlock();
        return -1;
    }
    int result = 0;
    std::uint32_t sent = 0;
    while (sent < count && !m_queue.empty()) {
        EntryC& head = m_queue.front();
        const int code = Send(head.destination, head.length, head.buffer.get());
        // A failed write stays at the head with its buffer and ends the pass. A failed event is
        // dropped instead, uses up allowance, and its code is returned unless a later write fails.
        if (code != 0 && !head.destination.event) {
            // Kept for the next pass: the rest of its command waits behind it.
            result = code;
            m_credits = 0;
            m_lock.Unlock();
            return result;
        }
        if (code != 0 && result == 0) {
            result = code;
        }
        // The buffer is moved out first because head refers to the entry that pop_front destroys.
        m_free.push_back(std::move(head.buffer));
        m_queue.pop_front();
        ++sent;
    }
    if (m_queue.empty()) {
        // With a count of 5 and 3 entries queued, 2 credits remain: the next two successful spool
        // calls send directly and a third queues.
        m_credits = count - sent;
    }
    m_lock.Unlock();
    return result;
}

std::uint32_t DataSpoolerC::linkLost(int handle)
{
    std::uint32_t dropped = 0;
    m_lock.Lock("linkLost");
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        // Only the handle is compared, so events and writes for it both go, whatever their
        // connection; other entries keep their order.
        if (it->destination.handle == handle) {
            m_free.push_back(std::move(it->buffer));
            it = m_queue.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    m_lock.Unlock();
    return dropped;
}

std::uint32_t DataSpoolerC::queuedCount()
{
    m_lock.Lock("counts");
    const auto count = static_cast<std::uint32_t>(m_queue.size());
    m_lock.Unlock();
    return count;
}

std::uint32_t DataSpoolerC::totalCount()
{
    m_lock.Lock("counts");
    // Counts the buffers in existence, waiting and spare, so sending an entry does not change it.
    const auto count = static_cast<std::uint32_t>(m_queue.size() + m_free.size());
    m_lock.Unlock();
    return count;
}

std::uint32_t DataSpoolerC::credits()
{
    m_lock.Lock("counts");
    const std::uint32_t value = m_credits;
    m_lock.Unlock();
    return value;
}
