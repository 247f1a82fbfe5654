#pragma once
// One multi-console object the framework owns, with the calls running in it.
// The registry, the session events and the DMP device reach the object from
// the ACN libraries' threads while another thread may destroy its service:
// each call is a use (MultiConsoleUseC), begun under the framework lock
// while the hold is still listed, and the object goes only when no use of
// another thread runs in it.
//
// Close() stops new uses and waits for the running ones. A closing thread
// that is itself inside the object (a listener reached from a call on it
// destroys its service) does not wait, which would never end: the object
// then goes when the last use ends, on the thread that ends it.
//
// Lock: a std::mutex of its own guards the uses; it is a leaf (nothing is
// called with it held). Close() must be called without the framework lock
// held (a running call may need it).

#include "BrenixFramework/Interface/IMultiConsoleServerC.h"
#include "BrenixFramework/Interface/ServiceDefC.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class MultiConsoleHoldC {
public:
    explicit MultiConsoleHoldC(std::unique_ptr<IMultiConsoleServerC> object);
    ~MultiConsoleHoldC();
    MultiConsoleHoldC(const MultiConsoleHoldC&) = delete;
    MultiConsoleHoldC& operator=(const MultiConsoleHoldC&) = delete;

    // The object this hold was made with (its identity: once Close() began
    // it may be gone; call it only inside a use, or while the hold is still
    // listed under the framework lock).
    IMultiConsoleServerC* identity() const { return m_pIdentity; }
    // A use begins on this thread: false once Close() began.
    bool Enter();
    // A use of this thread ends; the last one after a Close() that left
    // the object to it deletes the object.
    void Leave();
    // No use begins any more; waits for the running uses, then deletes the
    // object, which leaves its role on definition (copied here; null: none).
    // When this thread has a use running, it returns at once and the last
    // use deletes the object. Called again, it does nothing.
    void Close(const ServiceDefC* definition);

private:
    // Deletes the object (taken out under the lock) without the lock held.
    void Delete(std::unique_lock<std::mutex>& hold);

    IMultiConsoleServerC* const m_pIdentity;
    std::unique_ptr<IMultiConsoleServerC> m_Object;
    std::optional<ServiceDefC> m_Definition;
    std::mutex m_Mutex;
    std::condition_variable m_Left;
    // One entry per running use: the thread it runs on.
    std::vector<std::thread::id> m_Users;
    bool m_Closing = false;
    // Close() found uses of its own thread: the last use deletes.
    bool m_LastUseDeletes = false;
};

// A call on a multi-console object: holds a use of it for its lifetime.
// Empty (false) when there is no object or its service is being destroyed.
class MultiConsoleUseC {
public:
    MultiConsoleUseC() = default;
    // hold: entered already (Enter() gave true).
    explicit MultiConsoleUseC(std::shared_ptr<MultiConsoleHoldC> hold, IMultiConsoleServerC* object)
        : m_Hold(std::move(hold)), m_pObject(object)
    {
    }
    ~MultiConsoleUseC() { Release(); }
    MultiConsoleUseC(MultiConsoleUseC&& other) noexcept
        : m_Hold(std::move(other.m_Hold)), m_pObject(std::exchange(other.m_pObject, nullptr))
    {
    }
    MultiConsoleUseC& operator=(MultiConsoleUseC&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_Hold = std::move(other.m_Hold);
            m_pObject = std::exchange(other.m_pObject, nullptr);
        }
        return *this;
    }
    MultiConsoleUseC(const MultiConsoleUseC&) = delete;
    MultiConsoleUseC& operator=(const MultiConsoleUseC&) = delete;

    explicit operator bool() const { return m_pObject != nullptr; }
    IMultiConsoleServerC* operator->() const { return m_pObject; }
    IMultiConsoleServerC* get() const { return m_pObject; }

private:
    void Release()
    {
        if (m_Hold != nullptr) {
            m_Hold->Leave();
            m_Hold.reset();
        }
        m_pObject = nullptr;
    }

    std::shared_ptr<MultiConsoleHoldC> m_Hold;
    IMultiConsoleServerC* m_pObject = nullptr;
};
