/*
 * Puts a work queue in front of the discovery engine. Most public calls go straight to m_engine on
 * the caller's thread, and lookups run as a lambda over the const table that m_engine.Read
 * supplies. The Post methods turn slower work into DiscoveryWorkItem records, which Process
 * carries out one by one on the worker thread. Asks for attributes keep their CIDs in m_asks, and
 * their single work item only says that some are waiting.
 */
#include "Acn/Discovery/Discovery.h"

#include "Acn/ACNLog.h"
#include "Acn/Discovery/DiscoveryAttributes.h"
#include "Acn/Discovery/SlpConfFile.h"

#include <cstdint>

// Without an slp the object makes and owns one; a given one stays the caller's. m_ownSlp must be
// declared before m_engine, whose initialiser dereferences it.
Discovery::Discovery(Platform::IClockC& clock, IDiscoverySlpC* slp)
    : m_ownSlp(slp == nullptr ? std::make_unique<DiscoverySlpC>() : nullptr),
      m_engine(clock, slp != nullptr ? *slp : *m_ownSlp, *this)
{
}

Discovery::~Discovery()
{
    // Must happen here and not in the base class's destructor: by then the Process and Discard
    // overrides and the engine would be gone.
    Stop();
}

bool Discovery::GetComponentsOnInterface(DiscoveryKind kind, uint16_t protocol, int32_t interfaceIndex,
                                         DiscoveryComponentCopy*& components, uint32_t& count)
{
    // Read returns what the lambda returns, so the captured references are used only while this
    // call lasts. The copy is given back through FreeComponents with the same count.
    return m_engine.Read(
        [&](const DiscoveryTable& table) { return table.Snapshot(kind, protocol, interfaceIndex, components, count); });
}

bool Discovery::GetComponents(DiscoveryKind kind, uint16_t protocol, DiscoveryComponentCopy*& components,
                              uint32_t& count)
{
    // -1 stands for no particular interface.
    return GetComponentsOnInterface(kind, protocol, -1, components, count);
}

void Discovery::FreeComponents(DiscoveryComponentCopy* components, uint32_t count)
{
    m_engine.Read([&](const DiscoveryTable& table) {
        table.FreeSnapshot(components, count);
        // The value only gives Read something to return and is ignored.
        return 0;
    });
}

bool Discovery::CountComponentsOnInterface(DiscoveryKind kind, uint16_t protocol, int32_t interfaceIndex,
                                           uint32_t& count)
{
    // The call itself cannot report failure: finding nothing is a count of 0 with a true result.
    count = m_engine.Read([&](const DiscoveryTable& table) { return table.Count(kind, protocol, interfaceIndex); });
    return true;
}

bool Discovery::CountComponents(DiscoveryKind kind, uint16_t protocol, uint32_t& count)
{
    return CountComponentsOnInterface(kind, protocol, -1, count);
}

void Discovery::Tick()
{
    m_engine.Tick();
}

std::optional<uint32_t> Discovery::TickDueInMs()
{
    return m_engine.TickDueInMs();
}

void Discovery::SetTickWake(std::function<void()> wake)
{
    m_engine.SetTickWake(std::move(wake));
}

bool Discovery::FindHandle(const CID& cid, int32_t& handle)
{
    return m_engine.Read([&](const DiscoveryTable& table) { return table.FindHandle(cid, handle); });
}

bool Discovery::GetCID(int32_t handle, CID& cid)
{
    return m_engine.Read([&](const DiscoveryTable& table) { return table.GetCID(handle, cid); });
}

bool Discovery::HasProtocol(int32_t handle, uint16_t protocol)
{
    return m_engine.Read([&](const DiscoveryTable& table) { return table.HasProtocol(handle, protocol); });
}

bool Discovery::HasAddress(int32_t handle, uint16_t protocol, int32_t interfaceIndex)
{
    return m_engine.Read(
        [&](const DiscoveryTable& table) { return table.HasAddress(handle, protocol, interfaceIndex); });
}

bool Discovery::GetAddressState(int32_t handle, uint16_t protocol, int32_t interfaceIndex, int32_t& state)
{
    return m_engine.Read(
        [&](const DiscoveryTable& table) { return table.GetAddressState(handle, protocol, interfaceIndex, state); });
}

bool Discovery::GetReappearedAt(int32_t handle, uint16_t protocol, int32_t interfaceIndex, uint32_t& at)
{
    return m_engine.Read(
        [&](const DiscoveryTable& table) { return table.GetReappearedAt(handle, protocol, interfaceIndex, at); });
}

bool Discovery::GetProtocolData(int32_t handle, uint16_t protocol, void*& record)
{
    return m_engine.Read([&](const DiscoveryTable& table) { return table.GetProtocolData(handle, protocol, record); });
}

void Discovery::FreeProtocolData(uint16_t protocol, void* record)
{
    m_engine.Read([&](const DiscoveryTable& table) {
        // The record is untyped, so the protocol must be the one it was fetched for with
        // GetProtocolData.
        table.FreeRecord(protocol, record);
        return 0;
    });
}

