/*
 * Holds the copy, move and archive code of a fixture function and keeps its two dependency lists
 * free of zeros and duplicates. AddDependent, AddDependsOn and loading from an archive go through
 * the same helper, so the lists obey one rule whichever way a value arrives. The three link
 * pointers are left out of copying, moving and storing, because they point into the list that
 * holds the function and have to be set again there.
 */
#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"

#include <algorithm>
#include <utility>

#include "ShowDataObjects/Core/ArchiveRecordList.h"

namespace {

// Archives below this version hold the two dependency objects without a count or values.
constexpr std::int32_t FIRST_VERSION_WITH_DEPENDENCIES = 4;

void AddUnique(std::vector<std::int32_t>& list, std::int32_t value)
{
    // Zero stands for no type. The search is linear and insertion order is kept.
    if (value != 0 && std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

void SerializeValueList(TambFile& archive, std::vector<std::int32_t>& list, const char* label)
{
    ArchiveObjectScope scope(archive, 0, label);
    // An older archive still has the object opened, but nothing is read and the list stays as it
    // was.
    if (!scope.Began() || archive.GetVersion() < FIRST_VERSION_WITH_DEPENDENCIES)
        return;
    std::int32_t count = archive.IsStoring() ? static_cast<std::int32_t>(list.size()) : 0;
    archive.SerializeInt(count);
    if (archive.IsStoring()) {
        for (std::int32_t value : list)
            archive.StoreUInt(static_cast<std::uint32_t>(value));
        return;
    }
    // Emptied before the count is checked, so a refused count leaves an empty list.
    list.clear();
    if (count == 0 || !ArchiveCountFits(archive, count, ARCHIVE_NUMBER_BYTES, label))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint32_t value = 0;
        archive.SerializeUInt(value);
        // Stored zeros and repeats are dropped here, so the list can end shorter than the count.
        AddUnique(list, static_cast<std::int32_t>(value));
    }
}

} // namespace

FixtureFunctionC::FixtureFunctionC(const FixtureFunctionC& other)
    : m_firstNumber(other.m_firstNumber),
      m_parameterType(other.m_parameterType),
      m_homeValue(other.m_homeValue),
      m_colorFlag(other.m_colorFlag),
      m_slotGroups(other.m_slotGroups),
      m_dependents(other.m_dependents),
      m_dependsOn(other.m_dependsOn)
{
}

FixtureFunctionC& FixtureFunctionC::operator=(const FixtureFunctionC& other)
{
    // The links of the assigned-to object are neither taken over nor cleared.
    if (this != &other) {
        m_firstNumber = other.m_firstNumber;
        m_parameterType = other.m_parameterType;
        m_homeValue = other.m_homeValue;
        m_colorFlag = other.m_colorFlag;
        m_slotGroups = other.m_slotGroups;
        m_dependents = other.m_dependents;
        m_dependsOn = other.m_dependsOn;
    }
    return *this;
}

FixtureFunctionC::FixtureFunctionC(FixtureFunctionC&& other) noexcept
    : m_firstNumber(other.m_firstNumber),
      m_parameterType(other.m_parameterType),
      m_homeValue(other.m_homeValue),
      m_colorFlag(other.m_colorFlag),
      m_slotGroups(std::move(other.m_slotGroups)),
      m_dependents(std::move(other.m_dependents)),
      m_dependsOn(std::move(other.m_dependsOn))
{
}

FixtureFunctionC& FixtureFunctionC::operator=(FixtureFunctionC&& other) noexcept
{
    if (this != &other) {
        m_firstNumber = other.m_firstNumber;
        m_parameterType = other.m_parameterType;
        m_homeValue = other.m_homeValue;
        m_colorFlag = other.m_colorFlag;
        m_slotGroups = std::move(other.m_slotGroups);
        m_dependents = std::move(other.m_dependents);
        m_dependsOn = std::move(other.m_dependsOn);
    }
    return *this;
}

FixtureFunctionC::~FixtureFunctionC() = default;

void FixtureFunctionC::AddDependent(std::int32_t type)
{
    AddUnique(m_dependents, type);
}

void FixtureFunctionC::AddDependsOn(std::int32_t type)
{
    AddUnique(m_dependsOn, type);
}

bool FixtureFunctionC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FixtureFunctionC");
    if (!scope.Began())
        return false;
    // Storing and loading share this one sequence, so its order is the archive format.
    archive.SerializeUInt(m_firstNumber).SerializeUInt(m_parameterType).SerializeUInt(m_homeValue).SerializeBool(
        m_colorFlag);
    SerializeRecordList(archive, m_slotGroups, "FixtureFunctionC slot groups", ARCHIVE_NUMBER_BYTES);
    SerializeValueList(archive, m_dependents, "FixtureFunctionC dependents");
    SerializeValueList(archive, m_dependsOn, "FixtureFunctionC depends-on");
    return true;
}
