/*
 * Keeps a console's output levels and address claim and drives a WdmxEngine with them. SendSlots
 * stores levels and marks the changed slots, MarkInUse and UnmarkInUse edit the wanted claim, and
 * Commit turns it into the announced set. Poll makes the marks into a changed set, queues it and
 * runs the engine's adverts, sending and receiving; Tick does a smaller pass when polls have
 * stopped coming. Callers and the tick thread share this state under m_mutex, which also gives the
 * engine the one-thread-at-a-time use it needs. Indexes here count from 0, the engine's addresses
 * from 1.
 */
#include "Wyre2/Node/WdmxOutputService.h"

#include "Wyre2/Node/Wyre2Node.h"

#include <algorithm>
#include <cstring>

namespace Wyre2 {

// The engine's host for the output service: its session, clock and groups;
// the notifications are not used. The session is the time of day in seconds
// when the service started, so that a console started again never reuses a
// session its receivers still hold (the monotonic clock starts over with
// the machine).
class WdmxOutputService::HostC final : public WdmxEngineHost {
public:
    HostC(Platform::IClockC& clock, const WdmxOutputOptionsC& options)
        : m_clock(clock), m_options(options), m_session(Seconds())
    {
    }
    uint32_t GetSession() override { return m_session; }
    uint32_t Now() override { return m_clock.Milliseconds(); }
    uint32_t Seconds() override { return m_clock.WallSeconds(); }
    void GetAdvertGroup(uint32_t& address, uint16_t& port) override
    {
        address = m_options.advertGroup;
        port = m_options.port;
    }
    void GetLevelGroup(uint32_t& address, uint16_t& port) override
    {
        address = m_options.levelGroup;
        port = m_options.port;
    }
    void OnActivity(bool) override {}
    void OnLevelsChanged(uint32_t, WdmxLevelsChangeKind, uint32_t, uint32_t) override {}
    void OnBudgetExceeded() override {}

private:
    Platform::IClockC& m_clock;
    WdmxOutputOptionsC m_options;
    // Must stay declared after m_clock: members are initialised in declaration order, and the
    // constructor fills this one through Seconds(), which reads that clock.
    uint32_t m_session;
};

// The engine is given the data pointers of m_received and m_output and is later told by the same
// pointers what to remove, so neither vector may be resized while the service runs.
WdmxOutputService::WdmxOutputService(uint8_t priority, WdmxOutputOptionsC options)
    : NodeService("WDMX", SERVICE_OUTPUT_LEVELS), m_options(options), m_priority(priority),
      m_received(INDEX_COUNT, 0), m_output(INDEX_COUNT, 0), m_sendFlags(INDEX_COUNT, 0),
      m_addressFlags(INDEX_COUNT, 0)
{
    m_refreshTimer.interval = FIRST_REFRESH_MS;
    m_callbackTimer.interval = FIRST_REFRESH_MS;
    m_sourceStateTimer.interval = SOURCE_STATE_MS;
    m_reregisterTimer.interval = REREGISTER_MS;
}

WdmxOutputService::~WdmxOutputService()
{
    Stop();
}

uint32_t WdmxOutputService::Now() const
{
    // Start sets m_clock; until then the platform's clock is read.
    return m_clock != nullptr ? m_clock->Milliseconds() : Platform::GetMillisecondClock();
}

bool WdmxOutputService::Cut(int32_t& start, int32_t& count)
{
    if (start < 0 || start >= INDEX_COUNT || count <= 0)
        return false;
    // Compared by subtraction, because start + count could overflow for a large count. With start
    // two below INDEX_COUNT and a count of 10, count becomes 2.
    if (count > INDEX_COUNT - start)
        count = INDEX_COUNT - start;
    return true;
}

bool WdmxOutputService::Start(uint8_t, const char*, Wyre2Node& node)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_engine)
            return true;
        m_transport = &node.Transport();
        m_clock = &node.Clock();
        const uint32_t now = Now();
        for (TimerS* timer : {&m_refreshTimer, &m_callbackTimer, &m_sourceStateTimer, &m_reregisterTimer})
            Restart(*timer, now);
        // Counts as a poll, so Tick stays idle until more than POLL_IDLE_MS have passed since the
        // start.
        m_lastRefresh = now;
        m_host = std::make_unique<HostC>(*m_clock, m_options);
        m_engine = std::make_unique<WdmxEngine>(*m_host, *m_transport, node.Registry(), QUEUE_CAPACITY);
        m_engine->Open();
        const AddressRangeList all = WdmxEngine::AllAddresses();
        m_engine->AddLocalSource(m_output.data(), all);
        m_engine->AddListener(m_received.data(), all, WdmxEngine::MergedLevels::TAKE, 0);
    }
    // The thread starts only after the block above has released m_mutex, since Stop takes the same
    // non-recursive mutex on failure. With other tickThread values no thread is started and Tick
    // runs only when it is called.
    if (m_options.tickThread == WdmxTickThread::RUN &&
        !m_thread.Start(&WdmxOutputService::TickCallback, this, TICK_PERIOD_MS)) {
        Stop();
        return false;
    }
    return true;
}

