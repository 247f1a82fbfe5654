#pragma once
// The framework services as the console core uses them (the framework object
// implements it): network start-up, the own component identifier, the
// multi-console service and the per-tick output of the streamed universes.
// The context wrapper owns it. Defaults: a framework whose network never
// starts (an offline console).
//
// Startup, createService, Shutdown run on the GUI thread; Commit and
// sendChangedUniverses on the fade thread; getCID and getCIDText anywhere.

#include <cstdint>

class IMultiConsoleC;
class IShowControlC;

class IBrenixFrameworkC {
public:
    static constexpr int CID_SIZE = 16;

    // The framework's notifications to the context wrapper.
    class IBrenixFrameworkNotifyC {
    public:
        virtual ~IBrenixFrameworkNotifyC() = default;
        // Code 0 marks the service list changed; returns code.
        virtual int SetServiceListDirty(int code) = 0;
        // A log record of the framework (null fields take the console's
        // defaults).
        virtual void LogRecord(std::uint32_t category, std::uint32_t severity, const char* source,
                               const char* object, const char* text) = 0;
    };

    virtual ~IBrenixFrameworkC() = default;

    virtual void SetNotify(IBrenixFrameworkNotifyC* notify) { (void)notify; }
    // Starts the network; false when it does not start.
    virtual bool Startup(const char* versionText, const char* consoleName)
    {
        (void)versionText;
        (void)consoleName;
        return false;
    }
    virtual bool IsAcnEnabled() const { return false; }
    virtual bool IsWyre2Enabled() const { return false; }
    // The multi-console service (owned by the framework), or null.
    virtual IMultiConsoleC* createService(const char* name, int user)
    {
        (void)name;
        (void)user;
        return nullptr;
    }
    // The console's show-control engine, offered as a service (not owned).
    virtual void SetShowControl(IShowControlC* showControl) { (void)showControl; }
    // Destroys every service the framework made.
    virtual void destroyServices() {}
    virtual void Shutdown() {}
    // The own component identifier; false when there is none.
    virtual bool getCID(std::uint8_t (&cid)[CID_SIZE]) const
    {
        (void)cid;
        return false;
    }
    // The identifier as text, or null.
    virtual const char* getCIDText() const { return nullptr; }
    // Commits the output levels handed over this tick.
    virtual void Commit() {}
    // The per-tick output pass over the changed universes.
    virtual void sendChangedUniverses() {}
};
