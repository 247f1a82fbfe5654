/*
 * Finds which colour parameters of a channel belong together and carries a change in one over to
 * the others. FindSystem looks for a system under the parameter type, first among those already
 * stored in m_systems and then by building one from the fixture description, and reports the types
 * involved. Apply then takes one of three paths: levelling up linked types, running a numeric
 * converter, or letting dependent parameters follow a driver slot by slot. All three paths fetch
 * absent parameters through GetOrCreateParameter, which fills them from the base levels or the
 * home value. The built-in systems are entered by Initialise, which needs m_root and which
 * FindSystem calls itself.
 */
#include "ShowDataObjects/Patch/ColorModelC.h"

#include <array>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ShowDataObjects/Patch/BuiltInColorSystems.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Patch/ColorConverters.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

// Dependent types matched to their driver through the names of their slots.
bool IsNameMatchedType(int type)
{
    switch (type) {
    case 200:
    case 201:
    case 202:
    case 219:
    case 229:
    case 230:
    case 251:
        return true;
    default:
        return false;
    }
}

// A slot farther than this from a value is never its nearest.
constexpr double NEAREST_SLOT_LIMIT = 10000.0;

// Adds a type once. The first entry wins, so a later call with another kind does not change how a
// type already listed is treated; BuildFromDescription relies on this order.
void AddPair(std::vector<ColorTypePairC>& pairs, int type, int kind)
{
    for (const ColorTypePairC& pair : pairs)
        if (pair.m_type == type)
            return;
    pairs.push_back(ColorTypePairC{type, kind});
}

// Two entries without level data count as the same source, and one with and one without do not.
// Otherwise both the kind of reference and the source itself must agree.
bool SameSource(const ParamLevelC& a, const ParamLevelC& b)
{
    const LevelDataC* x = a.GetLevelData();
    const LevelDataC* y = b.GetLevelData();
    if (x == nullptr || y == nullptr)
        return x == y;
    return x->GetRefKind() == y->GetRefKind() && x->GetSource() == y->GetSource();
}

// A slot may store its range upside down, for instance 255 to 128; callers get 128 and 255, so
// their comparisons and std::clamp can count on low not exceeding high.
void UserRange(const FixtureSlotC& slot, double& low, double& high)
{
    low = slot.m_userMinimum;
    high = slot.m_userMaximum;
    if (low > high)
        std::swap(low, high);
}