void WdmxOutputService::Stop()
{
    // Comes before the lock: Tick takes m_mutex too, and could not finish while this thread held
    // it and waited for the tick thread to end.
    m_thread.Stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    StopLocked();
}

// The caller holds m_mutex. The claim is withdrawn and announced first, while the engine is still
// open, and the buffers are taken out before Close. A second call finds no engine and skips all
// this.
void WdmxOutputService::StopLocked()
{
    if (m_engine) {
        m_engine->RemoveInUse(WdmxEngine::AllAddresses());
        m_engine->Announce(0);
        m_engine->RemoveLocalSource(m_output.data());
        m_engine->RemoveListener(m_received.data());
        m_engine->Close();
        m_engine.reset();
    }
    // Released after the engine, which holds a reference to the host.
    m_host.reset();
    m_transport = nullptr;
}

void WdmxOutputService::TickCallback(void* service)
{
    static_cast<WdmxOutputService*>(service)->Tick();
}

void WdmxOutputService::SetPriority(uint8_t priority)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (priority == m_priority)
        return;
    m_priority = priority;
    if (!m_engine)
        return;
    // The whole claim is taken back first, so that no range stays under the old priority; the
    // advert is asked for once the new claim is complete.
    m_engine->RemoveInUse(WdmxEngine::AllAddresses());
    m_engine->AddInUse(m_announced, m_priority);
    m_engine->Announce(0);
}

int32_t WdmxOutputService::SendSlots(int32_t start, int32_t count, const uint8_t* bytes)
{
    const int32_t given = start;
    if (bytes == nullptr || !Cut(start, count))
        return given;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = start + i;
        if (m_output[index] != bytes[i]) {
            m_output[index] = bytes[i];
            m_sendFlags[index] = SEND_CHANGED;
        }
    }
    const int32_t end = start + count;
    // Raised even when no byte differed: it sets how many slots the next Poll covers, so unchanged
    // levels are still refreshed as long as the caller keeps writing them.
    m_highestWritten = std::max(m_highestWritten, uint32_t(end));
    return end;
}

void WdmxOutputService::MarkInUse(int32_t start, int32_t count)
{
    if (!Cut(start, count))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int32_t index = start; index < start + count; ++index) {
        m_addressFlags[index] |= ADDRESS_IN_USE;
        // Queues the slot's present level for sending even if it did not change. The claim itself
        // stays as it was until Commit.
        m_sendFlags[index] = SEND_CHANGED;
    }
}

void WdmxOutputService::UnmarkInUse(int32_t start, int32_t count)
{
    if (!Cut(start, count))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The committed and announced bits stay set until Commit drops them together with the claim.
    for (int32_t index = start; index < start + count; ++index)
        m_addressFlags[index] &= uint16_t(~ADDRESS_IN_USE);
}

