#pragma once
// A clock that moves only when told: Sleep advances it instead of waiting.
// Safe to read from several threads.

#include "Platform/Clock.h"

#include <atomic>

namespace Platform {

class FakeClockC final : public IClockC {
public:
    explicit FakeClockC(uint32_t start = 0) : m_now(start) {}
    uint32_t Milliseconds() override { return m_now.load(); }
    void Sleep(uint32_t ms) override { m_now.fetch_add(ms); }
    void Advance(uint32_t ms) { m_now.fetch_add(ms); }
    void Set(uint32_t now) { m_now.store(now); }

private:
    std::atomic<uint32_t> m_now;
};

} // namespace Platform
