#pragma once
// A small fixture library for the import's matching and level tests, built
// in code into a show's library: the generic dimmer, the colour scroller
// the dialects patch, a spot with 16-bit pan and tilt and a colour wheel
// whose rows depend on a control channel, and two "Varanel" washes, one
// with its lamp on a remote dimmer. The parameter types carry their
// categories.

#include "Acn/Ids/CUUID.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"

#include <utility>
#include <vector>

namespace UsittFakeLibrary {

constexpr const char* DIMMER = "1631553D-CE8B-416F-B9C8-D8269CBA7F43";
constexpr const char* SCROLLER = "6D09CD04-E949-47AF-A598-7F86D70C875A"; // as in the shipped library
constexpr const char* SPOT = "A0000000-0000-4000-8000-000000000001";
constexpr const char* WASH_REMOTE = "A0000000-0000-4000-8000-000000000002";
constexpr const char* WASH = "A0000000-0000-4000-8000-000000000003";
constexpr const char* STROBE = "A0000000-0000-4000-8000-000000000004";

enum Type : int { INTENSITY = 1, PAN = 2, TILT = 3, CYAN = 9, SCROLL = 15, WHEEL = 199, CONTROL = 206 };

// One slot group: optional condition (type, low, high), then rows of
// output from, output to, user minimum, user maximum.
struct GroupSpec {
    int conditionType = 0;
    int low = 0;
    int high = 0;
    std::vector<std::vector<int>> rows;
};
struct ParameterSpec {
    std::vector<int> types;
    std::vector<int> offsets;
    std::vector<GroupSpec> groups; // for every type of the parameter
};

inline GroupSpec Rows(std::vector<std::vector<int>> rows) { return GroupSpec{0, 0, 0, std::move(rows)}; }

inline void AddFixture(FixtureDescListC& library, const char* key, const char* maker, const char* model,
                       bool remoteDimmer, const std::vector<ParameterSpec>& parameters)
{
    FixtureDescC description;
    const CUUID identity = CUUID::CUUIDFromText(key);
    description.SetKey(&identity);
    description.SetManufacturer(maker);
    description.SetModel(model);
    description.SetRemoteDimmer(remoteDimmer);
    description.SetLibrary(true);
    FixtureModeC mode;
    for (const ParameterSpec& spec : parameters) {
        FixtureParameterC parameter;
        for (const int type : spec.types) {
            FixtureFunctionC function;
            function.m_parameterType = static_cast<std::uint32_t>(type);
            for (const GroupSpec& groupSpec : spec.groups) {
                SlotGroupC group;
                if (groupSpec.conditionType != 0) {
                    SlotConditionC condition;
                    condition.m_parameterType = static_cast<std::uint32_t>(groupSpec.conditionType);
                    condition.m_ranges = {{groupSpec.low, groupSpec.high}};
                    group.m_conditions.push_back(condition);
                }
                for (const auto& row : groupSpec.rows) {
                    FixtureSlotC slot;
                    slot.m_outputFrom = static_cast<std::uint32_t>(row[0]);
                    slot.m_outputTo = static_cast<std::uint32_t>(row[1]);
                    slot.m_userMinimum = row[2];
                    slot.m_userMaximum = row[3];
                    group.AppendSlot(slot);
                }
                function.m_slotGroups.push_back(group);
            }
            parameter.m_functions.AddFunction(function);
        }
        for (const int offset : spec.offsets)
            parameter.AddOffset(offset);
        mode.m_parameters.push_back(parameter);
    }
    description.SetModes({mode});
    library.AddDesc(description);
}

inline void Fill(FixtureDescListC& library, ParameterTypeTableC& types)
{
    const struct {
        int id;
        const char* name;
        int category;
    } typeRecords[] = {{INTENSITY, "Intensity", 1}, {PAN, "Pan", 2},      {TILT, "Tilt", 2},
                       {CYAN, "Cyan", 3},           {SCROLL, "Scroller", 3}, {WHEEL, "ColorWheel", 3},
                       {CONTROL, "Control", 7}};
    for (const auto& t : typeRecords)
        types.Add(ParameterTypeC(t.id, t.name, t.name, t.category, 0, nullptr));

    const GroupSpec percent = Rows({{0, 255, 0, 100}});
    AddFixture(library, DIMMER, "Luminaire", "Incandescent", false, {{{INTENSITY}, {0}, {percent}}});
    AddFixture(library, SCROLLER, "Generic", "Scroller", false,
               {{{INTENSITY}, {0}, {percent}}, {{SCROLL}, {1}, {Rows({{0, 255, 0, 360}})}}});
    AddFixture(library, SPOT, "Maker", "Spot 250", false,
               {{{PAN}, {0, 1}, {Rows({{0, 65535, -270, 270}})}},
                {{TILT}, {2, 3}, {Rows({{0, 65535, -135, 135}})}},
                {{INTENSITY}, {4}, {percent}},
                // The wheel's rows while the control channel is below 128,
                // others above; one more set under a type the spot lacks.
                {{WHEEL},
                 {5},
                 {{CONTROL, 0, 127, {{0, 255, 0, 10}}},
                  {CONTROL, 128, 255, {{0, 255, 100, 110}}},
                  {CYAN, 0, 255, {{0, 255, 500, 510}}}}},
                {{CONTROL}, {6}, {Rows({{0, 255, 0, 255}})}}});
    // The remote-dimmer wash lists its slots one on, as the maker does.
    AddFixture(library, WASH_REMOTE, "Varanel", "Wash", true,
               {{{PAN}, {1}, {}}, {{TILT}, {2}, {}}, {{CYAN}, {3}, {}}});
    AddFixture(library, WASH, "Varanel", "Wash", false, {{{PAN}, {1}, {}}, {{TILT}, {2}, {}}, {{CYAN}, {3}, {}}});
    // Two slots, as many as the scroller: kept after it by key.
    AddFixture(library, STROBE, "Maker", "Strobe", false, {{{INTENSITY}, {0}, {percent}}, {{CONTROL}, {1}, {}}});
}

} // namespace UsittFakeLibrary
