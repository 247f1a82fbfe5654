#pragma once
// Which network output devices carry which of the console's output
// universes. Not part of the show archive: it starts with the empty
// universes 1 to 4, and the network patch manager binds devices at run time.
//
// Every change sets the changed flag; DispatchChanges tells the listeners
// (not owned) once and clears it. The definition has no lock of its own:
// it is reached only between GetUniversesDefinition and
// ReleaseUniversesDefinition, which hold the "ShowData Univ" lock
// (UniversesDefinitionHolderC).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "ShowDataObjects/Patch/UniverseDefC.h"

class UniversesDefinitionC {
public:
    // What the listeners of the definition implement.
    class UniversesDefinitionNotifyC {
    public:
        virtual ~UniversesDefinitionNotifyC() = default;
        // The definition changed since the last dispatch.
        virtual void UniversesDefinitionChanged() = 0;
    };

    static constexpr std::int32_t INITIAL_UNIVERSES = 4;

    // The empty universes 1 to 4; the changed flag is set.
    UniversesDefinitionC();
    UniversesDefinitionC(const UniversesDefinitionC&) = delete;
    UniversesDefinitionC& operator=(const UniversesDefinitionC&) = delete;

    // A universe of a number not yet defined is appended as a copy; one
    // whose number is defined merges into it: each of its outputs that the
    // defined universe does not hold already (all eight values equal) is
    // appended. Sets the changed flag.
    void AddUniverse(const UniverseDefC& universe);
    // The first universe with that number, or null.
    UniverseDefC* FindUniverse(std::int32_t number);
    const UniverseDefC* FindUniverse(std::int32_t number) const;

    std::size_t UniverseCount() const { return m_universes.size(); }
    // The universe at index (insertion order), or null.
    UniverseDefC* GetUniverse(std::size_t index);
    const UniverseDefC* GetUniverse(std::size_t index) const;

    // Appends the listener unless it is registered already.
    void AddListener(UniversesDefinitionNotifyC* listener);
    // Removes its first occurrence; nothing when it is not registered.
    void RemoveListener(UniversesDefinitionNotifyC* listener);
    // When the changed flag is set: clears it and tells each listener, in
    // the order they were added. A change made while the listeners are told
    // waits for the next dispatch.
    void DispatchChanges();

    bool IsChanged() const { return m_changed; }
    void MarkChanged() { m_changed = true; }

private:
    std::deque<UniverseDefC> m_universes;
    bool m_changed = true;
    std::vector<UniversesDefinitionNotifyC*> m_listeners;
};
