/*
 * Keeps a wheel's name, text and kind with pointers to member descriptions it does not own. The
 * archive carries the members' UUID texts instead of pointers, so the member descriptions must be
 * in the library before a wheel is loaded.
 */
#include "ShowDataObjects/Fixtures/WheelDescC.h"

#include <algorithm>

#include "ShowDataObjects/Core/ArchiveRecordList.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/LibraryNames.h"

WheelDescC::WheelDescC() : GenericDescC(WHEEL_TYPE) {}

WheelDescC::~WheelDescC() = default;

void WheelDescC::Assign(const WheelDescC& other)
{
    if (this == &other)
        return;
    m_key = other.m_key;
    m_name = other.m_name;
    m_text = other.m_text;
    m_kind = other.m_kind;
    m_members = other.m_members;
}

void WheelDescC::SetName(const char* name)
{
    // Null is passed on as it is, because StoredLibraryName would turn it into the empty text.
    if (name == nullptr) {
        GenericDescC::SetText(m_name, nullptr);
        return;
    }
    GenericDescC::SetText(m_name, StoredLibraryName(name).c_str());
}

void WheelDescC::RemoveMember(const GenericDescC* member)
{
    // The other members keep their order, and the description itself is not deleted.
    m_members.erase(std::remove(m_members.begin(), m_members.end(), member), m_members.end());
}

bool WheelDescC::Serialize(TambFile& archive, const FixtureDescListC* library)
{
    ArchiveObjectScope scope(archive, 0, "WheelDescC");
    if (!scope.Began())
        return false;
    SerializeKey(archive);
    archive.SerializeInt(m_kind);
    SerializeText(archive, m_name);
    SerializeText(archive, m_text);
    std::int32_t count = archive.IsStoring() ? static_cast<std::int32_t>(m_members.size()) : 0;
    archive.SerializeInt(count);
    if (archive.IsStoring()) {
        for (const GenericDescC* member : m_members) {
            char text[CUUID::TEXT_SIZE] = {};
            // A null member still writes a string, so the number of strings matches the count
            // stored before them.
            archive.StoreString(member != nullptr ? member->GetKey().ToString(text) : "");
        }
        return true;
    }
    m_members.clear();
    if (count > 0 && ArchiveCountFits(archive, count, ARCHIVE_STRING_BYTES, "WheelDescC members")) {
        if (library == nullptr)
            library = FixtureDescListC::Instance();
        for (std::int32_t i = 0; i < count; ++i) {
            char* text = nullptr;
            // Read before the library is tested, so each member's string is consumed even when
            // there is no library.
            archive.SerializeString(text);
            if (text != nullptr && library != nullptr) {
                const CUUID key = CUUID::CUUIDFromText(text);
                // A key that is not found is dropped without an error, so the loaded list can be
                // shorter than the count.
                if (GenericDescC* member = library->FindByUuid(&key))
                    m_members.push_back(member);
            }
            TambFile::FreeString(text);
        }
    }
    if (!m_name)
        m_name = std::string();
    return true;
}
