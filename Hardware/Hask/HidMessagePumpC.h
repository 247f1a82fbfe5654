#pragma once
// Carries the receivers' messages from their reader threads to the GUI
// thread, in the order they were posted: Post appends to a queue under a
// lock of its own and wakes the pump's thread (the one that made it) through
// an event descriptor its event loop watches; Drain hands every queued
// message to the handler there. The reader threads make no Qt calls.
//
// Post: any thread. Drain and the handler: the pump's thread. Messages
// still queued when the pump goes are dropped.

#include "Hardware/Hask/HaskInput.h"

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace Hask {

class HidMessagePumpC final : public QObject {
    Q_OBJECT

public:
    explicit HidMessagePumpC(std::function<void(const InputMessageC&)> handler);
    ~HidMessagePumpC() override;
    HidMessagePumpC(const HidMessagePumpC&) = delete;
    HidMessagePumpC& operator=(const HidMessagePumpC&) = delete;

    void Post(const InputMessageC& message);

public Q_SLOTS:
    void Drain();

private:
    std::function<void(const InputMessageC&)> m_handler;
    int m_wake = -1;  // eventfd; -1 when none could be made (Drain is then only called directly)
    std::mutex m_lock;
    std::deque<InputMessageC> m_queue;  // guarded by m_lock
};

} // namespace Hask
