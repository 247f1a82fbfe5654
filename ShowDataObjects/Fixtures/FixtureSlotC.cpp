/*
 * Holds a slot's numbers and name inline and its UUID reference through an owning pointer, and
 * archives them. Copies go through SetUuidReference, which duplicates the UUID, while moves hand
 * the pointer over. CopyValues covers the remaining fields for both assignment operators, and
 * Serialize uses one sequence of calls for storing and loading, so its order is the archive
 * format.
 */
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"

#include <cstring>
#include <utility>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

FixtureSlotC::FixtureSlotC()
{
    // The array has no default initialiser, so without this GetName would return unset characters.
    m_name[0] = '\0';
}

FixtureSlotC::FixtureSlotC(const FixtureSlotC& other)
    : m_outputFrom(other.m_outputFrom),
      m_outputTo(other.m_outputTo),
      m_userMinimum(other.m_userMinimum),
      m_userMaximum(other.m_userMaximum),
      m_offsetCount(other.m_offsetCount),
      m_furtherNumber(other.m_furtherNumber),
      m_onlySlot(other.m_onlySlot)
{
    std::memcpy(m_name, other.m_name, NAME_CAPACITY);
    SetUuidReference(other.m_uuidReference.get());
}

// The slot moved from keeps its name and numbers and loses only its reference.
FixtureSlotC::FixtureSlotC(FixtureSlotC&& other) noexcept
    : m_outputFrom(other.m_outputFrom),
      m_outputTo(other.m_outputTo),
      m_userMinimum(other.m_userMinimum),
      m_userMaximum(other.m_userMaximum),
      m_offsetCount(other.m_offsetCount),
      m_furtherNumber(other.m_furtherNumber),
      m_onlySlot(other.m_onlySlot),
      m_uuidReference(std::move(other.m_uuidReference))
{
    std::memcpy(m_name, other.m_name, NAME_CAPACITY);
}

// A new value field must be added here and to the initialiser lists of the copy and move
// constructors.
void FixtureSlotC::CopyValues(const FixtureSlotC& other)
{
    m_outputFrom = other.m_outputFrom;
    m_outputTo = other.m_outputTo;
    m_userMinimum = other.m_userMinimum;
    m_userMaximum = other.m_userMaximum;
    m_offsetCount = other.m_offsetCount;
    m_furtherNumber = other.m_furtherNumber;
    m_onlySlot = other.m_onlySlot;
    std::memcpy(m_name, other.m_name, NAME_CAPACITY);
}

FixtureSlotC& FixtureSlotC::operator=(FixtureSlotC&& other) noexcept
{
    if (this != &other) {
        CopyValues(other);
        m_uuidReference = std::move(other.m_uuidReference);
    }
    return *this;
}

FixtureSlotC& FixtureSlotC::operator=(const FixtureSlotC& other)
{
    if (this != &other) {
        CopyValues(other);
        SetUuidReference(other.m_uuidReference.get());
    }
    return *this;
}

FixtureSlotC::~FixtureSlotC() = default;

void FixtureSlotC::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    std::size_t length = std::strlen(name);
    // A name of 70 characters is cut to its first 64, with the terminator at index 64, the last of
    // the array.
    if (length > NAME_CAPACITY - 1)
        length = NAME_CAPACITY - 1;
    std::memcpy(m_name, name, length);
    m_name[length] = '\0';
}

void FixtureSlotC::SetUuidReference(const CUUID* reference)
{
    // The new copy is made before the old one is deleted, so passing the slot's own reference
    // works.
    m_uuidReference = reference != nullptr ? std::make_unique<CUUID>(*reference) : nullptr;
}

bool FixtureSlotC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FixtureSlotC");
    if (!scope.Began())
        return false;
    if (!archive.IsStoring()) {
        // These two are not in the archive, so a slot loaded over an older one would otherwise
        // keep stale values.
        m_furtherNumber = 0;
        m_onlySlot = 1;
    }
    archive.SerializeStrBuf(m_name, NAME_CAPACITY)
        .SerializeUInt(m_outputFrom)
        .SerializeUInt(m_outputTo)
        .SerializeInt(m_userMinimum)
        .SerializeInt(m_userMaximum)
        .SerializeUInt(m_offsetCount);
    // Stays false while loading until SerializeBool fills it in, so the text is read only when one
    // was announced.
    bool hasReference = archive.IsStoring() && m_uuidReference != nullptr;
    archive.SerializeBool(hasReference);
    if (archive.IsStoring()) {
        if (hasReference) {
            char text[CUUID::TEXT_SIZE] = {};
            archive.StoreString(m_uuidReference->ToString(text));
        }
    } else if (hasReference) {
        char* text = nullptr;
        archive.SerializeString(text);
        if (text != nullptr) {
            const CUUID reference = CUUID::CUUIDFromText(text);
            SetUuidReference(&reference);
        }
        TambFile::FreeString(text);
    }
    return true;
}
