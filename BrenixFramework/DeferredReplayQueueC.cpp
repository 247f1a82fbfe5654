/*
 * Passes component records to the inherited work queue, which owns each accepted record until
 * Process has run the handler on it or Discard drops it.
 */
#include "BrenixFramework/DeferredReplayQueueC.h"

bool DeferredReplayQueueC::Post(int component, bool gone)
{
    {
        // Started and posted under the lock, so Close cannot pass between.
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_closed || !Start(false, 0, -1)) {
            return false;
        }
        auto* record = new RecordC{component, gone};
        if (CWorkQueue::Post(record)) {
            return true;
        }
        delete record;
    }
    return false;
}

void DeferredReplayQueueC::Close()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_closed = true;
    }
    // Runs with m_lock released: a handler that calls Post meanwhile can still take the lock, and
    // gets false.
    Shutdown();
}

void DeferredReplayQueueC::Process(void* record)
{
    const RecordC* item = static_cast<RecordC*>(record);
    m_handler(item->component, item->gone);
    delete item;
}

void DeferredReplayQueueC::Discard(void* record)
{
    delete static_cast<RecordC*>(record);
}
