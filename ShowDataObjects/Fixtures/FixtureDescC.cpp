/*
 * Holds and copies the data of one fixture type and derives from its modes what is not entered by
 * hand: the colour-mixing kind, the virtual colour parameters, the dependency links and, after
 * loading, the lamp commands. DetermineColorMixing matches the parameter types in use against a
 * table and calls EnsureVirtualParameter to bring the modes in line. MakeDependencyLinks reads the
 * finished modes, so it belongs after that step. Serialize handles storing and loading with the
 * same sequence of calls, which makes that sequence the format.
 */
#include "ShowDataObjects/Fixtures/FixtureDescC.h"

#include <initializer_list>

#include "ShowDataObjects/Core/ArchiveRecordList.h"
#include "ShowDataObjects/Fixtures/LampCommandNames.h"

namespace {

// A mixing kind and the parameter types that must all be in use for it. Rows are tried from the
// top, so a row has to stand before any row whose types are a subset of its own: types 12, 13, 14,
// 48 and 51 must give kind 10 before the rows for 4, 5 and 3 are reached.
struct MixingRow {
    std::int32_t kind;
    std::initializer_list<std::uint32_t> types;
};

// The first row whose types the fixture all uses gives the kind.
const MixingRow MIXING_ROWS[] = {
    {2, {9, 10, 11}},
    {1, {12, 13, 14, 384, 385, 386, 387}},
    {7, {12, 13, 14, 49, 48, 9, 50}},
    {10, {12, 13, 14, 48, 51}},
    {4, {12, 13, 14, 48}},
    {5, {12, 13, 14, 51}},
    {3, {12, 13, 14}},
    {6, {15, 383}},
    {8, {15}},
    {9, {199}},
};

constexpr std::uint32_t INTENSITY = 1;
constexpr std::uint32_t HUE = 7;
constexpr std::uint32_t SATURATION = 8;
constexpr std::uint32_t COLOR_VALUE = 16;
constexpr std::uint32_t NO_LINK_TYPE = 207;

// Builds a parameter with a single function, slot group and slot. Type 7 runs from 0 to 360
// degrees, the others from 0 to 100 percent; the output ends at 100 for type 1 and at 255
// otherwise, and only type 16 has its home value at 255. No offsets are given to the parameter,
// and EnsureVirtualParameter later recognises it by that.
FixtureParameterC MakeVirtualParameter(std::uint32_t type)
{
    FixtureSlotC slot;
    slot.SetName(type == HUE ? "Degrees" : "Percent");
    slot.m_outputFrom = 0;
    slot.m_outputTo = type == INTENSITY ? 100 : 255;
    slot.m_userMinimum = 0;
    slot.m_userMaximum = type == HUE ? 360 : 100;
    slot.m_offsetCount = 1;
    slot.m_furtherNumber = 0;
    SlotGroupC group;
    group.AppendSlot(slot);

    FixtureFunctionC function;
    function.m_parameterType = type;
    function.m_homeValue = type == COLOR_VALUE ? 255 : 0;
    function.m_colorFlag = true;
    function.m_firstNumber = 0;
    function.m_slotGroups.push_back(group);

    FixtureParameterC parameter;
    parameter.m_functions.AddFunction(function);
    parameter.m_masterType = 0;
    return parameter;
}

} // namespace

FixtureDescC::FixtureDescC() : GenericDescC(FIXTURE_TYPE) {}

FixtureDescC::FixtureDescC(std::int32_t subKind) : GenericDescC(FIXTURE_TYPE), m_subKind(subKind) {}

FixtureDescC::FixtureDescC(const FixtureDescC& other)
    : GenericDescC(other),
      m_subKind(other.m_subKind),
      m_colorMixing(other.m_colorMixing),
      m_manufacturer(other.m_manufacturer),
      m_model(other.m_model),
      m_thirdText(other.m_thirdText),
      m_modes(other.m_modes),
      m_parameterLines(other.m_parameterLines),
      m_remoteDimmer(other.m_remoteDimmer),
      m_lampCommands(other.m_lampCommands)
{
    // The table is held by a unique pointer, so it needs this explicit copy.
    SetColorTable(other.m_colorTable.get());
}

