/*
 * Makers() takes the default library makers and replaces those for sockets, multicast, streaming,
 * discovery, SDT and DMP with ones that build these fakes. Each start builds new objects and hands
 * them over by unique_ptr, while FrameworkFakesC keeps plain pointers to the discovery, SDT and
 * DMP fakes so that a test can steer and read them. Test data goes in through AddComponent,
 * Connect and the public fields. What the framework sends comes back out as text through Sent()
 * and ReplyValues(). The framework may call from several threads, so the fakes change their
 * records under a mutex.
 */
#pragma once
// Fake ACN libraries for a framework: one or two interfaces, a discovery
// whose components, addresses and records the test sets, an SDT library that
// makes sessions and answers membership from its member table, and a DMP
// library that gives out component handles and keeps every message the
// framework sends as a line of text. The connection manager is the real
// one over them. Used by the framework's tests and its fuzz target.

#include "../Acn/Connection/ConnectFakes.h"
#include "../Acn/FakeSocketLibC.h"
#include "Acn/Connection/CDefaultACN.h"

#include "Acn/Discovery/DiscoveryRecords.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Starting and stopping succeed, but Allocate hands out nothing and leaves the address argument as
// it was.
class RigMulticastC : public IMulticastAlloc {
public:
    bool Allocate(CIPAddr&, const CID&, int32_t) override { return false; }
    bool Start(CACNLog*, CSocketLib*, uint32_t, uint32_t) override { return true; }
    bool Stop() override { return true; }
};

class RigStreamingServerC : public CStreamingACNServer {
public:
    bool Start(CSocketLib*) override { return true; }
    void Stop() override {}
};

class RigDiscoveryC : public ConnectDiscoveryC {
public:
    // A second call for the same handle replaces both its record and its interfaces. A component
    // added through the inherited Add alone has neither, so GetProtocolData and GetAddress answer
    // false for it; tests use that for a peer whose record has not come yet.
    void AddComponent(int32_t handle, const CID& cid, const char* fctn, const char* uacn, const CUUID& dcid,
                      std::set<int32_t> interfaces = {0})
    {
        std::lock_guard<std::mutex> lock(m_rig);
        // Runs with m_rig held. The mutex is not recursive, so nothing called from here may enter
        // one of the overrides that lock it.
        Add(cid, handle);
        DmpDiscoveryRecord record;
        record.dcid = dcid;
        // A longer name is cut to one character less than the array; the array's last element is
        // not written here.
        std::strncpy(record.fctn, fctn, sizeof record.fctn - 1);
        std::strncpy(record.uacn, uacn, sizeof record.uacn - 1);
        records[handle] = record;
        reachable[handle] = std::move(interfaces);
    }
    bool GetProtocolData(int32_t handle, uint16_t, void*& record) override
    {
        std::lock_guard<std::mutex> lock(m_rig);
        const auto found = records.find(handle);
        if (found == records.end())
            return false;
        // The caller gets its own heap copy, which stays valid when AddComponent later replaces
        // the map entry. It must go back through FreeProtocolData.
        record = new DmpDiscoveryRecord(found->second);
        return true;
    }
    // The cast gives delete the type that GetProtocolData allocated; a void pointer could not be
    // deleted properly.
    void FreeProtocolData(uint16_t, void* record) override { delete static_cast<DmpDiscoveryRecord*>(record); }
    bool GetAddress(int32_t handle, int32_t interfaceIndex, uint16_t, CIPAddr& address) override
    {
        std::lock_guard<std::mutex> lock(m_rig);
        const auto found = reachable.find(handle);
        if (found == reachable.end() || found->second.count(interfaceIndex) == 0)
            return false;
        // Components share one address, told apart by interface index only, so a test can check
        // the interface chosen but not the component from it.
        address = CIPAddr(interfaceIndex, 5568, 0x0A000002);
        return true;
    }
    bool AddListener(IDiscoveryListener* listener, uint16_t protocol, uint32_t) override
    {
        std::lock_guard<std::mutex> lock(m_rig);
        // Only a line of text is kept, not the listener, so a later replay calls nobody back.
        // Protocol 2 with a null listener gives "add 2 null".
        listeners.push_back("add " + std::to_string(protocol) + (listener != nullptr ? "" : " null"));
        return true;
    }
    void ReplayToListener(IDiscoveryListener*, uint16_t protocol, uint32_t) override
    {
        std::lock_guard<std::mutex> lock(m_rig);
        listeners.push_back("replay " + std::to_string(protocol));
    }
    void RemoveListener(IDiscoveryListener*, uint16_t protocol) override
    {
        std::lock_guard<std::mutex> lock(m_rig);
        listeners.push_back("remove " + std::to_string(protocol));
    }

    std::map<int32_t, DmpDiscoveryRecord> records;
    std::map<int32_t, std::set<int32_t>> reachable;
    std::vector<std::string> listeners;

private:
    std::mutex m_rig;
};

