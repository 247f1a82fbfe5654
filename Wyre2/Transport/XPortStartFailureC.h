#pragma once
// Why a transport server factory made no server the last time it failed
// ("no network adapter ...", "UDP port 6107 on eth0: ..."): the factory
// writes it on the bridge's thread, whoever started the node reads it once
// the start has failed. Empty until a start failed with a known reason.
//
// Any thread; the text has its own lock.

#include <mutex>
#include <string>

namespace Wyre2 {

class XPortStartFailureC {
public:
    void Set(std::string text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text = std::move(text);
    }
    std::string Get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

} // namespace Wyre2