FixtureDescC::~FixtureDescC() = default;

void FixtureDescC::SetModes(const std::vector<FixtureModeC>& modes)
{
    if (&modes != &m_modes)
        m_modes = modes;
}

void FixtureDescC::SetModes(std::vector<FixtureModeC>&& modes)
{
    // Guards against moving the member list onto itself, which could lose the modes.
    if (&modes != &m_modes)
        m_modes = std::move(modes);
}

void FixtureDescC::SetColorTable(const ColorTableMatchDataC* table)
{
    if (table == m_colorTable.get())
        return;
    m_colorTable = table != nullptr ? std::make_unique<ColorTableMatchDataC>(*table) : nullptr;
}

void FixtureDescC::SetParameterLine(std::uint32_t type, std::uint32_t first, std::uint32_t second,
                                    const CUUID& reference)
{
    for (ParameterLineC& line : m_parameterLines) {
        if (line.m_parameterType == type) {
            line.m_firstNumber = first;
            line.m_secondNumber = second;
            line.m_uuidReference = reference;
            return;
        }
    }
    ParameterLineC line;
    line.m_parameterType = type;
    line.m_firstNumber = first;
    line.m_secondNumber = second;
    line.m_uuidReference = reference;
    m_parameterLines.push_back(line);
}

const CUUID* FixtureDescC::FindParameterLine(std::uint32_t type, std::uint32_t* first, std::uint32_t* second) const
{
    for (const ParameterLineC& line : m_parameterLines) {
        if (line.m_parameterType != type)
            continue;
        if (first != nullptr)
            *first = line.m_firstNumber;
        if (second != nullptr)
            *second = line.m_secondNumber;
        // This points into the line list, so appending a line can leave it dangling.
        return &line.m_uuidReference;
    }
    return nullptr;
}

bool FixtureDescC::UsesParameterType(std::uint32_t type) const
{
    for (const FixtureModeC& mode : m_modes) {
        for (const FixtureParameterC& parameter : mode.m_parameters) {
            if (parameter.FindEntry(type))
                return true;
        }
    }
    return false;
}

void FixtureDescC::AssignFrom(const FixtureDescC& other)
{
    if (this == &other)
        return;
    m_type = other.m_type;
    m_key = other.m_key;
    m_manufacturer = other.m_manufacturer;
    m_model = other.m_model;
    m_thirdText = other.m_thirdText;
    SetModes(other.m_modes);
    m_lampCommands = other.m_lampCommands;
    SetColorTable(other.m_colorTable.get());
    m_remoteDimmer = other.m_remoteDimmer;
    m_colorMixing = other.m_colorMixing;
    m_parameterLines = other.m_parameterLines;
    if (!m_library)
        m_library = other.m_library;
}

bool FixtureDescC::AssignUser(const FixtureDescC& other)
{
    if (m_library)
        return false;
    AssignFrom(other);
    // AssignFrom takes over a true library flag from its source. The flag decides which map the
    // description list uses, so a user description has to get it back as false.
    m_library = false;
    return true;
}

void FixtureDescC::DetermineColorMixing()
{
    m_colorMixing = 0;
    // Virtual parameters from an earlier run go first, so that a fixture whose mixing has changed
    // does not keep old ones. Real parameters of these types stay, because only those without
    // offsets are removed.
    for (const std::uint32_t type : {HUE, SATURATION, COLOR_VALUE, INTENSITY})
        EnsureVirtualParameter(type, false);

    for (const MixingRow& row : MIXING_ROWS) {
        bool all = true;
        for (const std::uint32_t type : row.types)
            all = all && UsesParameterType(type);
        if (!all)
            continue;
        m_colorMixing = row.kind;
        for (const std::uint32_t type : {HUE, SATURATION, COLOR_VALUE})
            EnsureVirtualParameter(type, true);
        switch (row.kind) {
        // These kinds also get a virtual intensity, unless some mode already has a function of
        // type 1.
        case 1: case 3: case 4: case 5: case 7: case 10:
            EnsureVirtualParameter(INTENSITY, true);
            break;
        default:
            break;
        }
        return;
    }
}

