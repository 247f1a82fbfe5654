#pragma once
// One console universe of the universes definition and the devices that
// output it, in the order they were added. While the universe is inside the
// definition its owner is the definition, and a change of its number or of
// any of its outputs marks the definition changed. A copy starts without an
// owner (its outputs belong to the copy). Reached only under the universes
// lock ("ShowData Univ").

#include <cstddef>
#include <cstdint>
#include <deque>

#include "ShowDataObjects/Patch/UniverseOutputC.h"

class UniversesDefinitionC;

class UniverseDefC {
public:
    // Number -1, no outputs.
    UniverseDefC() = default;
    explicit UniverseDefC(std::int32_t number) : m_number(number) {}
    UniverseDefC(const UniverseDefC& other);
    UniverseDefC& operator=(const UniverseDefC&) = delete;

    std::int32_t GetNumber() const { return m_number; }
    // Stores and marks the definition changed only when the value differs.
    void SetNumber(std::int32_t number);

    std::size_t OutputCount() const { return m_outputs.size(); }
    // The output at index, or null.
    UniverseOutputC* GetOutput(std::size_t index);
    const UniverseOutputC* GetOutput(std::size_t index) const;
    // The first output equal to the given one (all eight values), or null.
    UniverseOutputC* FindOutput(const UniverseOutputC& output);
    // Appends a copy of the output (owned by this universe) and marks the
    // definition changed; answers the copy, which stays where it is while
    // outputs are appended.
    UniverseOutputC& AddOutput(const UniverseOutputC& output);
    // Removes the first output equal to the given one (all eight values)
    // and marks the definition changed; false when there is none.
    bool RemoveOutput(const UniverseOutputC& output);

    UniversesDefinitionC* GetOwner() const { return m_owner; }
    // Used by the definition when it takes the universe in.
    void SetOwner(UniversesDefinitionC* owner) { m_owner = owner; }
    // Marks the owning definition changed (nothing without an owner).
    void MarkDefinitionChanged();

private:
    std::deque<UniverseOutputC> m_outputs;
    std::int32_t m_number = -1;
    UniversesDefinitionC* m_owner = nullptr;
};