// The slot whose user range holds the value; else the one with the nearest
// end not farther than the limit; else -1.
int SlotFor(const std::vector<FixtureSlotC>& slots, double value)
{
    int nearest = -1;
    double nearestDistance = NEAREST_SLOT_LIMIT;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        double low = 0.0, high = 0.0;
        UserRange(slots[i], low, high);
        if (low <= value && value <= high)
            return static_cast<int>(i);
        const double distance = std::min(std::fabs(value - low), std::fabs(value - high));
        // The first candidate may lie exactly at the limit, while a later one must be strictly
        // nearer, so a tie keeps the earlier slot. With slots 0 to 10 and 20 to 30, the value 15
        // is 5 away from both and gives slot 0.
        if (distance <= nearestDistance && (nearest < 0 || distance < nearestDistance)) {
            nearest = static_cast<int>(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The part of a slot name that names its colour: up to the first blank that
// is followed by something other than a digit ("Red 2 rotating" gives
// "Red 2"), lower case.
std::string SlotNameKey(const char* name)
{
    std::string key;
    if (name == nullptr)
        return key;
    for (const char* p = name; *p != '\0'; ++p) {
        // At a trailing blank p[1] is the terminating zero, which is not a digit, so the blank is
        // dropped and "Red " gives the same key as "Red". The cast to unsigned char is needed
        // because isdigit is undefined for negative values.
        if (*p == ' ' && !std::isdigit(static_cast<unsigned char>(p[1])))
            break;
        key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    }
    return key;
}

// The level a colour conversion reads and writes: the level of the entry's
// level data (for a fading value that is its target).
double LevelOf(const ParamLevelC& entry)
{
    return entry.GetStoredLevel();
}

} // namespace

ColorModelC::ColorModelC()
    : m_initialised(false)
    , m_root(nullptr)
{
    // The converters exist from construction on, independent of Initialise and of the root, so
    // GetConverter works before any system has been entered.
    for (int slot = 0; slot < ColorSystemC::CONVERTER_COUNT; ++slot)
        m_converters[slot] = MakeColorConverter(slot);
}

ColorModelC::~ColorModelC() = default;

// Without a root this returns true but leaves m_initialised unset, so a later call can still enter
// the systems once the root is there. After one full run further calls do nothing, which keeps the
// built-in systems from being entered twice.
bool ColorModelC::Initialise()
{
    if (m_initialised || m_root == nullptr)
        return true;
    // The parameter types are asked for so that the root refreshes them; the
    // built-in systems name their types by number.
    (void)m_root->GetParameterTypeTable();
    const BuiltInColorSystemC* table = BuiltInColorSystems();
    for (std::size_t i = 0; i < BuiltInColorSystemCount(); ++i) {
        const BuiltInColorSystemC& record = table[i];
        ColorSystemC system;
        system.m_builtIn = true;
        system.m_converter = record.m_converter;
        system.m_mixingKind = record.m_mixingKind;
        for (int k = 0; k < record.m_inputCount; ++k)
            system.m_inputs.push_back(ColorTypePairC{record.m_inputs[k], ColorSystemC::KIND_BUILT_IN});
        for (int k = 0; k < record.m_outputCount; ++k)
            system.m_outputs.push_back(ColorTypePairC{record.m_outputs[k], ColorSystemC::KIND_BUILT_IN});
        Enter(system);
    }
    // This object carries no types of its own. Its address is the mark by which Apply recognises a
    // result of CollectLinked, so it has to stay the same object while callers hold that result.
    m_defaultSystem = std::make_unique<ColorSystemC>();
    m_initialised = true;
    return true;
}

// A system with three inputs is stored three times, so a lookup by any one of them finds it. A
// system without inputs is not stored at all.
void ColorModelC::Enter(const ColorSystemC& system)
{
    // One copy under each input type; a built-in copy is keyed by the type
    // it is entered under, a built one keeps the type it was built for.
    for (const ColorTypePairC& input : system.m_inputs) {
        ColorSystemC copy = system;
        if (system.m_builtIn)
            copy.m_keyType = input.m_type;
        m_systems.emplace(input.m_type, copy);
    }
}

const ColorConverterC* ColorModelC::GetConverter(int slot) const
{
    if (slot < 0 || slot >= ColorSystemC::CONVERTER_COUNT)
        return nullptr;
    return m_converters[slot].get();
}

bool ColorModelC::ChannelHasType(int channel, int type) const
{
    return m_root != nullptr && FindChannelFunction(m_root, channel, type, nullptr, nullptr) != nullptr;
}

// Returns the function and, through the two pointers, the mode and the fixture description of the
// patch entry it came from. Both pointers are null when there is no entry, and the description is
// also null when the library lacks the type, so callers must test them separately from the result.
const FixtureFunctionC* ColorModelC::ChannelParameter(int channel, int type, const FixtureModeC** mode,
                                                      const FixtureDescC** description) const
{
    *mode = nullptr;
    *description = nullptr;
    PatchDefC* entry = nullptr;
    const FixtureFunctionC* function = FindChannelFunction(m_root, channel, type, nullptr, &entry);
    if (function == nullptr || entry == nullptr)
        return function;
    *mode = entry->GetFixtureMode();
    if (FixtureDescListC* library = m_root->GetFixtureLibrary()) {
        GenericDescC* found = library->FindByUuid(&entry->GetFixtureType());
        // The library returns a generic description, so its type is checked before the cast to
        // FixtureDescC.
        if (found != nullptr && found->getType() == GenericDescC::FIXTURE_TYPE)
            *description = static_cast<const FixtureDescC*>(found);
    }
    return function;
}

// The types found are added to the set without clearing it, so one set can gather the results of
// several calls. Channel 0 stands for all patched channels. The result points into m_systems, or
// to m_defaultSystem for channel 0, and stays owned by the model.
const ColorSystemC* ColorModelC::FindSystem(int channel, int type, ParameterTypeSet& types, bool allowBuiltIn)
{
    Initialise();
    if (channel == 0)
        return CollectLinked(type, types, allowBuiltIn);
    if (m_root == nullptr)
        return nullptr;
    const FixtureModeC* mode = nullptr;
    const FixtureDescC* description = nullptr;
    const FixtureFunctionC* function = ChannelParameter(channel, type, &mode, &description);
    if (function == nullptr)
        return nullptr;

    // A stored record is tried first, and building happens only when none fits. The second
    // TakeRecord is needed because a newly built system may name types this channel does not have,
    // and then it must not be used.
    const ColorSystemC* system = TakeRecord(channel, type, description, allowBuiltIn);
    if (system == nullptr && description != nullptr
        && BuildFromDescription(channel, type, *function, mode, *description))
        system = TakeRecord(channel, type, description, allowBuiltIn);
    if (system == nullptr)
        return nullptr;
    for (const ColorTypePairC& pair : system->m_inputs)
        types.insert(pair.m_type);
    for (const ColorTypePairC& pair : system->m_outputs)
        types.insert(pair.m_type);
    return system;
}

const ColorSystemC* ColorModelC::TakeRecord(int channel, int type, const FixtureDescC* description,
                                            bool allowBuiltIn)
{
    // Without a description the mixing kind is 0, so a record that asks for a particular kind is
    // passed over and only those with kind 0, which accept any fixture, remain.
    const int mixingKind = description != nullptr ? description->GetColorMixing() : 0;
    auto range = m_systems.equal_range(type);
    for (auto it = range.first; it != range.second; ++it) {
        const ColorSystemC& system = it->second;
        // Built-in records apply to any fixture when the caller allows them. Built ones hold only
        // for the fixture type whose description they came from, so without a description they are
        // skipped.
        if (system.m_builtIn) {
            if (!allowBuiltIn)
                continue;
        } else if (description == nullptr || system.m_fixtureType != description->GetKey()) {
            continue;
        }
        if (system.m_mixingKind != 0 && system.m_mixingKind != mixingKind)
            continue;
        // The channel must have every input and output type of the record. A system from red,
        // green and blue is therefore refused on a channel lacking blue, and the search goes on
        // with the next record.
        bool complete = true;
        for (const ColorTypePairC& pair : system.m_inputs)
            complete = complete && ChannelHasType(channel, pair.m_type);
        for (const ColorTypePairC& pair : system.m_outputs)
            complete = complete && ChannelHasType(channel, pair.m_type);
        if (complete)
            return &system;
    }
    return nullptr;
}

bool ColorModelC::BuildFromDescription(int /*channel*/, int type, const FixtureFunctionC& function,
                                       const FixtureModeC* mode, const FixtureDescC& description)
{
    // The pair is noted before the work starts, so a type that turns out to have no links is not
    // examined again on each lookup.
    if (!m_built.insert(std::make_pair(description.GetKey(), type)).second)
        return false; // built before: what it gave is in the map already

    ColorSystemC system;
    system.m_builtIn = false;
    system.m_fixtureType = description.GetKey();
    system.m_keyType = type;
    system.m_converter = ColorSystemC::NO_CONVERTER;
    system.m_mixingKind = 0;

    // The function of a type in the same mode.
    auto functionOf = [mode](int wanted) -> const FixtureFunctionC* {
        if (mode == nullptr)
            return nullptr;
        for (const FixtureParameterC& parameter : mode->m_parameters)
            for (const FixtureFunctionC& candidate : parameter.m_functions.Functions())
                if (static_cast<int>(candidate.m_parameterType) == wanted)
                    return &candidate;
        return nullptr;
    };

    // A function in the middle of a chain knows its head. One without a head but with a next link
    // is the head itself, and a function with neither is not chained and goes to the branch below.
    const FixtureFunctionC* head = function.GetHeadLink();
    if (head == nullptr && function.GetNextLink() != nullptr)
        head = &function;
    if (head != nullptr) {
        // A chain of functions on one parameter: the parameter's own type,
        // then the others of the chain drive together; what any of them has
        // as dependants follows by slot.
        system.m_inputs.push_back(ColorTypePairC{type, ColorSystemC::KIND_SAME_VALUE});
        // The asked type is already first, and AddPair skips it when the walk reaches it. A chain
        // of types 1, 2, 3 built for 2 gives the inputs 2, 1, 3. The first place matters because
        // ApplyFollowers takes m_inputs[0] as the driver.
        for (const FixtureFunctionC* link = head; link != nullptr; link = link->GetNextLink())
            AddPair(system.m_inputs, static_cast<int>(link->m_parameterType), ColorSystemC::KIND_SAME_VALUE);
        // This is a second walk because all members of the chain must be inputs before HasInput
        // can keep one of them from also becoming a follower.
        for (const FixtureFunctionC* link = head; link != nullptr; link = link->GetNextLink())
            for (std::int32_t dependent : link->m_dependents)
                if (!system.HasInput(dependent))
                    AddPair(system.m_outputs, dependent, ColorSystemC::KIND_BY_SLOT);
    } else if (!function.m_dependsOn.empty() || !function.m_dependents.empty()
               || description.FindParameterLine(static_cast<std::uint32_t>(type), nullptr, nullptr) != nullptr) {
        system.m_inputs.push_back(ColorTypePairC{type, ColorSystemC::KIND_SAME_VALUE});
        for (std::int32_t listed : function.m_dependsOn)
            if (listed != type)
                AddPair(system.m_outputs, listed, ColorSystemC::KIND_BY_SLOT);
        std::vector<int> byName;
        for (std::int32_t dependent : function.m_dependents) {
            if (dependent == type || system.HasOutput(dependent))
                continue;
            const FixtureFunctionC* follower = functionOf(dependent);
            // A dependent with several slot groups follows by slot, where its lists under the old
            // and new levels are compared. One with at most one group has no second list to
            // compare, so its slot is chosen by the driver's slot name or value. A dependent not
            // found in the mode also follows by slot.
            const bool single = follower != nullptr && follower->m_slotGroups.size() <= 1;
            AddPair(system.m_outputs, dependent, single ? ColorSystemC::KIND_BY_SLOT_NAME : ColorSystemC::KIND_BY_SLOT);
            if (single)
                byName.push_back(dependent);
        }
        // What the name-matched dependents depend on is added only after all dependents are
        // listed; done earlier, it could enter a dependent as following by slot before its own
        // kind was settled. The follower is not null here, since only those found in the mode were
        // put in byName.
        for (int dependent : byName) {
            const FixtureFunctionC* follower = functionOf(dependent);
            for (std::int32_t listed : follower->m_dependsOn)
                if (listed != type && !system.HasOutput(listed))
                    AddPair(system.m_outputs, listed, ColorSystemC::KIND_BY_SLOT);
        }
    } else {
        return false;
    }
    Enter(system);
    return true;
}

// Runs FindSystem for each patched channel and keeps only the types they report, not the systems.
// The outcome is m_defaultSystem as soon as the set holds anything, including types the caller had
// put in before.
const ColorSystemC* ColorModelC::CollectLinked(int type, ParameterTypeSet& types, bool allowBuiltIn)
{
    Initialise();
    if (m_root == nullptr)
        return nullptr;
    PatchCollectionC* patch = m_root->GetPatch();
    if (patch == nullptr)
        return nullptr;
    std::vector<int> channels;
    // Comparing with the last channel alone removes repeats that stand next to each other, as for
    // a channel with several patch entries. Channel 0 must stay out, because FindSystem would lead
    // straight back here without end.
    for (const auto& entry : patch->ByChannel())
        if (entry.first > 0 && (channels.empty() || channels.back() != static_cast<int>(entry.first)))
            channels.push_back(static_cast<int>(entry.first));
    for (int channel : channels)
        FindSystem(channel, type, types, allowBuiltIn);
    return types.empty() ? nullptr : m_defaultSystem.get();
}

bool ColorModelC::AddInputTypes(const ColorSystemC* system, ParameterTypeSet* types)
{
    if (system == nullptr || types == nullptr)
        return false;
    for (const ColorTypePairC& pair : system->m_inputs)
        types->insert(pair.m_type);
    return true;
}

// Runs slot 2 directly, without looking up a system. The root comes from the caller and not from
// m_root, so this also works on a model that has no root.
bool ColorModelC::WheelToHueSat(int channel, int keyType, int inputCount, double* inputs, int outputCount,
                                double* outputs, IShowDataC* root) const
{
    const ColorConverterC* converter = GetConverter(2);
    return converter != nullptr && converter->Convert(channel, keyType, inputCount, inputs, outputCount, outputs, root);
}

// ---- applying a system ------------------------------------------------------------------------

bool ColorModelC::Apply(ChannelLevelC* levels, ChannelLevelC* base, const ColorSystemC* system,
                        const ParameterTypeSet& types, bool allowWithoutBase, const ChannelLevelC* extra)
{
    if (levels == nullptr || system == nullptr)
        return false;
    // The order of the tests matters: the default system has no inputs to drive anything, so it
    // must be caught before the other two paths. A system whose slot yields no converter, such as
    // one built from a description, falls through to the followers.
    if (system == m_defaultSystem.get() || system->IsLinked())
        return ApplyLinked(levels, base, types);
    if (GetConverter(system->m_converter) != nullptr)
        return ApplyConverter(levels, base, *system, allowWithoutBase);
    return ApplyFollowers(levels, base, *system, extra);
}

// Tells the caller whether Apply may need the base levels. That is so when any type is absent from
// the levels. A name-matched output counts even when present, because FollowBySlotName may create
// further followers from the base.
bool ColorModelC::ReadsBase(const ChannelLevelC* levels, const ColorSystemC* system,
                            const ParameterTypeSet& types) const
{
    if (levels == nullptr || system == nullptr)
        return false;
    const auto lacks = [levels](int type) { return levels->FindEntry(type) == nullptr; };
    if (std::any_of(types.begin(), types.end(), lacks))
        return true;
    for (const ColorTypePairC& input : system->m_inputs) {
        if (lacks(input.m_type))
            return true;
    }
    for (const ColorTypePairC& output : system->m_outputs) {
        if (lacks(output.m_type) || output.m_kind == ColorSystemC::KIND_BY_SLOT_NAME)
            return true;
    }
    return false;
}

// The first type of the set already present serves as reference for those absent. Present types
// keep their values, and new ones take the reference's source but their own base or home level.
// Finding none present is no failure.
bool ColorModelC::ApplyLinked(ChannelLevelC* levels, ChannelLevelC* base, const ParameterTypeSet& types)
{
    const ParamLevelC* reference = nullptr;
    for (int type : types) {
        reference = levels->FindEntry(type);
        if (reference != nullptr)
            break;
    }
    if (reference == nullptr)
        return true;
    for (int type : types)
        GetOrCreateParameter(type, levels, base, reference, true, true, true);
    return true;
}

// Returns true only if at least one level really changed, so false can mean either a failure or a
// conversion that altered nothing.
bool ColorModelC::ApplyConverter(ChannelLevelC* levels, ChannelLevelC* base, const ColorSystemC& system,
                                 bool allowWithoutBase)
{
    const ParamLevelC* reference = levels->FindEntry(system.m_keyType);
    for (std::size_t i = 0; reference == nullptr && i < system.m_inputs.size(); ++i)
        reference = levels->FindEntry(system.m_inputs[i].m_type);
    if (reference == nullptr)
        return false;

    const std::size_t inputCount = system.m_inputs.size();
    const std::size_t outputCount = system.m_outputs.size();
    const std::size_t count = inputCount + outputCount;
    // Inputs, then outputs: on the stack for the systems of a few
    // parameters (every system a fixture library knows), else on the heap.
    constexpr std::size_t ON_STACK = 16;
    std::array<ParamLevelC*, ON_STACK> entriesOnStack {};
    std::array<double, ON_STACK> valuesOnStack {};
    std::vector<ParamLevelC*> entriesOnHeap;
    std::vector<double> valuesOnHeap;
    if (count > ON_STACK) {
        entriesOnHeap.assign(count, nullptr);
        valuesOnHeap.assign(count, 0.0);
    }
    ParamLevelC** entries = count > ON_STACK ? entriesOnHeap.data() : entriesOnStack.data();
    double* values = count > ON_STACK ? valuesOnHeap.data() : valuesOnStack.data();
    int keyType = system.m_keyType;

    // Inputs must come from the levels or the base; only with allowWithoutBase may the home value
    // stand in, since the result would otherwise rest on a colour nobody set. Outputs below may
    // start from home, as the converter is about to work them out.
    for (std::size_t i = 0; i < inputCount; ++i) {
        ParamLevelC* entry =
            GetOrCreateParameter(system.m_inputs[i].m_type, levels, base, reference, true, allowWithoutBase, false);
        if (entry == nullptr)
            return false;
        entries[i] = entry;
        values[i] = LevelOf(*entry);
    }
    if (inputCount == 1)
        keyType = system.m_inputs[0].m_type;
    for (std::size_t i = 0; i < outputCount; ++i) {
        ParamLevelC* entry =
            GetOrCreateParameter(system.m_outputs[i].m_type, levels, base, reference, false, true, true);
        if (entry == nullptr)
            return false;
        entries[inputCount + i] = entry;
        values[inputCount + i] = LevelOf(*entry);
    }
    // The converter gets the type of a lone input or a lone output as key, for instance the wheel
    // on one side of a conversion. With one of each, the output's type wins because it is set
    // last.
    if (outputCount == 1)
        keyType = system.m_outputs[0].m_type;

    // Inputs and outputs lie in one array, so with three of each the outputs start at values[3].
    // The converter is not null here, as Apply checked the slot before choosing this path.
    const ColorConverterC* converter = GetConverter(system.m_converter);
    if (!converter->Convert(levels->GetChannel(), keyType, static_cast<int>(inputCount), values,
                            static_cast<int>(outputCount), values + inputCount, m_root))
        return false;
    // A fading value converts its target, which is the level of its level
    // data: one pass covers level and target.
    bool changed = false;
    // Inputs are written back as well, since the converter receives them as writable values.
    // Levels that did not change are not set again.
    for (std::size_t i = 0; i < count; ++i) {
        if (LevelOf(*entries[i]) != values[i]) {
            entries[i]->SetValue(values[i]);
            changed = true;
        }
    }
    return changed;
}

// The driver must be present in the levels, else nothing follows. Unlike ApplyConverter, this
// returns true whether or not a level changed, and an output that cannot be created is skipped
// while the rest go on.
bool ColorModelC::ApplyFollowers(ChannelLevelC* levels, ChannelLevelC* base, const ColorSystemC& system,
                                 const ChannelLevelC* extra)
{
    if (system.m_inputs.empty())
        return false;
    const ParamLevelC* driver = levels->FindEntry(system.m_inputs[0].m_type);
    if (driver == nullptr)
        return false;
    for (const ColorTypePairC& output : system.m_outputs) {
        switch (output.m_kind) {
        case ColorSystemC::KIND_SAME_VALUE: {
            ParamLevelC* entry = GetOrCreateParameter(output.m_type, levels, base, driver, false, true, true);
            if (entry == nullptr)
                break;
            const ParamValueC* from = driver->GetValue();
            ParamValueC* to = entry->GetValue();
            if (from != nullptr && to != nullptr) {
                // Fading values follow by raw output value.
                const auto raw = from->ScaleToRaw(from->GetTarget());
                // Going through the raw value lets two parameters with different user ranges meet
                // at the same output, where copying the level would not. A negative raw value
                // becomes 0 first, because the unsigned cast would turn it into a huge one.
                to->SetTargetValue(to->ScaleFromRaw(static_cast<std::uint32_t>(raw < 0 ? 0 : raw)));
            } else {
                entry->SetValue(LevelOf(*driver));
            }
            if (output.m_type >= 9 && output.m_type <= 11)
                entry->SetFlag(true);
            break;
        }
        case ColorSystemC::KIND_BY_SLOT:
            FollowBySlot(output.m_type, levels, base, driver);
            break;
        case ColorSystemC::KIND_BY_SLOT_NAME:
            FollowBySlotName(output.m_type, levels, base, driver, extra);
            break;
        default:
            break;
        }
    }
    return true;
}

// An entry already in the levels is returned untouched, with neither value nor flag changed. A new
// one takes its level from the base, or from home if the base lacks it and allowWithoutBase
// permits. With ownSource the source always comes from the reference.
ParamLevelC* ColorModelC::GetOrCreateParameter(int type, ChannelLevelC* levels, ChannelLevelC* base,
                                               const ParamLevelC* reference, bool referenceFlag,
                                               bool allowWithoutBase, bool ownSource)
{
    if (levels == nullptr)
        return nullptr;
    if (ParamLevelC* existing = levels->FindEntry(type, false))
        return existing;
    const ParamLevelC* q = base != nullptr ? base->FindEntry(type) : nullptr;
    if (q == nullptr && !allowWithoutBase)
        return nullptr;
    // Copies of the values are taken before the entry is created (the base
    // may be the levels themselves).
    const int channel = levels->GetChannel();
    bool sourceFromBase = false;
    if (q != nullptr && !ownSource && reference != nullptr) {
        // If the reference and this parameter shared a source in the base, the base entry is
        // copied whole and the two stay on a common source. If not, the new entry takes the
        // reference's source and only its level from the base.
        const ParamLevelC* baseReference = base->FindEntry(reference->GetParamNumber());
        sourceFromBase = baseReference != nullptr && SameSource(*baseReference, *q);
    }
    const double level = q != nullptr ? LevelOf(*q)
                                      : (m_root != nullptr ? GetParameterHome(m_root, levels, channel, type) : 0.0);

    ParamLevelC* entry = levels->FindEntry(type, true);
    if (entry == nullptr)
        return nullptr;
    const IntMapC* parameterTypes = m_root != nullptr ? m_root->GetParameterTypeTable() : nullptr;
    const ParamLevelC* source = sourceFromBase ? q : reference;
    if (source != nullptr)
        entry->CopyValue(*source, parameterTypes);
    // CopyValue brought the reference's level along too, so it is replaced by the parameter's own.
    // After a copy from the base the level is already right.
    if (!sourceFromBase)
        entry->SetValue(level);
    entry->SetLevelFlag(referenceFlag);
    return entry;
}

// ---- following by slot ------------------------------------------------------------------------

void ColorModelC::FollowBySlot(int type, ChannelLevelC* levels, ChannelLevelC* base, const ParamLevelC* driver)
{
    // A parameter the levels already hold was given its own value and must not be moved. The test
    // has to precede GetOrCreateParameter, after which the entry would exist in either case.
    if (levels == nullptr || levels->FindEntry(type) != nullptr)
        return;
    ParamLevelC* entry = GetOrCreateParameter(type, levels, base, driver, false, true, true);
    if (entry == nullptr || m_root == nullptr || base == nullptr)
        return;
    const int channel = levels->GetChannel();
    // The driver's new value can give the parameter another list of slots. The lists under the new
    // and the base levels are compared by address, and the same list means the ranges did not move
    // and the value can stay.
    const std::vector<FixtureSlotC>* now = GetParameterSlotList(m_root, levels, channel, type);
    const std::vector<FixtureSlotC>* before = GetParameterSlotList(m_root, base, channel, type);
    if (now == nullptr || before == nullptr || now == before || now->empty())
        return;
    const double value = LevelOf(*entry);
    if (now->size() != before->size()) {
        // Another set of ranges: the start of its first range.
        double low = 0.0, high = 0.0;
        UserRange(now->front(), low, high);
        entry->SetValue(low);
        return;
    }
    // Slots are matched by position, and equal sizes make the index valid in both lists. If 12 lay
    // in the old second slot, 10 to 19, and that slot is now 30 to 39, the level becomes (30 + 39
    // + 1) / 2 = 35.
    const int index = SlotFor(*before, value);
    if (index < 0)
        return;
    double low = 0.0, high = 0.0;
    UserRange((*now)[index], low, high);
    // A value that still lies inside the new range is kept, so a chosen position within the slot
    // is not lost to the middle.
    if (value < low || value > high) {
        const std::int64_t middle = (static_cast<std::int64_t>(low) + static_cast<std::int64_t>(high) + 1) / 2;
        entry->SetValue(static_cast<double>(middle));
    }
}

// Unlike FollowBySlot, this also moves a parameter that is already in the levels. Without a slot
// list, or without a match, the level stays as it was, but the further followers at the end are
// still handled.
void ColorModelC::FollowBySlotName(int type, ChannelLevelC* levels, ChannelLevelC* base, const ParamLevelC* driver,
                                   const ChannelLevelC* extra)
{
    if (levels == nullptr || driver == nullptr)
        return;
    ParamLevelC* entry = GetOrCreateParameter(type, levels, base, driver, false, true, true);
    if (entry == nullptr || m_root == nullptr)
        return;
    const int channel = levels->GetChannel();
    const double driverValue = LevelOf(*driver);
    const std::vector<FixtureSlotC>* own = GetParameterSlotList(m_root, levels, channel, type);
    if (own != nullptr && !own->empty()) {
        if (IsNameMatchedType(type)) {
            const std::vector<FixtureSlotC>* driverSlots =
                GetParameterSlotList(m_root, levels, channel, driver->GetParamNumber());
            const int driverSlot = driverSlots != nullptr ? SlotFor(*driverSlots, driverValue) : -1;
            if (driverSlot >= 0) {
                const std::string key = SlotNameKey((*driverSlots)[driverSlot].GetName());
                for (const FixtureSlotC& slot : *own) {
                    // The first slot with the same key wins and its middle is used, rounded down:
                    // 10 to 19 gives 14. A driver slot "Red 2 rotating" thus finds a slot "red 2"
                    // here.
                    if (SlotNameKey(slot.GetName()) == key) {
                        double low = 0.0, high = 0.0;
                        UserRange(slot, low, high);
                        entry->SetValue(std::floor((low + high) / 2.0));
                        break;
                    }
                }
            }
        } else {
            // For other types the driver's value itself is looked up in the parameter's own slots
            // and brought into the range found. With slots 0 to 10 and 20 to 30, a driver at 15
            // picks the first and sets 10.
            const int index = SlotFor(*own, driverValue);
            if (index >= 0) {
                double low = 0.0, high = 0.0;
                UserRange((*own)[index], low, high);
                entry->SetValue(std::clamp(driverValue, low, high));
            }
        }
    }
    // Further followers of the driver that the extra levels name: made from
    // the base levels with the driver's source and value.
    if (extra == nullptr || extra == levels)
        return;
    const FixtureFunctionC* driverFunction =
        FindChannelFunction(m_root, channel, driver->GetParamNumber(), nullptr, nullptr);
    if (driverFunction == nullptr)
        return;
    for (const ParamLevelC* further = extra->FirstEntry(); further != nullptr; further = further->Next()) {
        const int furtherType = further->GetParamNumber();
        if (furtherType == type || levels->FindEntry(furtherType) != nullptr)
            continue;
        const auto& dependents = driverFunction->m_dependents;
        // Only types the driver's function lists as dependents are created, so an unrelated
        // parameter in the extra levels has no effect. The extra levels supply the type alone; the
        // value set is the driver's.
        if (std::find(dependents.begin(), dependents.end(), furtherType) == dependents.end())
            continue;
        if (ParamLevelC* created = GetOrCreateParameter(furtherType, levels, base, driver, false, true, true))
            created->SetValue(driverValue);
    }
}
