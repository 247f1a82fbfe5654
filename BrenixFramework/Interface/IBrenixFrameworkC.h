#pragma once
// The service operations of the console's service framework (the first
// slots of its table of operations; IBrenixACNFrameworkC adds the rest):
// creating and destroying services, the service lists, the framework's log
// line and the service objects. BrenixFrameworkC implements them; a console
// whose network never starts has OfflineFrameworkC.
//
// Also the framework's listener, IBrenixFrameworkNotifyC, which the console
// core implements. Listener calls come from the framework's and the ACN
// libraries' threads; a listener never calls the framework back with a
// lock of its own held that a framework operation could wait for.
//
// Locking: the service operations take the framework lock ("BrenixFramework")
// themselves; lockServiceList hands it to the caller (see there).

#include "BrenixFramework/Interface/ServiceDefC.h"

#include <atomic>
#include <cstdint>

class CDMPAddress;
class CSessionID;
class IMultiConsoleC;
class IShowControlInputC;
class ShowControlClientC;

class IBrenixFrameworkC {
public:
    // The framework's listener (seven operations, in this order).
    class IBrenixFrameworkNotifyC {
    public:
        virtual ~IBrenixFrameworkNotifyC() = default;
        // A service list changed (the kind of the list); returns the kind.
        virtual int SetServiceListDirty(int kind) = 0;
        // A log line (category, severity, source, CID text, text); a null or
        // empty CID text stands for the console's own.
        virtual void LogRecord(std::uint32_t category, std::uint32_t severity, const char* source,
                               const char* cidText, const char* text) = 0;
        virtual void OnServiceOnline(ServiceDefC definition) = 0;
        virtual void OnServiceOffline(ServiceDefC definition) = 0;
        virtual void OnServiceConnected(ServiceDefC definition) = 0;
        virtual void OnServiceDisconnected(ServiceDefC definition) = 0;
        // A property value (reply 1) or event (reply 0) that arrived for one
        // of the framework's services; the values stay valid only during the
        // call.
        virtual void OnRemoteProperty(ServiceDefC definition, const CSessionID& session, std::int32_t sender,
                                      const CDMPAddress& address, std::uint32_t length, const std::uint8_t* values,
                                      int reply) = 0;
    };

    // The service list of lockServiceList that releases the framework lock.
    static constexpr int UNLOCK_SERVICE_LIST = 3;

    IBrenixFrameworkC() = default;
    IBrenixFrameworkC(const IBrenixFrameworkC&) = delete;
    IBrenixFrameworkC& operator=(const IBrenixFrameworkC&) = delete;
    virtual ~IBrenixFrameworkC() = default;

    // A new service of the definition's kind; its service handle, or 0.
    virtual int createService(ServiceDefC definition) = 0;
    // Destroys the definition's service; removed (when given) becomes true
    // when the definition left its list. 0, or -1 on failure.
    virtual int destroyService(ServiceDefC definition, bool* removed = nullptr) = 0;
    // Kinds 0 to 2: takes the framework lock with the owner label and
    // returns that kind's list; the caller walks it and releases the lock
    // with UNLOCK_SERVICE_LIST (or its own unlock). UNLOCK_SERVICE_LIST:
    // releases the lock, returns null. Any other kind: null.
    virtual ServiceDefListC* lockServiceList(int kind, const char* ownerLabel) = 0;
    // Copies the first definition (kinds 0, 1, 2 in turn) offered by the
    // component; false when there is none.
    virtual bool getDefinition1(int component, ServiceDefC& definition) = 0;
    // False when named, true when there is no definition or no memory.
    virtual bool setServiceName(int component, const char* name) = 0;
    // Passes (category, severity, "BrenixFramework", CID text, text) to the
    // listener; the first two values are not used.
    virtual void logMessage(int unused1, int unused2, std::uint32_t category, std::uint32_t severity,
                            const char* text) = 0;
    // The multi-console object of the multi-console service, or null.
    virtual IMultiConsoleC* getMultiConsole(int serviceHandle) = 0;
    // The show-control gateway client of that service, or null.
    virtual ShowControlClientC* getShowControl(int serviceHandle) = 0;
    // The component handle of that service of kind 2, or -1.
    virtual int getOtherService(int serviceHandle) = 0;

    // The listener (not owned; null: none). The patch manager puts itself
    // in the console core's place when it binds, and puts the console core
    // back when it lets go. Set on the GUI thread, also while the network
    // threads tell the listener of events (an atomic pointer; a call that
    // already runs finishes on the listener it took).
    void setListener(IBrenixFrameworkNotifyC* listener) { m_pNotify.store(listener); }
    IBrenixFrameworkNotifyC* getListener() const { return m_pNotify.load(); }

    // The show-control engine's gateway input; the console core assigns it
    // once the engine exists. Cleared by the shut-down.
    IShowControlInputC* m_pShowControlSink = nullptr;

protected:
    // Set by the constructor of IBrenixACNFrameworkC, cleared by the
    // shut-down; not owned.
    std::atomic<IBrenixFrameworkNotifyC*> m_pNotify{nullptr};
};
