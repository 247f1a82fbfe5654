#pragma once
// The worker on which the framework runs again, or refuses, the requests it
// held for a component discovery had not told of yet. The discovery listener
// learns of the component with the discovery table's lock held, so the
// requests (which reach the session and DMP libraries) never run there.
//
// Records are components: Post(component, gone) from any thread; the
// worker calls the handler with them in posting order. Started with the
// first post, stopped by Stop (the framework's shut-down) or the destructor.

#include "Acn/CWorkQueue.h"

#include <functional>
#include <mutex>

class DeferredReplayQueueC : public CWorkQueue {
public:
    using HandlerT = std::function<void(int component, bool gone)>;

    explicit DeferredReplayQueueC(HandlerT handler) : m_handler(std::move(handler)) {}
    ~DeferredReplayQueueC() override { Shutdown(); }

    // False when the queue was stopped (nothing runs then).
    bool Post(int component, bool gone);
    // No record runs after it returns; later posts are refused.
    void Close();

protected:
    void Process(void* record) override;
    void Discard(void* record) override;

private:
    struct RecordC {
        int component;
        bool gone;
    };
    HandlerT m_handler;
    std::mutex m_lock;
    bool m_closed = false;
};
