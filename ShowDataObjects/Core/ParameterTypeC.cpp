/*
 * Holds one parameter type whose setters compare before they write, so only a real change marks
 * the attached table modified. Texts are optional strings, which keeps null (unset) distinct from
 * empty. Serialize loads through the same setters, so loading reports changes in the same way. The
 * table is held as a bare pointer and the destructor calls through it, so the table must outlive
 * the record unless SetTable(nullptr) detaches it first.
 */
#include "ShowDataObjects/Core/ParameterTypeC.h"

#include <strings.h>

#include <cstring>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"

bool CompareLabels(const char* a, const char* b)
{
    // With at least one null, the pointers are equal only when both are null; strcmp must not
    // receive a null.
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// No table is attached yet, so these setter calls mark nothing.
ParameterTypeC::ParameterTypeC(int id, const char* name, const char* shortName, int category, int value,
                               const char* mode)
{
    SetId(id);
    SetName(name);
    SetShortName(shortName);
    SetCategory(category);
    SetValue(value);
    SetMode(mode);
}

// The mode flag is not copied but worked out again by SetMode; a null mode changes nothing there
// and leaves the flag at its initial 0.
ParameterTypeC::ParameterTypeC(const ParameterTypeC& other) : m_table(other.m_table)
{
    SetId(other.m_id);
    SetName(other.GetName());
    SetShortName(other.GetShortName());
    SetCategory(other.m_category);
    SetValue(other.m_value);
    SetMode(other.GetMode());
}

ParameterTypeC::~ParameterTypeC()
{
    MarkModified();
    m_table = nullptr;
}

void ParameterTypeC::MarkModified()
{
    if (m_table != nullptr)
        m_table->SetModified();
}

bool ParameterTypeC::SetText(std::optional<std::string>& field, const char* text)
{
    const char* current = field ? field->c_str() : nullptr;
    // Returning early also covers a text that is the field's own buffer, as in SetName(GetName()),
    // before the field is touched.
    if (CompareLabels(current, text))
        return false;
    if (text == nullptr)
        field.reset();
    else
        field = std::string(text);
    return true;
}

void ParameterTypeC::SetName(const char* text)
{
    if (SetText(m_name, text))
        MarkModified();
}

void ParameterTypeC::SetShortName(const char* text)
{
    if (SetText(m_shortName, text))
        MarkModified();
}

void ParameterTypeC::SetMode(const char* text)
{
    if (!SetText(m_mode, text))
        return;
    // The flag follows the new text: "unary" gives 1, null or other text gives 0. Going from
    // "Unary" to "unary" still counts as a change, because SetText compares case.
    m_modeFlag = 0;
    if (text != nullptr && (strcasecmp(text, "Unary") == 0 || strcasecmp(text, "Binary") == 0))
        m_modeFlag = 1;
    MarkModified();
}

void ParameterTypeC::SetId(int id)
{
    if (id == m_id)
        return;
    m_id = id;
    MarkModified();
}

void ParameterTypeC::SetCategory(int category)
{
    if (category == m_category)
        return;
    m_category = category;
    MarkModified();
}

void ParameterTypeC::SetValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    MarkModified();
}

// The table and the mode flag are left out: the flag follows from the mode, and equal records may
// lie in different tables.
bool ParameterTypeC::operator==(const ParameterTypeC& other) const
{
    return m_id == other.m_id && m_category == other.m_category && m_value == other.m_value &&
           CompareLabels(GetName(), other.GetName()) && CompareLabels(GetShortName(), other.GetShortName()) &&
           CompareLabels(GetMode(), other.GetMode());
}

bool ParameterTypeC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ParameterTypeC");
    if (!scope.Began())
        return false;
    char* name = TambFile::CopyString(GetName());
    char* shortName = TambFile::CopyString(GetShortName());
    std::int32_t category = m_category;
    // A negative id survives the trip: -1 is passed as 4294967295 and cast back on loading.
    std::uint32_t id = static_cast<std::uint32_t>(m_id);
    archive.SerializeString(name).SerializeString(shortName).SerializeInt(category).SerializeUInt(id);
    if (!archive.IsStoring()) {
        // The stored record replaces this one's fields (value and mode are
        // not stored and stay as they are).
        SetName(name);
        SetShortName(shortName);
        SetCategory(category);
        SetId(static_cast<int>(id));
    }
    // The setters made their own copies, so both buffers can be released whether storing or
    // loading.
    TambFile::FreeString(name);
    TambFile::FreeString(shortName);
    return true;
}