bool Discovery::GetAddress(int32_t handle, int32_t interfaceIndex, uint16_t protocol, CIPAddr& address)
{
    return m_engine.Read(
        [&](const DiscoveryTable& table) { return table.GetAddress(handle, interfaceIndex, protocol, address); });
}

bool Discovery::RegisterLocal(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                              int32_t& handle)
{
    return m_engine.RegisterLocal(cid, address, protocol, record, handle);
}

bool Discovery::SetInactive(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify)
{
    // The interface comes before the protocol here and in GetAddress, but after it in Remove,
    // HasAddress and GetAddressState. Both are integers, so swapped arguments can compile
    // unnoticed.
    return m_engine.SetInactive(handle, interfaceIndex, protocol, notify);
}

bool Discovery::AddPermanent(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                             int32_t& handle)
{
    return m_engine.AddPermanent(cid, address, protocol, record, handle);
}

bool Discovery::AddListener(IDiscoveryListener* listener, uint16_t protocol, uint32_t context)
{
    return m_engine.AddListener(listener, protocol, context);
}

void Discovery::ReplayToListener(IDiscoveryListener* listener, uint16_t protocol, uint32_t context)
{
    // The replay runs inside Read, on the caller's thread, and is over when this method returns.
    m_engine.Read([&](const DiscoveryTable& table) {
        table.Replay(listener, protocol, context);
        return 0;
    });
}

void Discovery::RemoveListener(IDiscoveryListener* listener, uint16_t protocol)
{
    m_engine.RemoveListener(listener, protocol);
}

bool Discovery::Remove(int32_t handle, uint16_t protocol, int32_t interfaceIndex, bool notify)
{
    return m_engine.Remove(handle, protocol, interfaceIndex, notify);
}

bool Discovery::Heard(const CID& cid, const CIPAddr& from, int32_t& handle)
{
    return m_engine.Heard(cid, from, handle);
}

bool Discovery::FindAddress(int32_t handle, int32_t interfaceIndex, const uint16_t* protocols, uint32_t count,
                            CIPAddr& address)
{
    return m_engine.Read([&](const DiscoveryTable& table) {
        return table.FindAddress(handle, interfaceIndex, protocols, count, address);
    });
}

bool Discovery::AddManual(const CID& cid, const CIPAddr& address, int32_t& handle)
{
    return m_engine.AddManual(cid, address, handle);
}

void Discovery::ReserveLocal(const CID& cid) { m_engine.ReserveLocal(cid); }

bool Discovery::Start(CACNLog* log, void* logContext, CSocketLib* sockets, const int32_t* interfaces,
                      uint32_t interfaceCount, const char* scopes, DiscoverySearchMode mode, bool localAgent,
                      int32_t threadPriority, int32_t lockTimeoutMs)
{
    // A second Start is refused before anything is touched, so the running queue and engine carry
    // on.
    if (log == nullptr || sockets == nullptr || m_engine.IsStarted())
        return false;
    // The queue starts before the engine, because an item posted to a queue that is not running is
    // refused and lost.
    if (!CWorkQueue::Start(false, threadPriority, lockTimeoutMs))
        return false;
    if (!m_engine.Start(log, logContext, sockets, interfaces, interfaceCount, scopes, mode, localAgent)) {
        // Undoes the first step, so a failed Start leaves no worker behind.
        CWorkQueue::Shutdown();
        return false;
    }
    return true;
}

void Discovery::Stop()
{
    // The worker stops first so that no item uses the engine while it stops; Shutdown then
    // discards what is left, including items posted meanwhile. The destructor comes here too, so
    // all three calls must cope with an object that never started or has already stopped.
    CWorkQueue::Stop();
    m_engine.Stop();
    CWorkQueue::Shutdown();
}

bool Discovery::WriteSlpConf(bool writeScopes, bool writeInterfaces)
{
    std::string scopes, interfaces;
    // Without the lists the file is not written at all.
    if (!m_engine.GetLists(scopes, interfaces))
        return false;
    return WriteSlpConfFile(writeScopes, scopes, writeInterfaces, interfaces);
}

void Discovery::PostItem(DiscoveryWorkKind kind, int32_t handle, const CID& cid, void* slpHandle, const char* text)
{
    auto item = std::make_unique<DiscoveryWorkItem>();
    item->kind = kind;
    item->handle = handle;
    item->cid = cid;
    item->slpHandle = slpHandle;
    // The text is copied, so the caller's buffer may go once this returns; a null text leaves it
    // empty.
    if (text != nullptr)
        item->text = text;
    // The item is released only once the queue has accepted it. The worker may have freed it by
    // then, but release merely forgets the pointer. A refused item is freed on return, and for an
    // ask m_asks must be cleared as well: its flag would otherwise claim an item is queued, and no
    // later ask would post one.
    if (Post(item.get()))
        item.release();
    else if (kind == DiscoveryWorkKind::ASK_ATTRIBUTES)
        m_asks.Clear();
}

