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
    m_Left.wait(hold, [this, self] {
        return std::all_of(m_Users.begin(), m_Users.end(), [self](std::thread::id t) { return t == self; });
    });
    if (!m_Users.empty()) {
        // This thread is inside the object: its last use deletes it.
        m_LastUseDeletes = true;
        return;
    }
    Delete(hold);
}

std::size_t MultiConsoleHoldC::Uses()
{
    std::lock_guard<std::mutex> hold(m_Mutex);
    return m_Users.size();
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
