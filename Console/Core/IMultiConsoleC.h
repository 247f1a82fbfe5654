#pragma once
// The multi-console object as the console core uses it (the multi-console
// service implements it; null on a standalone console): the console's role
// and the link that carries context commands to the other consoles.
//
// The role predicates may be read from any thread and are read afresh for
// every decision (a role can change while the passes run).

class IMultiConsoleC {
public:
    virtual ~IMultiConsoleC() = default;
    virtual bool isMaster() const = 0;
    virtual bool isOffline() const = 0;
    virtual bool isInControl() const = 0;
    // Sends the bytes to the other consoles; false when sent, true when
    // there was nothing to send.
    virtual bool sendCommand(bool alwaysSent, int length, const unsigned char* bytes) = 0;
    // Whether at least one other console is connected.
    virtual bool hasConnections() const { return false; }
    // The periodic actions of the main pass.
    virtual void takeActions() {}
    // The show's description and the sending user, shown to the other
    // consoles beside this console's service.
    virtual void sendServiceText(const char* text, int user)
    {
        (void)text;
        (void)user;
    }
    // The state of the show transfer (read under the object's own lock);
    // TRANSFER_SAVING while the master saves for a client.
    static constexpr int TRANSFER_SAVING = 13;
    virtual int transferState() const { return 0; }
    // Aborts a synchronisation in progress; true when there was one to
    // abort (the object logs it).
    virtual bool abortSynchronization() { return false; }
    // Runs the master-selection dialog modally (GUI thread).
    virtual void runMasterSelection() {}
};
