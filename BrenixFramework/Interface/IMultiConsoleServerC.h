#pragma once
// The multi-console object as the framework drives it: what the service
// registry, the connection-manager callback and the DMP callback call on the
// object of a multi-console service. The object itself (MultiConsoleC) lives
// above the console core; the framework makes it through the maker it was
// given (BrenixFrameworkC::setMultiConsoleMaker) and owns it while its
// service exists.
//
// Threads: changeMode and setDefinition on the thread that creates the
// service; the others on the framework's callback threads. No framework lock
// is held during a call except where the caller says so. The framework
// deletes the object only when none of its calls runs in it (a call may
// destroy the object's service: the object then goes after that call).

#include "Acn/Ids/CID.h"

#include <cstdint>
#include <memory>

class IMultiConsoleC;
class ServiceDefC;

class IMultiConsoleServerC {
public:
    virtual ~IMultiConsoleServerC() = default;

    // The same object as the console core sees it.
    virtual IMultiConsoleC* consoleSide() = 0;
    // The service definition of this console (owned by the framework's list;
    // null: none).
    virtual void setDefinition(ServiceDefC* definition) = 0;
    // The one entry for role changes; true only when becoming master failed.
    virtual bool changeMode(bool master, bool backup, const CID* masterCid, bool force) = 0;

    // The component handle of the master's service (-1: none).
    virtual int getMasterHandle() const = 0;
    virtual void setMasterHandle(int handle) = 0;
    // The component of the service an active backup publishes in its
    // master's place (-1: none).
    virtual int getBackupAsMasterHandle() const = 0;
    // Discovery found (true) or lost (false) the master's component.
    virtual void onMasterPresence(bool appeared) = 0;
    // The link to the master came up or went down.
    virtual void setTalking(bool connected) = 0;
    virtual void resubscribe() = 0;
    // The component with that CID left this console's session.
    virtual void onBackupLost(const CID& cid) = 0;
    // The connection (a peer's component handle) is gone: whatever it had
    // half sent is dropped.
    virtual void connectionLost(int connection) = 0;

    // ---- the service's DMP properties -------------------------------------------------
    // The size of the property (-1 variable) with its data type and class;
    // 0 for an address that is not one of the service's.
    virtual int propertyDescription(int address, int& dataType, int& propertyClass) const = 0;
    // Whether the peer may subscribe to or write the service's properties.
    virtual bool admitsPeer(int connection) = 0;
    // A read: the value (length set), or null when it cannot be read.
    virtual std::unique_ptr<std::uint8_t[]> getProp(int connection, int address, std::uint32_t& length) = 0;
    // A write: false when taken, true when refused.
    virtual bool setProp(int connection, int address, std::uint32_t size, const std::uint8_t* data) = 0;
    // An event or the answer to a read.
    virtual void PropertyChanged(int connection, int address, std::uint32_t size, const std::uint8_t* data) = 0;
    // A read or write of this console failed.
    virtual void PropertyFailed(int address) = 0;
    // The answer to a subscription this console asked for.
    virtual void subscriptionResult(bool succeeded, int address) = 0;
};