class RigSdtC : public ConnectSdtC {
public:
    bool IsConnected(int32_t handle, const CSessionID& session) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Indexing the map creates an empty member set for a session not seen before, so even this
        // question changes the map and needs the lock.
        return connectedMembers[session].count(handle) != 0;
    }
    // The result tells which session was asked about: session number 3 gives 43.
    int32_t GetLeaderBacklog(const CSessionID& session) override { return 40 + session.Number(); }
    // Member -1 asks for the whole session. Member 7 in session 3 gives 100 * 8 + 3 = 803; adding
    // one to the member keeps member 0 visible, as 103.
    int32_t GetLeaderBacklogTo(const CSessionID& session, int32_t member) override
    {
        // Towards one member: a count that names the member too.
        return member == -1 ? GetLeaderBacklog(session) : 100 * (member + 1) + session.Number();
    }
    // Only records the call. connectedMembers is untouched, so IsConnected still says yes for a
    // member that Connect put in.
    void LeaveSession(int32_t member, const CSessionID& session, uint8_t reason) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        left.push_back(std::to_string(member) + " " + std::to_string(session.Number()) + " " +
                       std::to_string(reason));
    }
    // The member is in the session as far as membership questions go.
    void Connect(const CSessionID& session, int32_t member)
    {
        std::lock_guard<std::mutex> lock(mutex);
        connectedMembers[session].insert(member);
    }
    std::map<CSessionID, std::set<int32_t>> connectedMembers;
    std::vector<std::string> left;
};

// Every message sent as "Name session member address [details]".
class RigDmpC : public ConnectDmpC {
public:
    int32_t CreateComponent(const CID&, const DMPComponentInfo& info, int32_t& handle, const int32_t* interfaces,
                            int32_t count, IDMPCallback*) override
    {
        std::lock_guard<std::mutex> lock(m_rig);
        if (refuseComponents)
            return 1;
        // A handle of -1 asks for a new one; any other value is kept. New handles have the top bit
        // set, so they are negative as int32_t and cannot meet the small positive handles tests
        // give to peers.
        if (handle == -1)
            handle = static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(nextComponent++));
        // One interface is named by its index and any other count is written as -1, so the
        // interfaces array is read only when count is 1.
        components.push_back(info.fctn + " " + info.uacn + " on " + std::to_string(count == 1 ? interfaces[0] : -1));
        return 0;
    }
    int32_t DestroyComponent(int32_t handle, const int32_t*, int32_t) override
    {
        // The mask takes the top bit off again: the first component made reads "DestroyComponent
        // 1".
        Add("DestroyComponent " + std::to_string(handle & 0x7FFFFFFF));
        return 0;
    }
    int32_t Flush(const CSessionID& session, int32_t component) override
    {
        Add("Flush " + std::to_string(session.Number()) + " " + std::to_string(component & 0x7FFFFFFF));
        // Add has released the mutex by now, so the hook may call Sent() or Clear(). The result
        // comes from the hook, not from messageResult.
        return flushResult ? flushResult(session) : 0;
    }
    int32_t GetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address, bool, bool) override
    {
        return Add("GetProperty " + Where(session, member, address));
    }
    int32_t SetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                        const void*, DMPDescriptors descriptors, bool, bool) override
    {
        std::string text = "SetProperty " + Where(session, member, address) + " length " + std::to_string(length) +
                           " descriptors " + std::to_string(descriptors.size());
        // The count above is complete, but only the first two descriptors are spelled out as
        // type/size. An empty list is fine here, unlike in GetPropertyReply and Event, which read
        // descriptors[0].
        for (size_t i = 0; i < descriptors.size() && i < 2; ++i)
            text += " " + std::to_string(descriptors[i].type) + "/" + std::to_string(descriptors[i].size);
        return Add(text);
    }
    int32_t Subscribe(const CSessionID& session, int32_t member, const CDMPAddress& address, bool) override
    {
        return Add("Subscribe " + Where(session, member, address));
    }
    int32_t Unsubscribe(const CSessionID& session, int32_t member, const CDMPAddress& address, bool) override
    {
        return Add("Unsubscribe " + Where(session, member, address));
    }
    int32_t AcceptSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address, bool) override
    {
        return Add("AcceptSubscription " + Where(session, member, address));
    }
    int32_t RejectSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t,
                               const uint8_t* reasons, bool) override
    {
        // Reads the first reason without looking at the count, so the caller must pass at least
        // one.
        return Add("RejectSubscription " + Where(session, member, address) + " reason " +
                   std::to_string(reasons[0]));
    }
    int32_t GetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t,
                            const uint8_t* reasons, bool, bool) override
    {
        return Add("GetPropertyFail " + Where(session, member, address) + " reason " + std::to_string(reasons[0]));
    }
    int32_t SetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t,
                            const uint8_t* reasons, bool, bool) override
    {
        return Add("SetPropertyFail " + Where(session, member, address) + " reason " + std::to_string(reasons[0]));
    }
    int32_t GetPropertyReply(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                             const void* value, DMPDescriptors descriptors, bool, bool) override
    {
        {
            // The inner block ends this lock before Add takes the same mutex; holding it across
            // would deadlock. The octets are copied because the buffer is the caller's, and a null
            // value is stored as an empty entry so that indexes still match the replies.
            std::lock_guard<std::mutex> lock(m_rig);
            const auto* octets = static_cast<const uint8_t*>(value);
            replyValues.emplace_back(octets, octets + (value != nullptr ? length : 0));
        }
        // A 16-octet value with descriptor type 11 and size 16 ends in "length 16 11/16", which
        // the peer tests search for.
        return Add("GetPropertyReply " + Where(session, member, address) + " length " + std::to_string(length) +
                   " " + std::to_string(descriptors[0].type) + "/" + std::to_string(descriptors[0].size));
    }
    int32_t Event(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                  const void*, DMPDescriptors descriptors, bool, bool) override
    {
        return Add("Event " + Where(session, member, address) + " length " + std::to_string(length) + " " +
                   std::to_string(descriptors[0].type) + "/" + std::to_string(descriptors[0].size));
    }
    std::vector<std::string> Sent()
    {
        // Returns a copy, so a test can walk the lines while other threads go on sending.
        std::lock_guard<std::mutex> lock(m_rig);
        return sent;
    }
    // The value of each GetPropertyReply, in sending order.
    std::vector<std::vector<uint8_t>> ReplyValues()
    {
        std::lock_guard<std::mutex> lock(m_rig);
        return replyValues;
    }
    // Forgets messages and reply values only; the components list and the handle counter carry on.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_rig);
        sent.clear();
        replyValues.clear();
    }

    bool refuseComponents = false;
    int nextComponent = 1;
    // Returned by the messages that pass on Add's result. A non-zero value reports failure to the
    // framework, yet the line is still recorded.
    int32_t messageResult = 0;
    std::function<int32_t(const CSessionID&)> flushResult;
    std::vector<std::string> components;

