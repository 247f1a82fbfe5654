#pragma once
// The log sink of the ACN libraries. The owner of the libraries implements
// Write and hands the sink to each library at start; the libraries read the
// filter state (enabled, level, category mask, kind mask) through the
// getters before they format a line (see ACNLog.h).
//
// The filter state is atomic: it may be changed on one thread while the
// libraries read it on theirs. Write is called on the libraries' threads.

#include <atomic>
#include <cstdint>

class CACNLog {
public:
    CACNLog() = default;
    CACNLog(const CACNLog&) = delete;
    CACNLog& operator=(const CACNLog&) = delete;

    virtual void SetEnabled(bool enabled) { m_enabled.store(enabled); }
    virtual bool IsEnabled() const { return m_enabled.load(); }
    // Level: a message of level L is wanted when L <= level (1 most
    // important, 5 most verbose). Masks: a message passes when its bits
    // share a bit with the mask.
    virtual void SetLevels(int32_t level, uint32_t categoryMask, uint32_t kindMask);
    virtual void GetLevels(int32_t& level, uint32_t& categoryMask, uint32_t& kindMask) const;
    virtual ~CACNLog();

    // Delivers one finished line (at most 256 characters). context is what
    // the library's caller passed in with the sink, handed back unchanged.
    virtual void Write(void* context, int32_t level, uint32_t categoryBits, uint32_t kindBits,
                       const char* text) = 0;

private:
    std::atomic<bool> m_enabled{false};
    std::atomic<int32_t> m_level{0};
    std::atomic<uint32_t> m_categoryMask{0};
    std::atomic<uint32_t> m_kindMask{0};
};
