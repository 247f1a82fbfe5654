#pragma once
// A clock that moves only when told: Sleep advances it instead of waiting.
// Its wall clock starts where given and moves with the monotonic one (a
// sub-second remainder carries over), so the two can differ as they do on
// a machine. Safe to read from several threads.

#include "Platform/Clock.h"

#include <atomic>
#include <cstdint>

namespace Platform {

class FakeClockC final : public IClockC {
public:
    explicit FakeClockC(uint32_t start = 0, uint32_t wallSeconds = 0)
        : m_now(start), m_wallMs(uint64_t(wallSeconds) * MS_PER_SECOND)
    {}
    uint32_t Milliseconds() override { return m_now.load(); }
    void Sleep(uint32_t ms) override { Advance(ms); }
    uint32_t WallSeconds() override { return uint32_t(m_wallMs.load() / MS_PER_SECOND); }
    void Advance(uint32_t ms)
    {
        m_now.fetch_add(ms);
        m_wallMs.fetch_add(ms);
    }
    // Sets the monotonic clock only.
    void Set(uint32_t now) { m_now.store(now); }
    // Sets the wall clock only (a clock put right, or a new day).
    void SetWallSeconds(uint32_t seconds) { m_wallMs.store(uint64_t(seconds) * MS_PER_SECOND); }

private:
    static constexpr uint64_t MS_PER_SECOND = 1000;
    std::atomic<uint32_t> m_now;
    std::atomic<uint64_t> m_wallMs;
};

} // namespace Platform
