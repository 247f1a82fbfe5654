/*
 * Supplies the discovery tests with in-memory doubles for what discovery calls out to, and a
 * builder for the DMP record that is registered or found. Code under test asks the socket double
 * for interfaces and routes, reports entry changes to the event log, and hands work for later to
 * the services double, where a test reads it back from plain vectors. The event log alone takes a
 * lock, so one thread can fill it while a test polls it from another; the recorded services have
 * no such protection.
 */
#pragma once
// Stand-ins for the discovery tests: a socket library with fixed subnets,
// a listener that records every event, and an owner whose posts are
// recorded instead of queued.

#include "Acn/CSocketLib.h"
#include "Acn/Discovery/DiscoveryRecords.h"
#include "Acn/Discovery/DiscoveryServices.h"
#include "Acn/Discovery/IDiscoveryListener.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// Interfaces 0, 1, ...: each an address with a /16 subnet; interface 0
// carries the default route.
class SubnetSocketLibC : public CSocketLib {
public:
    explicit SubnetSocketLibC(std::vector<uint32_t> addresses)
    {
        for (uint32_t address : addresses) {
            CNetworkInterfaceInfo entry;
            // Taken before the push, so the index equals the entry's position, which GetInterface
            // relies on.
            entry.index = static_cast<int32_t>(m_entries.size());
            entry.address = CIPAddr(-1, 0, address);
            // FindInterface has the same mask written out; change both together.
            entry.netmask = CIPAddr(-1, 0, 0xFFFF0000);
            std::strcpy(entry.adapterName, "test");
            m_entries.push_back(entry);
        }
    }
    int32_t GetInterfaceCount() override { return static_cast<int32_t>(m_entries.size()); }
    // The caller provides room for GetInterfaceCount() entries, as no size is passed to check
    // against.
    void GetInterfaces(CNetworkInterfaceInfo* entries) override
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            entries[i] = m_entries[i];
    }
    bool GetInterface(int32_t index, CNetworkInterfaceInfo& entry) override
    {
        if (index < 0 || index >= GetInterfaceCount())
            return false;
        entry = m_entries[static_cast<size_t>(index)];
        return true;
    }
    int32_t GetDefaultInterface() override { return m_entries.empty() ? -1 : 0; }
    // The upper 16 bits decide, and the first match in vector order wins. With no match the answer
    // is interface 0 and usedDefault true; with no interfaces at all it is -1 and usedDefault
    // false.
    int32_t FindInterface(const CIPAddr& address, bool& usedDefault) override
    {
        usedDefault = false;
        for (const CNetworkInterfaceInfo& entry : m_entries) {
            if ((entry.address.GetIPv4() & 0xFFFF0000) == (address.GetIPv4() & 0xFFFF0000))
                return entry.index;
        }
        usedDefault = !m_entries.empty();
        return GetDefaultInterface();
    }

private:
    std::vector<CNetworkInterfaceInfo> m_entries;
};

class EventLogC : public IDiscoveryListener {
public:
    struct Event {
        std::string what;  // "manual", "discovered", "inactive", "expired", "removed"
        uint16_t protocol;
        int32_t handle;
        CID cid;
        CIPAddr address;
        bool wasDiscovered;
        std::string fctn;  // of a DMP record
    };

    void OnManuallyAdded(uint32_t, uint16_t p, int32_t h, const CID& c, const CIPAddr& a, const void* r) override
    {
        // This callback has no was-discovered argument, so the flag is stored as false and tells
        // nothing about the entry.
        Note("manual", p, h, c, a, r, false);
    }
    void OnDiscovered(uint32_t, uint16_t p, int32_t h, const CID& c, const CIPAddr& a, const void* r) override
    {
        Note("discovered", p, h, c, a, r, false);
    }
    void OnInactive(uint32_t, uint16_t p, int32_t h, const CID& c, const CIPAddr& a, const void* r, bool w) override
    {
        Note("inactive", p, h, c, a, r, w);
    }
    void OnExpired(uint32_t, uint16_t p, int32_t h, const CID& c, const CIPAddr& a, const void* r, bool w) override
    {
        Note("expired", p, h, c, a, r, w);
    }
    void OnRemoved(uint32_t, uint16_t p, int32_t h, const CID& c, const CIPAddr& a, const void* r, bool w) override
    {
        Note("removed", p, h, c, a, r, w);
    }

    // Empties the log, so a test can drop the events of its set-up and then check only what
    // follows.
    std::vector<Event> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Event> events;
        events.swap(m_events);
        return events;
    }
    std::vector<Event> Peek()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    // The names of the events so far, joined by ' '.
    std::string Names()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string names;
        for (const Event& e : m_events)
            names += (names.empty() ? "" : " ") + e.what;
        return names;
    }

private:
    // Reads the record during the callback and keeps a copy of its text alone, so a logged event
    // stays valid after the record is gone. For another protocol, or a null record, fctn stays
    // empty.
    void Note(const char* what, uint16_t p, int32_t h, const CID& c, const CIPAddr& a, const void* r, bool w)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string fctn;
        if (p == DISCOVERY_PROTOCOL_DMP && r != nullptr)
            fctn = static_cast<const DmpDiscoveryRecord*>(r)->fctn;
        m_events.push_back({what, p, h, c, a, w, fctn});
    }

    std::mutex m_mutex;
    std::vector<Event> m_events;
};

class RecordingServicesC : public DiscoveryServices {
public:
    void PostReregister(int32_t handle) override { reregistered.push_back(handle); }
    void DeregisterNow(const CID& cid) override { deregistered.push_back(cid); }
    void PostAskAttributes(const CID& cid, AttributeAsksC::OriginE) override { asked.push_back(cid); }
    void PostUrlFound(void*, const char* url) override { urls.push_back(url); }
    void PostAttributesReceived(void*, const char* text) override { texts.push_back(text); }
    // The locks do nothing, so a table that uses these services must be called from one thread.
    void LockTableShared() override {}
    void UnlockTableShared() override {}
    void LockTableExclusive() override {}
    void UnlockTableExclusive() override {}
    void LockSlp() override {}
    void UnlockSlp() override {}

    std::vector<int32_t> reregistered;
    std::vector<CID> deregistered;
    std::vector<CID> asked;
    std::vector<std::string> urls;
    std::vector<std::string> texts;
};

inline DmpDiscoveryRecord DmpRecord(const char* fctn, const char* uacn, bool controller = true,
                                    const char* dcid = nullptr)
{
    DmpDiscoveryRecord record;
    // A longer text is cut at the array size minus one, which leaves the last byte as the record's
    // construction set it.
    std::strncpy(record.fctn, fctn, sizeof record.fctn - 1);
    std::strncpy(record.uacn, uacn, sizeof record.uacn - 1);
    record.controller = controller ? 1 : 0;
    if (dcid != nullptr)
        record.dcid = CUUID::CUUIDFromText(dcid);
    return record;
}
