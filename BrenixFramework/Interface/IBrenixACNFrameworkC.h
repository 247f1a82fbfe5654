#pragma once
// The framework's operations after the service ones, in the order of its
// table: start-up and shut-down, the console's identity and state, the ACN
// components, sessions and properties, and the DMX output. It holds the
// framework's own identity and state; the bodies here are those of a
// framework that never started (every ACN operation fails, the output
// operations report a missing output). BrenixFrameworkC, which owns the ACN
// stack and the output, overrides what needs them.
//
// Settings (vek.ini): [ACN] CID, read by the constructor when no CID text is
// given: a new UUID text when missing; the value read is written back.
//
// Threads: construction, Startup and Shutdown on the GUI thread; Commit and
// the output operations on the fade thread (the patch manager holds the
// framework lock around the output calls); the getters anywhere.

#include "BrenixFramework/Interface/IBrenixFrameworkC.h"
#include "BrenixFramework/Interface/IMultiConsoleServerC.h"

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CUUID.h"

#include <atomic>
#include <cstdint>
#include <memory>

class DataBufferC;
class TrackedMutexC;
class VersionInfoC;

class IBrenixACNFrameworkC : public IBrenixFrameworkC {
public:
    // What may start (the console passes the defaults).
    struct StartupOptionsC {
        bool acnAllowed = true;
        bool wyre2Allowed = true;
        // Starts ACN even when [ACN] Enable is 0 (the file keeps its value).
        bool forceAcn = false;
    };

    static constexpr std::uint8_t DEFAULT_ACN_PRIORITY = 100;
    static constexpr std::uint8_t DEFAULT_WYRE2_PRIORITY = 10;
    static constexpr std::uint8_t MAX_ACN_PRIORITY = 200;
    // Category and severity of the start-up and shut-down lines.
    static constexpr std::uint32_t LOG_CATEGORY = 8;
    static constexpr std::uint32_t LOG_SEVERITY = 4;

    // listener: not owned (may be null); cidText: the CID as text, or null
    // to take it from [ACN] CID.
    IBrenixACNFrameworkC(IBrenixFrameworkNotifyC* listener, const char* cidText, bool createShowControlClients);
    ~IBrenixACNFrameworkC() override;

    // Passes (category, severity, "BrenixFramework", CID text, text) to the
    // listener, when there is one.
    void logMessage(int unused1, int unused2, std::uint32_t category, std::uint32_t severity,
                    const char* text) override;

    // Starts the network; true when ACN or the older network line runs.
    // Here: nothing starts (false).
    virtual bool Startup(const VersionInfoC* version, const char* consoleName, const StartupOptionsC& options);
    // Takes everything down; progress lines go to the sink (may be null).
    // Always false. Here (never started): the listener and the show-control
    // sink are cleared and the CID text and component name freed.
    virtual bool Shutdown(IBrenixFrameworkNotifyC* progress);
    virtual bool isStarted() const { return m_Started; }
    virtual bool isACNEnabled() const { return m_ACNEnabled; }
    virtual bool isWyre2Enabled() const { return m_Wyre2Enabled; }
    virtual int getLocalComponent() const { return m_LocalComponent; }
    virtual CID getCID() const { return m_CID; }
    // Null after the shut-down.
    virtual const char* getCIDText() const { return m_CIDText.get(); }
    virtual const char* getComponentName() const { return m_ComponentName.get(); }

