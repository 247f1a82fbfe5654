#pragma once
// A submaster fader (change kind 8): its bump state, reload and inhibitive
// flags, the levels saved when a bump started and the bump-hold value copied
// from its submaster. An inhibitive submaster rests at 100, an additive one
// at 0. Record 26 of the working data files.
//
// Under the context lock (folder rule).

#include <cstdint>
#include <memory>

#include "Engine/Live/FaderPotC.h"

class SubMasterC;

class SubPotC : public FaderPotC {
public:
    static constexpr std::int32_t BUMP_NONE = 0;
    static constexpr std::int32_t BUMP_ON = 1;
    static constexpr std::int32_t BUMP_HOLDING = 2;
    static constexpr std::int32_t BUMP_RELEASING = 3;
    // The bump follows the button.
    static constexpr std::int32_t BUMP_HOLD_FOLLOW = -3;

    SubPotC();
    ~SubPotC() override;

    // Bump state 0, reload and inhibitive off, saved levels cleared, bump
    // hold -3.
    void Reset();
    std::int32_t GetRestLevel() const { return m_inhibitive ? MAX_LEVEL : MIN_LEVEL; }
    // The level becomes the rest level, without callback or report.
    void ApplyRestLevel() { SetLevelSilently(GetRestLevel()); }
    // The fade progress of the first entry (100 or 0 without one); in bump
    // state 3 the value falls from full towards the level.
    std::int32_t GetValue() const override;
    // Whether the live levels differ from the submaster's (see the .cpp).
    bool DiffersFrom(const SubMasterC* submaster) const;
    bool Archive(TambFile& archive);

    std::int32_t GetBumpState() const { return m_bumpState; }
    void SetBumpState(std::int32_t state)
    {
        if (state != m_bumpState)
            NoteBumpChange();
        m_bumpState = state;
    }
    bool IsReload() const { return m_reload; }
    void SetReload(bool on) { m_reload = on; }
    bool IsInhibitive() const { return m_inhibitive; }
    void SetInhibitive(bool on) { m_inhibitive = on; }
    ChannelLevelListC& GetSavedLevels() { return *m_saved; }
    std::int32_t GetBumpHold() const { return m_bumpHold; }
    void SetBumpHold(std::int32_t value)
    {
        if (value != m_bumpHold)
            NoteBumpChange();
        m_bumpHold = value;
    }
    // The count that a change of the bump state or hold moves on (null:
    // none); the list that makes the pot hands its own, which outlives it.
    void WatchBumps(std::uint64_t* changes) { m_bumpChanges = changes; }

private:
    void NoteBumpChange()
    {
        if (m_bumpChanges != nullptr)
            ++*m_bumpChanges;
    }

    std::int32_t m_bumpState;
    bool m_reload;
    bool m_inhibitive;
    std::unique_ptr<ChannelLevelListC> m_saved;
    std::int32_t m_bumpHold;
    std::uint64_t* m_bumpChanges = nullptr;
};
