#pragma once
// The change-reporting base of every show object.
//
// Each notifier knows its owner (another notifier, not owned). When the
// object changes it calls NotifyOwner, which hands its key and list number to
// the owner's OnChange; the owner's own OnChange passes the report further up
// the chain, until a change set (ChangeSetC) records it for its observers.
//
// In once-mode a notifier reports only its first change until its reported
// mark is cleared again (the change set that holds it clears the mark when it
// dispatches). Show objects take no locks: callers hold the context lock.

class ChangeNotifierC {
public:
    ChangeNotifierC();
    ChangeNotifierC(const ChangeNotifierC&) = delete;
    ChangeNotifierC& operator=(const ChangeNotifierC&) = delete;

    // Called on an owner by a member that changed. The base ignores the
    // arguments and reports a change of the owner itself.
    virtual void OnChange(double key, double listNumber, int changeCode);
    virtual ~ChangeNotifierC();
    // The object's own number; -1.0 here.
    virtual double GetKey() const;
    // The number of the list that holds the object; -1.0 here.
    virtual double GetListNumber() const;
    // Attaches the notifier to an owner (null detaches).
    virtual void SetOwner(ChangeNotifierC* owner, bool onceMode);
    // Reports a change to the owner: nothing without an owner, nothing in
    // once-mode while the reported mark is set; otherwise the owner's
    // OnChange(GetKey(), GetListNumber(), 0), then the mark is set.
    virtual void NotifyOwner();

    void SetReported(bool reported) { m_reported = reported; }
    bool IsReported() const { return m_reported; }
    bool IsOnceMode() const { return m_onceMode; }
    ChangeNotifierC* GetOwner() const { return m_owner; }

private:
    // The owner first: the two flags end the object, and a derived class's
    // first small members fill the space after them.
    ChangeNotifierC* m_owner;
    bool m_onceMode;
    bool m_reported;
};
