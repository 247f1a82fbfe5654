#include "BrenixFramework/MultiConsoleHoldC.h"

#include <algorithm>

MultiConsoleHoldC::MultiConsoleHoldC(std::unique_ptr<IMultiConsoleServerC> object)
    : m_pIdentity(object.get()), m_Object(std::move(object))
{
}

MultiConsoleHoldC::~MultiConsoleHoldC()
{
    // The last reference: no use runs. An object never closed leaves its
    // role without a definition.
    if (m_Object != nullptr) {
        m_Object->setDefinition(nullptr);
    }
}

bool MultiConsoleHoldC::Enter()
{
    std::lock_guard<std::mutex> hold(m_Mutex);
    if (m_Closing || m_Object == nullptr) {
        return false;
    }
    m_Users.push_back(std::this_thread::get_id());
    return true;
}

void MultiConsoleHoldC::Leave()
{
    std::unique_lock<std::mutex> hold(m_Mutex);
    const auto mine = std::find(m_Users.begin(), m_Users.end(), std::this_thread::get_id());
    if (mine != m_Users.end()) {
        m_Users.erase(mine);
    }
    if (m_LastUseDeletes && m_Users.empty()) {
        Delete(hold);
        return;
    }
    m_Left.notify_all();
}

void MultiConsoleHoldC::Close(const ServiceDefC* definition)
{
    std::unique_lock<std::mutex> hold(m_Mutex);
    if (m_Closing) {
        return;
    }
    m_Closing = true;
    if (definition != nullptr) {
        m_Definition = *definition;
    }
    const std::thread::id self = std::this_thread::get_id();
    if (std::find(m_Users.begin(), m_Users.end(), self) != m_Users.end()) {
        // This thread is inside the object (a listener reached from it
        // destroys its service): waiting here could meet a call of another
        // thread that waits for this one. The last use, on whichever thread,
        // deletes it.
        m_LastUseDeletes = true;
        return;
    }
    m_Left.wait(hold, [this] { return m_Users.empty(); });
    Delete(hold);
}

void MultiConsoleHoldC::Delete(std::unique_lock<std::mutex>& hold)
{
    std::unique_ptr<IMultiConsoleServerC> doomed = std::move(m_Object);
    m_LastUseDeletes = false;
    hold.unlock();
    if (doomed != nullptr) {
        // It leaves its role on the definition it was destroyed with.
        doomed->setDefinition(m_Definition.has_value() ? &*m_Definition : nullptr);
        doomed.reset();
    }
}