// Searches all modes for a function of the type. When adding, any match, real or virtual, means
// there is nothing to do, and a new parameter goes into the first mode only. When removing, the
// first match without offsets is taken out and the search ends, so one call removes at most one.
bool FixtureDescC::EnsureVirtualParameter(std::uint32_t type, bool add)
{
    for (FixtureModeC& mode : m_modes) {
        for (std::size_t p = 0; p < mode.m_parameters.size(); ++p) {
            FixtureParameterC& parameter = mode.m_parameters[p];
            const std::vector<FixtureFunctionC>& functions = parameter.m_functions.Functions();
            for (std::size_t f = 0; f < functions.size(); ++f) {
                if (functions[f].m_parameterType != type)
                    continue;
                if (add)
                    return false;
                if (!parameter.Offsets().empty())
                    continue; // a real parameter: look further
                // A parameter with further functions loses just this one. Either branch changes
                // the containers being walked, so the method must return straight afterwards.
                if (functions.size() > 1)
                    parameter.m_functions.RemoveFunction(f);
                else
                    mode.m_parameters.erase(mode.m_parameters.begin() + static_cast<std::ptrdiff_t>(p));
                return true;
            }
        }
    }
    if (!add)
        return false;
    if (type != INTENSITY && type != HUE && type != SATURATION && type != COLOR_VALUE)
        return false;
    if (m_modes.empty())
        return false;
    m_modes.front().m_parameters.push_back(MakeVirtualParameter(type));
    return true;
}

void FixtureDescC::MakeDependencyLinks()
{
    for (FixtureModeC& mode : m_modes) {
        for (FixtureParameterC& parameter : mode.m_parameters) {
            for (std::size_t f = 0; f < parameter.m_functions.Count(); ++f) {
                FixtureFunctionC& function = parameter.m_functions.At(f);
                for (const SlotGroupC& group : function.m_slotGroups) {
                    // A function depends on every type its slot groups test: a condition on type 1
                    // puts 1 into its depends-on list.
                    for (const SlotConditionC& condition : group.m_conditions)
                        function.AddDependsOn(static_cast<std::int32_t>(condition.m_parameterType));
                }
            }
            const std::uint32_t master = parameter.m_masterType;
            if (master == 0)
                continue;
            FixtureFunctionC* masterFunction = nullptr;
            for (FixtureParameterC& other : mode.m_parameters) {
                // The first function of the master type within the same mode wins; other modes are
                // not searched.
                for (std::size_t f = 0; f < other.m_functions.Count() && masterFunction == nullptr; ++f) {
                    if (other.m_functions.At(f).m_parameterType == master)
                        masterFunction = &other.m_functions.At(f);
                }
                if (masterFunction != nullptr)
                    break;
            }
            if (masterFunction == nullptr || masterFunction->m_parameterType == NO_LINK_TYPE)
                continue;
            for (std::size_t f = 0; f < parameter.m_functions.Count(); ++f) {
                FixtureFunctionC& function = parameter.m_functions.At(f);
                function.AddDependsOn(static_cast<std::int32_t>(master));
                // The link is made from both ends, so that each function can be followed to the
                // other.
                masterFunction->AddDependent(static_cast<std::int32_t>(function.m_parameterType));
            }
        }
    }
}

bool FixtureDescC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FixtureDescC");
    if (!scope.Began())
        return false;
    SerializeKey(archive);
    // The sub-kind belongs to the class; a loaded one is read and passed over.
    std::int32_t subKind = m_subKind;
    archive.SerializeInt(subKind).SerializeInt(m_colorMixing);
    SerializeText(archive, m_manufacturer);
    SerializeText(archive, m_model);
    SerializeText(archive, m_thirdText);
    archive.SerializeBool(m_remoteDimmer);
    SerializeRecordList(archive, m_modes, "FixtureDescC modes", ARCHIVE_NUMBER_BYTES);
    SerializeRecordList(archive, m_parameterLines, "FixtureDescC parameter lines", ARCHIVE_NUMBER_BYTES);
    // The lamp commands are not in the archive, so they are worked out from the modes just loaded.
    if (!archive.IsStoring())
        m_lampCommands = LampCommandNames(m_modes);
    return true;
}