private:
    static std::string Where(const CSessionID& session, int32_t member, const CDMPAddress& address)
    {
        char text[64];
        // Session 3, member 7, address 6 gives "3 7 0x00000006". Tests parse this: the session
        // number must come first after the name, and the address must keep its eight hex digits.
        // The longest result is 33 characters, well within the buffer.
        std::snprintf(text, sizeof text, "%u %d 0x%08X", session.Number(), member, address.address);
        return text;
    }
    int32_t Add(std::string line)
    {
        std::lock_guard<std::mutex> lock(m_rig);
        sent.push_back(std::move(line));
        return messageResult;
    }
    std::mutex m_rig;
    std::vector<std::string> sent;
    std::vector<std::vector<uint8_t>> replyValues;
};

// The makers of the fake libraries; the pointers name the libraries of the
// last start.
class FrameworkFakesC {
public:
    // The step the makers fail: "sockets" or "dmp" (that library), "adapter"
    // (the discovery queue), "proxy" (the DMP proxy's value buffer), or
    // "component" (the DMP library refuses every component).
    std::string failing;

    // The makers capture this object, so it must outlive them. Set failing before calling:
    // "adapter" and "proxy" are decided here, while the other steps are looked up when their maker
    // runs.
    ACNLibraryMakers Makers()
    {
        ACNLibraryMakers makers = ACNLibraryMakers::Defaults();
        makers.beginTimerPeriod = [] { return true; };
        makers.endTimerPeriod = [] {};
        makers.sockets = [this]() -> std::unique_ptr<CSocketLib> {
            if (failing == "sockets")
                return nullptr;
            return std::make_unique<FakeSocketLibC>(interfaceAddresses);
        };
        makers.multicast = [] { return std::make_unique<RigMulticastC>(); };
        makers.streamingServer = [] { return std::make_unique<RigStreamingServerC>(); };
        makers.streamingClient = [] { return nullptr; };
        makers.discovery = [this]() -> std::unique_ptr<IDiscovery> {
            auto made = std::make_unique<RigDiscoveryC>();
            discovery = made.get();
            // Runs before the library is handed over, so components added by the hook are there at
            // the framework's first question.
            if (prepareDiscovery)
                prepareDiscovery(*made);
            return made;
        };
        makers.sdt = [this]() -> std::unique_ptr<ISDT> {
            auto made = std::make_unique<RigSdtC>();
            sdt = made.get();
            return made;
        };
        makers.dmp = [this]() -> std::unique_ptr<IDMPLibrary> {
            if (failing == "dmp")
                return nullptr;
            auto made = std::make_unique<RigDmpC>();
            made->refuseComponents = failing == "component";
            dmp = made.get();
            return made;
        };
        if (failing == "adapter")
            makers.discoveryListener = [](IDiscoveryListener&) { return nullptr; };
        if (failing == "proxy")
            makers.dmpProxyBuffer = [](size_t) { return nullptr; };
        return makers;
    }

    // One entry for each interface, read when the sockets maker runs.
    std::vector<uint32_t> interfaceAddresses = {0x0A000001};
    std::function<void(RigDiscoveryC&)> prepareDiscovery;
    // These three do not own their libraries and are valid only while the started framework keeps
    // them. A start that fails at "dmp" leaves the dmp pointer unchanged.
    RigDiscoveryC* discovery = nullptr;
    RigSdtC* sdt = nullptr;
    RigDmpC* dmp = nullptr;
};