void Discovery::PostReregister(int32_t handle)
{
    PostItem(DiscoveryWorkKind::REREGISTER, handle, CID(), nullptr, nullptr);
}

void Discovery::DeregisterNow(const CID& cid)
{
    // Runs at once on the caller's thread, unlike PostReregister, which goes through the queue.
    m_engine.Deregister(cid);
}

void Discovery::PostAskAttributes(const CID& cid, AttributeAsksC::OriginE origin)
{
    bool dropped = false;
    // The item carries no CID, as Process takes the oldest from m_asks when it runs. For two
    // components added in a row, the first Add returns true and posts the item; the second returns
    // false and just waits.
    if (m_asks.Add(cid, origin, dropped))
        PostItem(DiscoveryWorkKind::ASK_ATTRIBUTES, -1, CID(), nullptr, nullptr);
    // The exchange runs only when an ask was dropped and returns the old value, so one thread logs
    // the message and later drops stay silent.
    if (dropped && !m_askDropLogged.exchange(true)) {
        ACNLogMessage(m_engine.LogSink(), m_engine.LogContext(), ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY,
                      ACN_LOG_KIND_FAILURE,
                      "Discovery: more than %u components wait for their attributes; those only heard are not asked, "
                      "the oldest first",
                      static_cast<unsigned>(AttributeAsksC::MAX_WAITING));
    }
}

void Discovery::PostUrlFound(void* slpHandle, const char* url)
{
    if (url != nullptr)
        PostItem(DiscoveryWorkKind::URL_FOUND, -1, CID(), slpHandle, url);
}

void Discovery::PostAttributesReceived(void* slpHandle, const char* text)
{
    if (text != nullptr)
        PostItem(DiscoveryWorkKind::ATTRIBUTES_RECEIVED, -1, CID(), slpHandle, text);
}

void Discovery::Process(void* record)
{
    // Takes ownership back from the queue, so the item is freed on every way out of the switch.
    // The record must not be null, as it is read at once.
    std::unique_ptr<DiscoveryWorkItem> item(static_cast<DiscoveryWorkItem*>(record));
    // For the log only: the cast keeps the low bits, so with 32-bit unsigned a handle
    // 0x7f0012345678 is shown as 0x12345678.
    const auto handleValue = static_cast<unsigned>(reinterpret_cast<uintptr_t>(item->slpHandle));
    switch (item->kind) {
    case DiscoveryWorkKind::URL_FOUND:
        ACNLogMessage(m_engine.LogSink(), m_engine.LogContext(), ACN_LOG_LEVEL_VERBOSE, ACN_LOG_CATEGORY_LIBRARY,
                      ACN_LOG_KIND_PROGRESS, "hndl 0x%x Got Service URL: %s", handleValue, item->text.c_str());
        m_engine.AskAttributes(item->text.c_str());
        break;
    case DiscoveryWorkKind::ATTRIBUTES_RECEIVED:
        ACNLogMessage(m_engine.LogSink(), m_engine.LogContext(), ACN_LOG_LEVEL_VERBOSE, ACN_LOG_CATEGORY_LIBRARY,
                      ACN_LOG_KIND_PROGRESS, "hndl 0x%x Got Attr string: %s", handleValue, item->text.c_str());
        m_engine.AttributesReceived(item->text);
        break;
    case DiscoveryWorkKind::REREGISTER:
        m_engine.InternalRegister(item->handle, true);
        break;
    case DiscoveryWorkKind::ASK_ATTRIBUTES: {
        // One ask per item; the next goes to the end of the queue, behind
        // what the search found meanwhile.
        CID cid;
        // The list can be empty if it was cleared after the item was queued. Next has then reset
        // the flag itself, so skipping More is right.
        if (!m_asks.Next(cid))
            break;
        char url[ACN_SERVICE_URL_SIZE];
        BuildServiceUrl(cid, url);
        m_engine.AskAttributes(url);
        // Checked only after the ask, so the flag stays set meanwhile and PostAskAttributes posts
        // no second item. With A and B waiting, the first item asks for A and posts another; that
        // one asks for B, and More then returns false and clears the flag.
        if (m_asks.More())
            PostItem(DiscoveryWorkKind::ASK_ATTRIBUTES, -1, CID(), nullptr, nullptr);
        break;
    }
    }
}

void Discovery::Discard(void* record)
{
    // Frees the item without doing its work. For the other kinds that is all, but an ask also has
    // state in m_asks to reset.
    std::unique_ptr<DiscoveryWorkItem> item(static_cast<DiscoveryWorkItem*>(record));
    // The asks' one work item goes: none is queued any more.
    if (item->kind == DiscoveryWorkKind::ASK_ATTRIBUTES)
        m_asks.Clear();
}