void WdmxOutputService::Commit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AddressRangeList announced;
    uint32_t runStart = 0;
    uint32_t runLength = 0;
    for (uint32_t index = 0; index < uint32_t(INDEX_COUNT); ++index) {
        uint16_t& flags = m_addressFlags[index];
        if ((flags & ADDRESS_IN_USE) != 0) {
            flags |= ADDRESS_COMMITTED | ADDRESS_ANNOUNCED;
            if (runLength == 0)
                runStart = index;
            ++runLength;
        } else {
            flags &= uint16_t(~(ADDRESS_COMMITTED | ADDRESS_ANNOUNCED));
            if (runLength != 0)
                announced.Append(runStart + 1, runLength);
            runLength = 0;
        }
    }
    // A run that reaches the last index is not closed by the loop.
    if (runLength != 0)
        announced.Append(runStart + 1, runLength);

    // Only the differences go to the engine. If 1 to 10 was announced and 5 to 15 is wanted now,
    // added is 11 to 15 and removed is 1 to 4, and the claim on 5 to 10 is not touched.
    AddressRangeList added = announced;
    added.Subtract(m_announced);
    AddressRangeList removed = m_announced;
    removed.Subtract(announced);
    m_announced = announced;
    if (!m_engine)
        return;
    if (!added.IsEmpty()) {
        m_engine->AddInUse(added, m_priority);
        m_inUseChanged = true;
    }
    if (!removed.IsEmpty()) {
        m_engine->RemoveInUse(removed);
        m_inUseChanged = true;
    }
    m_engine->Announce(0);
}

bool WdmxOutputService::IsOnlyInUse(int32_t index) const
{
    if (index < 0 || index >= INDEX_COUNT)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Compares the whole word, so a slot that is also committed, announced, in force or shared
    // gives false.
    return m_addressFlags[index] == ADDRESS_IN_USE;
}

void WdmxOutputService::CopyReceivedLevels(std::vector<uint8_t>& levels) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    levels = m_received;
}

void WdmxOutputService::RunRefresh(uint32_t now)
{
    // The timer is not restarted here, so it stays expired and the first poll with slots to cover
    // refreshes at once.
    if (m_refreshCount == 0) {
        m_lastRefresh = now;
        return;
    }
    // Rounded up, so that a partly filled block counts too. Three blocks give an interval of a
    // third of REFRESH_CYCLE_MS, which takes the refresh through all the slots about once a cycle.
    const uint32_t blocks = std::max(1U, (m_refreshCount + REFRESH_BLOCK - 1) / REFRESH_BLOCK);
    m_refreshTimer.interval = REFRESH_CYCLE_MS / blocks;
    Restart(m_refreshTimer, now);
    if (m_pollRefreshIndex >= m_refreshCount)
        m_pollRefreshIndex = 0;
    const uint32_t step = std::min(m_refreshCount, REFRESH_BLOCK);
    for (uint32_t k = 0; k < step; ++k) {
        uint16_t& flags = m_sendFlags[m_pollRefreshIndex];
        // Forces the slot into this poll's changed set but keeps a repeat that is still pending.
        flags = uint16_t((flags & SEND_REPEAT) | SEND_NOW);
        if (++m_pollRefreshIndex >= m_refreshCount)
            m_pollRefreshIndex = 0;
    }
    m_lastRefresh = now;
}

// Joins marked slots into ranges, bridging up to BRIDGE_GAP unmarked ones, which are then queued
// as well. With marks at indexes 4 and 7 and a BRIDGE_GAP of at least 2, the length is 1 + 2 + 1 =
// 4, giving addresses 5 to 8. Unmarked slots after the last mark are not included, as the gap is
// added only when another mark follows.
void WdmxOutputService::BuildChangedSet()
{
    m_changed.Clear();
    uint32_t runStart = 0;
    uint32_t runLength = 0;
    uint32_t gap = 0;
    for (uint32_t index = 0; index < m_refreshCount; ++index) {
        uint16_t& flags = m_sendFlags[index];
        if ((flags & SEND_NOW) != 0) {
            if (runLength == 0) {
                runStart = index;
                runLength = 1;
            } else {
                runLength += gap + 1;
            }
            gap = 0;
        } else if (runLength != 0 && ++gap > BRIDGE_GAP) {
            m_changed.Append(runStart + 1, runLength);
            runLength = 0;
            gap = 0;
        }
        // Done after the test, for marked and unmarked slots alike: the pending bits move one
        // place down for the next poll, so marks run out by themselves unless they are set again.
        flags = uint16_t(flags >> 1);
    }
    if (runLength != 0)
        m_changed.Append(runStart + 1, runLength);
}

