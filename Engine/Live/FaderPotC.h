#pragma once
// The base of every fader that plays something: the 31 playbacks, the 300
// submaster faders and the 3 grand masters. A numbered show object with a
// level 0..100, the level list through which the fade engine drives its
// output (owned by the live state root, bound once after construction), and
// the root whose input callback hears about level changes.
//
// Under the context lock (folder rule).

#include <cstdint>

#include "ShowDataObjects/Core/ShowObjectC.h"

class ChannelLevelListC;
class IRuntimeDataC;
class TambFile;

class FaderPotC : public ShowObjectC {
public:
    static constexpr std::int32_t MIN_LEVEL = 0;
    static constexpr std::int32_t MAX_LEVEL = 100;
    static constexpr std::int32_t NO_RATE = -1;
    static constexpr std::int32_t MIN_RATE = 1;
    static constexpr std::int32_t MAX_RATE = 2000;

    // kind: the change kind (7, 8 or 30); level: the starting level.
    FaderPotC(int kind, std::int32_t level);
    ~FaderPotC() override;

    // Numbers the pot and binds its level list (not owned) and root.
    void Bind(std::int32_t number, ChannelLevelListC* levels, IRuntimeDataC* root);
    // Clamps to 0..100, then stores when it differs: the root's callback
    // hears (kind, number, level) when notify is set; a submaster pot also
    // reports to its collection.
    void SetLevel(std::int32_t level, bool notify);
    // The displayed value; the level here.
    virtual std::int32_t GetValue() const;
    // The pot's base record (see the .cpp); false when the load failed.
    bool Archive(TambFile& archive);

    int GetChangeKind() const { return m_kind; }
    std::int32_t GetLevel() const { return m_level; }
    // Without the callback or a report.
    void SetLevelSilently(std::int32_t level)
    {
        m_level = level;
        NoteChange();
    }
    ChannelLevelListC* GetLevels() const { return m_levels; }
    IRuntimeDataC* GetRoot() const { return m_root; }
    bool IsPickUp() const { return m_pickUp; }
    void SetPickUp(bool on)
    {
        m_pickUp = on;
        NoteChange();
    }
    bool IsIndependent() const { return m_independent; }
    void SetIndependent(bool on)
    {
        m_independent = on;
        NoteChange();
    }
    std::int32_t GetRate() const { return m_rate; }
    void SetRate(std::int32_t rate)
    {
        m_rate = rate;
        NoteChange();
    }
    bool IsTimingDisabled() const { return m_timingDisabled; }
    void SetTimingDisabled(bool on)
    {
        m_timingDisabled = on;
        NoteChange();
    }
    // The count that moves on with every change of the pot's own state
    // (and, for a playback, of its items, cues and fades as the playback
    // changes them); null: none. The collection that makes the pot hands
    // its own, which outlives it.
    void WatchChanges(std::uint64_t* changes) { m_changes = changes; }

protected:
    // Tells the root's input callback, when there is one.
    void CallBack(double number, std::int32_t level) const;
    void NoteChange()
    {
        if (m_changes != nullptr)
            ++*m_changes;
    }

private:
    std::int32_t m_level;
    bool m_pickUp;
    bool m_independent;
    ChannelLevelListC* m_levels;
    std::int32_t m_rate;
    bool m_timingDisabled;
    int m_kind;
    IRuntimeDataC* m_root;
    std::uint64_t* m_changes = nullptr;
};
