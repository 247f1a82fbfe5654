#pragma once
// One function of a fixture parameter: a parameter type carried by the
// parameter, with its home value, its slot groups and the dependency lists
// that tie it to other functions of the same mode.
//
// The head, next and mixer links are run-time pointers into the function
// list that holds the function; FunctionListC sets them whenever functions
// are added. A copy starts with no links.

#include <cstdint>
#include <vector>

#include "ShowDataObjects/Fixtures/MixerRowC.h"
#include "ShowDataObjects/Fixtures/SlotGroupC.h"

class FixtureFunctionC {
public:
    FixtureFunctionC() = default;
    FixtureFunctionC(const FixtureFunctionC& other);
    FixtureFunctionC& operator=(const FixtureFunctionC& other);
    // Moving takes the fields and lists as copying does; the links stay
    // unset (the function list that holds the function relinks it).
    FixtureFunctionC(FixtureFunctionC&& other) noexcept;
    FixtureFunctionC& operator=(FixtureFunctionC&& other) noexcept;
    virtual ~FixtureFunctionC();

    // Each adds a value unless it is 0 or already present.
    void AddDependent(std::int32_t type);
    void AddDependsOn(std::int32_t type);

    const FixtureFunctionC* GetHeadLink() const { return m_headLink; }
    const FixtureFunctionC* GetNextLink() const { return m_nextLink; }
    const std::vector<MixerRowC>* GetMixerLink() const { return m_mixerLink; }
    void SetLinks(const FixtureFunctionC* head, const FixtureFunctionC* next, const std::vector<MixerRowC>* mixer)
    {
        m_headLink = head;
        m_nextLink = next;
        m_mixerLink = mixer;
    }

    // Unsigned first number, type and home value, bool colour flag, slot
    // groups list, dependents and depends-on lists (each an object holding,
    // from archive version 4, an int count and the values as unsigned).
    bool Serialize(TambFile& archive);

    std::uint32_t m_firstNumber = 0;
    std::uint32_t m_parameterType = 0;
    std::uint32_t m_homeValue = 0;
    bool m_colorFlag = false;
    std::vector<SlotGroupC> m_slotGroups;
    std::vector<std::int32_t> m_dependents;
    std::vector<std::int32_t> m_dependsOn;

private:
    const FixtureFunctionC* m_headLink = nullptr;
    const FixtureFunctionC* m_nextLink = nullptr;
    const std::vector<MixerRowC>* m_mixerLink = nullptr;
};