void WdmxOutputService::Poll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint32_t now = Now();
    // Takes the extent written since the last poll and starts a new one. Tick and
    // UpdateSourceState go on using m_refreshCount, so they cover what this poll covered.
    m_refreshCount = m_highestWritten;
    m_highestWritten = 0;
    if (Expired(m_refreshTimer, now))
        RunRefresh(now);
    else
        m_lastRefresh = now;
    // Has to follow RunRefresh, whose marks it collects and shifts away.
    BuildChangedSet();
    m_pollCopy = m_pollCounter;
    if (m_engine) {
        m_engine->QueueSend(m_changed);
        m_engine->ServiceAdverts();
        m_engine->SendLevels();
        m_engine->ReceiveLevels();
        if (Expired(m_sourceStateTimer, now)) {
            Restart(m_sourceStateTimer, now);
            UpdateSourceState();
        }
        // The timer restarts only when a re-registration happens, so a change after a quiet time
        // is handled at the next poll, while further changes wait out the interval.
        if (Expired(m_reregisterTimer, now) && m_inUseChanged) {
            Restart(m_reregisterTimer, now);
            Reregister();
        }
    }
    ++m_pollCounter;
}

// Needs the lock and an engine, both ensured by Poll. The old marks are cleared first because the
// loop over the engine's list can only set bits.
void WdmxOutputService::UpdateSourceState()
{
    for (uint32_t index = 0; index < m_refreshCount; ++index)
        m_addressFlags[index] &= uint16_t(~(ADDRESS_IN_FORCE | ADDRESS_SHARED));
    AddressRangeList own;
    m_engine->OwnSourceList(own);
    for (const RangeEntry& entry : own.Entries()) {
        const uint16_t mark = entry.attributes.firstValue == SHARED_SOURCE_VALUE
                                  ? uint16_t(ADDRESS_IN_FORCE | ADDRESS_SHARED)
                                  : uint16_t(ADDRESS_IN_FORCE);
        for (uint32_t address = entry.start; address <= entry.Last(); ++address)
            m_addressFlags[address - 1] |= mark;
    }
}

// Takes the claim and the output buffer out of the engine and enters them again from m_announced.
// The engine is not serviced in between, and the advert is asked for only when the claim is whole
// again.
void WdmxOutputService::Reregister()
{
    const AddressRangeList all = WdmxEngine::AllAddresses();
    m_engine->RemoveInUse(all);
    m_engine->RemoveLocalSource(m_output.data());
    m_engine->AddLocalSource(m_output.data(), all);
    m_engine->AddInUse(m_announced, m_priority);
    m_engine->Announce(0);
    m_inUseChanged = false;
}

void WdmxOutputService::Tick()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_engine)
        return;
    const uint32_t now = Now();
    // Both branches of Poll's timer test set m_lastRefresh, so this pass runs only when polls have
    // stopped. The unsigned difference stays right when the millisecond clock wraps.
    if (!Expired(m_callbackTimer, now) || now - m_lastRefresh <= POLL_IDLE_MS)
        return;
    const uint32_t count = m_refreshCount;
    // At least 1, because count may be 0 here and the next line divides by it.
    const uint32_t blocks = std::max(1U, (count + REFRESH_BLOCK - 1) / REFRESH_BLOCK);
    m_callbackTimer.interval = REFRESH_CYCLE_MS / blocks;
    Restart(m_callbackTimer, now);
    if (count != 0) {
        if (m_tickRefreshIndex >= count)
            m_tickRefreshIndex = 0;
        // Unlike RunRefresh, a step does not wrap: the last block may be shorter, and the next
        // pass starts again at 0. It queues addresses directly and leaves the send flags for the
        // next Poll.
        const uint32_t step = std::min(count - m_tickRefreshIndex, REFRESH_BLOCK);
        AddressRangeList ranges;
        ranges.Add(m_tickRefreshIndex + 1, step);
        m_engine->QueueSend(ranges);
        m_tickRefreshIndex += step;
    }
    m_engine->ServiceAdverts();
    m_engine->SendLevels();
    m_engine->ReceiveLevels();
}

uint16_t WdmxOutputService::SendFlags(int32_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return (index >= 0 && index < INDEX_COUNT) ? m_sendFlags[index] : 0;
}

uint16_t WdmxOutputService::AddressFlags(int32_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return (index >= 0 && index < INDEX_COUNT) ? m_addressFlags[index] : 0;
}

uint8_t WdmxOutputService::Priority() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_priority;
}

AddressRangeList WdmxOutputService::AnnouncedSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_announced;
}

AddressRangeList WdmxOutputService::LastChangedSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_changed;
}

} // namespace Wyre2
