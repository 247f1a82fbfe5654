/*
 * Keeps calls in public vectors and counters, and takes its answers from public fields and maps
 * that a test sets before driving the object. Definitions are looked up in the registry, which
 * AddPeer fills; handles are looked up by CID in a separate map, which createComponent fills.
 * Locking has its own path: lockServiceList tracks the depth, compares the listed definitions with
 * text snapshots at the outermost lock and takes new snapshots at the outermost unlock. Comparing
 * starts only after WatchDefinitions. A derived framework can override an operation and still call
 * this one for the record.
 */
#pragma once
// A framework for the multi-console object's tests: records the property
// operations it is asked for and answers from tables the test fills.
// Single-threaded. With WatchDefinitions() it also checks the lock rule of
// its multi-console list: the definitions in it change only while the list
// is locked (the real framework reads and changes them on its own threads).

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/Interface/ServiceDefC.h"

#include "Acn/Dmp/CDMPAddress.h"

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class FakeMultiConsoleFrameworkC : public IBrenixACNFrameworkC {
public:
    static constexpr const char* OWN_COMPONENT_CID = "11111111-2222-3333-4444-555555555555";

    // The octets are copied, so a test can look at them after the caller's buffer is gone. The
    // field order matters, as SetPropertyValue fills the struct by position.
    struct WriteC {
        int component;
        int address;
        int type;
        std::vector<std::uint8_t> data;
    };
    struct EventC {
        int owner;
        int address;
        std::vector<std::uint8_t> data;
    };

    FakeMultiConsoleFrameworkC() : IBrenixACNFrameworkC(nullptr, OWN_COMPONENT_CID, false) {}

    // ---- service operations ---------------------------------------------------------------
    int createService(ServiceDefC definition) override
    {
        created.push_back(definition);
        return createServiceResult;
    }
    int adoptMultiConsoleService(const ServiceDefC& definition, std::unique_ptr<IMultiConsoleServerC> object) override
    {
        created.push_back(definition);
        // Only a positive result keeps the object. With the default of 0 it is destroyed when the
        // parameter goes out of scope, so a test that needs it alive sets createServiceResult
        // first.
        if (createServiceResult > 0)
            adopted.push_back(std::move(object));
        return createServiceResult;
    }
    int destroyService(ServiceDefC, bool*) override { return -1; }
    // Locks and unlocks through one entry point, told apart by the kind. Calls may nest, and each
    // unlock must match an earlier lock or the depth no longer tells which one is outermost.
    ServiceDefListC* lockServiceList(int kind, const char*) override
    {
        if (kind == UNLOCK_SERVICE_LIST) {
            ++unlocks;
            // Changes made under the lock are allowed, so the outermost unlock takes the present
            // state as the new reference. An inner unlock must not, since the list is still held.
            if (--m_lockDepth == 0) {
                TakeDefinitions();
            }
            return nullptr;
        }
        ++locks;
        // Compares before the caller gets the list, so a difference found here was made while
        // nobody held the lock.
        if (m_lockDepth++ == 0) {
            CompareDefinitions();
        }
        // Another kind gets null, but its lock has already been counted in both locks and the
        // depth.
        return kind == ServiceDefC::KIND_MULTI_CONSOLE ? &multiConsoles : nullptr;
    }
    bool getDefinition1(int component, ServiceDefC& definition) override
    {
        auto found = registry.find(component);
        // An unknown component leaves the caller's definition as it was.
        if (found == registry.end()) {
            return false;
        }
        definition = found->second;
        return true;
    }
    bool setServiceName(int component, const char* name) override
    {
        // Recorded as handle, space and name, such as "40 Desk"; a null name leaves just "40 "
        // with the space.
        serviceNames.emplace_back(std::to_string(component) + " " + (name != nullptr ? name : ""));
        return false;
    }
    void logMessage(int, int, std::uint32_t category, std::uint32_t severity, const char* text) override
    {
        logs.emplace_back(text != nullptr ? text : "");
        (void)category;
        (void)severity;
    }
    IMultiConsoleC* getMultiConsole(int) override { return multiConsole; }
    ShowControlClientC* getShowControl(int) override { return nullptr; }
    int getOtherService(int) override { return -1; }
    // Being in the map is what counts, so a test disconnects a component by erasing its entry.
    bool isConnected(int component) override { return connected.count(component) != 0; }

    // ---- components and properties ----------------------------------------------------------
    int createComponent(const CID& cid, const CUUID&, const char*, const char* userName) override
    {
        componentsCreated.emplace_back(userName != nullptr ? userName : "");
        // The attempt is recorded even when it fails with -1, but only a success files the handle
        // under its CID, where findComponent will look for it.
        if (createComponentResult != -1) {
            handles[cid] = createComponentResult;
        }
        return createComponentResult;
    }
    void reserveComponentCID(const CID& cid) override { reserved.push_back(cid); }
    bool destroyComponent(int component) override
    {
        // The handle stays in the handles map, so findComponent goes on answering with it.
        componentsDestroyed.push_back(component);
        return true;
    }
    bool connectComponent(int component, int, bool* alreadyMember) override
    {
        connects.push_back(component);
        if (alreadyMember != nullptr) {
            *alreadyMember = connectFindsMember;
        }
        return connectResult;
    }
    bool disconnectComponent(int component) override
    {
        disconnects.push_back(component);
        return true;
    }
    int Commit() override
    {
        ++commits;
        return 1;
    }
    int GetPropertyValue(int component, const CDMPAddress& address) override
    {
        // Only the address is kept, and no value is delivered from here; a test or a derived class
        // has to bring the answer itself.
        reads.push_back(static_cast<int>(address.address));
        (void)component;
        return 0;
    }
    int SetPropertyValue(int component, const CDMPAddress& address, int dataType, std::uint32_t length,
                         const std::uint8_t* data, int) override
    {
        // Counts down the writes still to be refused. With failWrites at 2, two writes return 7
        // and leave no trace in writes or order, and the third is recorded.
        if (failWrites > 0) {
            --failWrites;
            return 7;
        }
        writes.push_back({component, static_cast<int>(address.address), dataType,
                          std::vector<std::uint8_t>(data, data + length)});
        // Shares one list with Notification, so a test can check that a subscription came before
        // or after a write.
        order.push_back("set " + std::to_string(address.address));
        return 0;
    }
    bool Notification(int component, int, const CDMPAddress& address, bool subscribe) override
    {
        order.push_back(std::string(subscribe ? "sub " : "unsub ") + std::to_string(address.address));
        (void)component;
        return notificationResult;
    }
    bool Trigger(int owner, int, const CDMPAddress& address, int, std::uint32_t length, const std::uint8_t* data,
                 int) override
    {
        // The target is not recorded. The event is kept whatever triggerFails makes the call
        // return.
        events.push_back({owner, static_cast<int>(address.address), std::vector<std::uint8_t>(data, data + length)});
        return triggerFails;
    }
    // The control session's wrappers to the master not acknowledged yet.
    int Backedup(int, int, bool side, int) override { return side ? -1 : backlog; }
    CID getComponentCID(int component) override
    {
        auto found = componentCids.find(component);
        // An unknown component gives a default CID, not an error.
        return found == componentCids.end() ? CID() : found->second;
    }
    int findComponent(const CID& cid) override
    {
        auto found = handles.find(cid);
        return found == handles.end() ? -1 : found->second;
    }
    void setACNPriority(std::uint8_t priority) override { acnPriority = priority; }
    void setWyre2Priority(std::uint8_t priority) override { wyre2Priority = priority; }

    // Registers a peer as the registry would know it: a console ("Qel ..."
    // with a zero class) unless told otherwise.
    void AddPeer(int component, const CID& cid, const char* name = "Qel Desk", bool zeroClass = true)
    {
        // Fills the registry and componentCids but not handles, so a peer that must be found by
        // its CID also needs an entry there.
        ServiceDefC definition;
        definition.m_ComponentHandle = component;
        definition.m_CID = cid;
        definition.setName(name);
        if (!zeroClass) {
            definition.m_ServiceClass = CUUID::CUUIDFromText("01020304-0506-0708-090A-0B0C0D0E0F10");
        }
        registry[component] = definition;
        componentCids[component] = cid;
    }

    // From now on every lock of the list compares its definitions with what
    // they were at the last unlock (or now); the test calls it again after
    // changing them itself.
    void WatchDefinitions()
    {
        m_watching = true;
        TakeDefinitions();
    }
    // Definitions changed while the list was not locked, up to now.
    int UnlockedChanges()
    {
        // While the list is locked, changes are allowed and nothing is compared. Otherwise the
        // snapshots are taken again right after the comparison, so that the next lock does not
        // count the same change twice.
        if (m_lockDepth == 0) {
            CompareDefinitions();
            TakeDefinitions();
        }
        return m_unlockedChanges;
    }

    // Empties the multi-console list (its definitions are owned).
    void ClearMultiConsoles()
    {
        // Snapshots are keyed by pointer and a new definition may get an old address, so a
        // watching test calls WatchDefinitions again after refilling the list.
        for (ServiceDefC* definition : multiConsoles) {
            delete definition;
        }
        multiConsoles.clear();
    }

    bool HasLog(const std::string& text) const
    {
        for (const std::string& line : logs) {
            if (line == text) {
                return true;
            }
        }
        return false;
    }
    int CountLogsStartingWith(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& line : logs) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test.
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    std::vector<ServiceDefC> created;
    // Objects handed over with a service (kept like the framework keeps them).
    std::vector<std::unique_ptr<IMultiConsoleServerC>> adopted;
    int createServiceResult = 0;
    int createComponentResult = 40;
    bool connectResult = true;
    // connectComponent answers that this console is already a member.
    bool connectFindsMember = false;
    bool notificationResult = true;
    bool triggerFails = false;
    int failWrites = 0;
    int backlog = -1;
    int locks = 0;
    int unlocks = 0;
    int commits = 0;
    ServiceDefListC multiConsoles;
    IMultiConsoleC* multiConsole = nullptr;
    std::map<int, ServiceDefC> registry;
    std::map<int, CID> componentCids;
    std::map<CID, int> handles;
    std::map<int, bool> connected;
    std::vector<std::string> logs;
    std::vector<std::string> serviceNames;
    std::vector<std::string> componentsCreated;
    std::vector<CID> reserved;
    std::vector<int> componentsDestroyed;
    std::vector<int> connects;
    std::vector<int> disconnects;
    std::vector<int> reads;
    std::vector<WriteC> writes;
    std::vector<EventC> events;
    std::vector<std::string> order;
    std::uint8_t acnPriority = 0;
    std::uint8_t wyre2Priority = 0;

private:
    // Every field a framework thread may read.
    static std::string Fields(const ServiceDefC& definition)
    {
        // Joins the fields into one text so that a single comparison covers them all. A field left
        // out here could change without being noticed.
        char cid[CID::TEXT_SIZE];
        std::ostringstream text;
        text << (definition.getName() != nullptr ? definition.getName() : "(none)") << ' '
             << definition.m_CID.ToString(cid) << ' ' << definition.m_ComponentHandle << ' ' << definition.m_Remote
             << ' ' << definition.m_Role << ' ' << definition.m_Kind << ' ' << definition.m_Status << ' '
             << definition.m_pObject;
        return text.str();
    }
    void TakeDefinitions()
    {
        // Starts from an empty map, so definitions that have left the list are forgotten.
        m_taken.clear();
        for (const ServiceDefC* definition : multiConsoles) {
            if (definition != nullptr) {
                m_taken[definition] = Fields(*definition);
            }
        }
    }
    void CompareDefinitions()
    {
        if (!m_watching) {
            return;
        }
        for (const ServiceDefC* definition : multiConsoles) {
            // A definition without a snapshot was added since the last one and is not counted. One
            // that was removed is not counted either, because the loop follows the present list.
            const auto taken = definition != nullptr ? m_taken.find(definition) : m_taken.end();
            if (taken != m_taken.end() && taken->second != Fields(*definition)) {
                // Counts definitions, not fields: a new name and a new role on one definition add
                // one.
                ++m_unlockedChanges;
            }
        }
    }

    int m_lockDepth = 0;
    bool m_watching = false;
    int m_unlockedChanges = 0;
    // The pointer identifies a definition, as its contents are the very thing that may change.
    std::map<const ServiceDefC*, std::string> m_taken;
};