    // ---- components, sessions and properties (fail unless started) ----------------
    virtual int createComponent(const CID& cid, const CUUID& deviceClass, const char* fixedName,
                                const char* userName);
    virtual bool destroyComponent(int component);
    virtual bool connectComponent(int component, int reserved, bool* alreadyMember = nullptr);
    virtual bool disconnectComponent(int component);
    // 1 when every flush returned 0 or nothing was started, else the last
    // non-zero flush result.
    virtual int Commit();
    virtual int GetPropertyValue(int component, const CDMPAddress& address);
    virtual int SetPropertyValue(int component, const CDMPAddress& address, int dataType, std::uint32_t length,
                                 const std::uint8_t* data, int flags);
    virtual bool Notification(int component, int reserved, const CDMPAddress& address, bool subscribe);
    // Wrappers sent and not yet acknowledged: side true, the owner's event
    // session (remote -1: its slowest subscriber, else that subscriber);
    // false, the control session to remote (or to owner when remote is -1).
    // -1 when there is no such session.
    virtual int Backedup(int owner, int reserved, bool side, int remote);
    // Needs started, ACN and the subscription list; true when not sent.
    virtual bool Trigger(int owner, int target, const CDMPAddress& address, int dataType, std::uint32_t length,
                         const std::uint8_t* data, int flag);
    virtual CID getComponentCID(int component);
    virtual int findComponent(const CID& cid);
    virtual bool isConnected(int component) = 0;

    // ---- DMX output (here: no output) ---------------------------------------------------
    // The output pass after each fade tick.
    virtual void sendChangedUniverses();
    // The ACN priority plus 1 in control while below 200.
    virtual std::uint8_t getACNPriority(bool inControl);
    virtual void setACNPriority(std::uint8_t priority);
    // True: no output.
    virtual bool setStreamingPatch(const DataBufferC* patch, std::uint8_t priority);
    virtual const DataBufferC* getStreamingPatch();
    // 0, or 1 when there is no output.
    virtual int setStreamingLevels(int firstSlot, int count, const std::uint8_t* levels);
    // The older line's priority minus 1 in control while above 1.
    virtual std::uint8_t getWyre2Priority(bool inControl);
    virtual void setWyre2Priority(std::uint8_t priority);
    // True: no node.
    virtual bool setWyre2Patch(const DataBufferC* patch, std::uint8_t priority);
    virtual const DataBufferC* getWyre2Patch();
    // 0, or 1 when there is no node.
    virtual int setWyre2Levels(int firstSlot, int count, const std::uint8_t* levels);

    // Not in the table: the console core registers its context lock, which
    // comes before every lock of the framework (not owned; it outlives the
    // framework). Here: no lock to order against, nothing happens.
    virtual void setContextLock(TrackedMutexC* lock);
    // Not in the table either: puts next in the listener's place when
    // current holds it, and returns once no call runs in current any more
    // (its owner may then delete it). Called from outside the listener's
    // calls, holding no lock a listener call takes. Here (no network
    // threads): the swap alone.
    virtual void ReplaceListener(IBrenixFrameworkNotifyC* current, IBrenixFrameworkNotifyC* next)
    {
        IBrenixFrameworkNotifyC* expected = current;
        m_pNotify.compare_exchange_strong(expected, next);
    }
    // Not in the table either: a new multi-console service (kind 0) whose
    // object is the one its maker hands over, so that the maker keeps the
    // object as the class it made. The framework owns the object from here
    // on; when no service is made it is deleted. Its service handle, or 0
    // (here: no multi-console services).
    virtual int adoptMultiConsoleService(const ServiceDefC& /*definition*/,
                                         std::unique_ptr<IMultiConsoleServerC> object)
    {
        object.reset();
        return 0;
    }
    // Not in the table either: a CID this console holds or may take later
    // (a service it creates on a take-over). Discovery never enters it as
    // another console's and drops datagrams that claim it. Nothing unless
    // started with ACN (here: nothing).
    virtual void reserveComponentCID(const CID& cid) { (void)cid; }

protected:
    // Clears the listener and the show-control sink and frees the CID text
    // and the component name (the first step of every shut-down).
    void ReleaseIdentity();

    bool m_CreateShowControlClients;
    int m_LocalComponent = -1;
    CID m_CID;
    std::unique_ptr<char[]> m_CIDText;
    // Written by start-up and shut-down, read by the network libraries' threads.
    std::atomic<bool> m_Started {false};
    std::atomic<bool> m_ACNEnabled {false};
    std::atomic<bool> m_Wyre2Enabled {false};
    std::uint8_t m_ACNPriority = DEFAULT_ACN_PRIORITY;
    std::uint8_t m_Wyre2Priority = DEFAULT_WYRE2_PRIORITY;
    std::unique_ptr<char[]> m_ComponentName;
};
