/*
 * Builds a show in memory for tests, from small value objects up to stored entries: slots go into
 * groups, groups into functions, functions into parameters, parameters into modes. AddFixture puts
 * the modes into the root's library under a key text, and Patch points a channel at a type by that
 * same text. The value builders return by value and touch no root; the Add functions and Patch
 * change the root they are given and, where they return something, look up the stored object
 * rather than hand out their local one.
 */
#pragma once
// A show data root the tests can make (the document's part faked), and
// builders for fixture types, wheels and patch entries in its library.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Acn/Ids/CUUID.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "ShowDataObjects/IShowFileC.h"
#include "ShowDataObjects/IShowInformationC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/ShowData.h"

namespace ShowDataTest {

class FakeShowFile : public IShowFileC {
public:
    void ClearStorage(bool flag) override { clears.push_back(flag); }
    std::vector<bool> clears;
};

class FakeShowInformation : public IShowInformationC {
public:
    void Serialize(TambFile&) override {}
    void Clear() override { ++clears; }
    void AddListener(ListenerC*) override {}
    void RemoveListener(ListenerC*) override {}
    int clears = 0;
};

// The root as the show document would make it.
class TestShowData : public ShowData {
public:
    // Bases are built before members: ShowData's constructor receives the addresses of fakes that
    // are not constructed yet, and its destructor runs after they are gone. Neither may call
    // through these pointers.
    TestShowData() : ShowData(&showFile, &information, &clock) {}
    void Shutdown() override {}

    FakeShowFile showFile;
    FakeShowInformation information;
    Platform::FakeClockC clock{1000};
};

// The builders take key texts and convert them here each time, so a patch entry refers to a
// fixture type when both were given the same text.
inline CUUID Key(const char* text)
{
    return CUUID::CUUIDFromText(text);
}

inline FixtureSlotC Slot(const char* name, std::uint32_t from, std::uint32_t to, std::int32_t userMin,
                         std::int32_t userMax, std::uint32_t offsets = 1)
{
    FixtureSlotC slot;
    slot.SetName(name);
    slot.m_outputFrom = from;
    slot.m_outputTo = to;
    slot.m_userMinimum = userMin;
    slot.m_userMaximum = userMax;
    slot.m_offsetCount = offsets;
    return slot;
}

inline SlotGroupC Group(std::initializer_list<FixtureSlotC> slots)
{
    SlotGroupC group;
    for (const FixtureSlotC& slot : slots)
        group.AppendSlot(slot);
    return group;
}

// A group that applies while the value of type lies in low..high.
inline SlotGroupC ConditionalGroup(std::uint32_t type, std::int32_t low, std::int32_t high,
                                   std::initializer_list<FixtureSlotC> slots)
{
    // ConditionalGroup(5, 0, 10, slots) yields the plain group plus one condition on type 5 with
    // the single range 0..10.
    SlotGroupC group = Group(slots);
    SlotConditionC condition;
    condition.m_parameterType = type;
    condition.m_ranges.emplace_back(low, high);
    group.m_conditions.push_back(condition);
    return group;
}

inline FixtureFunctionC Function(std::uint32_t type, std::uint32_t home, std::vector<SlotGroupC> groups = {})
{
    FixtureFunctionC function;
    function.m_parameterType = type;
    function.m_homeValue = home;
    function.m_slotGroups = std::move(groups);
    return function;
}

// A parameter of one function at the offset (-1: no offset).
inline FixtureParameterC Parameter(const FixtureFunctionC& function, std::int32_t offset = -1,
                                   std::uint32_t masterType = 0)
{
    FixtureParameterC parameter;
    parameter.m_functions.AddFunction(function);
    // Zero is a real offset, so only negative values mean none: 0 adds offset 0, while -1 adds
    // nothing.
    if (offset >= 0)
        parameter.AddOffset(offset);
    parameter.m_masterType = masterType;
    return parameter;
}

inline FixtureModeC Mode(std::initializer_list<FixtureParameterC> parameters)
{
    FixtureModeC mode;
    for (const FixtureParameterC& parameter : parameters)
        mode.m_parameters.push_back(parameter);
    return mode;
}

// Adds a library fixture type of the key with the modes; the stored copy.
inline FixtureDescC* AddFixture(ShowData& root, const char* key, std::vector<FixtureModeC> modes,
                                bool remoteDimmer = false)
{
    FixtureDescC description;
    description.SetLibrary(true);
    const CUUID id = Key(key);
    description.SetKey(&id);
    description.SetModes(modes);
    description.SetRemoteDimmer(remoteDimmer);
    root.GetFixtureLibrary()->AddDesc(description);
    // Looked up by key because description dies on return. The cast is unchecked, so the key must
    // not belong to another kind of description, such as a filter or wheel.
    return static_cast<FixtureDescC*>(root.GetFixtureLibrary()->FindByUuid(&id));
}

inline GenericDescC* AddFilter(ShowData& root, const char* key, const char* name)
{
    ColorFilterDescC filter;
    filter.SetLibrary(true);
    const CUUID id = Key(key);
    filter.SetKey(&id);
    filter.SetName(name);
    root.GetFixtureLibrary()->AddDesc(filter);
    return root.GetFixtureLibrary()->FindByUuid(&id);
}

// Takes pointers such as AddFilter returns, so the filters are added first; members are appended
// in the order of the vector.
inline void AddWheel(ShowData& root, const char* key, const std::vector<GenericDescC*>& members)
{
    WheelDescC wheel;
    wheel.SetLibrary(true);
    const CUUID id = Key(key);
    wheel.SetKey(&id);
    wheel.SetName("Wheel");
    for (GenericDescC* member : members)
        wheel.AppendMember(member);
    root.GetFixtureLibrary()->AddDesc(wheel);
}

// Patches the channel to the fixture type at start..end; the stored entry.
inline PatchDefC* Patch(ShowData& root, std::uint32_t channel, const char* fixtureKey, std::uint32_t start = 0,
                        std::uint32_t end = 0)
{
    PatchDefC entry;
    entry.SetChannel(channel);
    // A null key skips this step and leaves the type as PatchDefC's constructor set it.
    if (fixtureKey != nullptr)
        entry.SetFixtureType(Key(fixtureKey));
    entry.SetAddress(start);
    entry.SetEndAddress(end);
    if (!root.GetPatch()->AddEntry(entry))
        return nullptr;
    // A channel can have several entries; the walk keeps the last of the range, so with three
    // entries it returns the third. An empty range gives null.
    auto range = root.GetPatch()->EntriesOfChannel(channel);
    PatchDefC* last = nullptr;
    for (auto it = range.first; it != range.second; ++it)
        last = it->second;
    return last;
}

} // namespace ShowDataTest
