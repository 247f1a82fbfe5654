/*
 * Implements the key and text handling shared by the descriptions. Storing and loading are
 * separate branches, and a loaded string is converted or copied before it is freed.
 */
#include "ShowDataObjects/Fixtures/GenericDescC.h"

#include "Archive/TambFile.h"

GenericDescC::~GenericDescC() = default;

void GenericDescC::SetKey(const CUUID* key)
{
    m_key = key != nullptr ? *key : CUUID();
}

void GenericDescC::SerializeKey(TambFile& archive)
{
    if (archive.IsStoring()) {
        char text[CUUID::TEXT_SIZE] = {};
        archive.StoreString(m_key.ToString(text));
        return;
    }
    char* text = nullptr;
    archive.SerializeString(text);
    m_key = text != nullptr ? CUUID::CUUIDFromText(text) : CUUID();
    TambFile::FreeString(text);
}

// A temporary string is built before the field is assigned, so a pointer from TextOf on the same
// field may be passed.
void GenericDescC::SetText(std::optional<std::string>& field, const char* text)
{
    if (text == nullptr)
        field.reset();
    else
        field = std::string(text);
}

void GenericDescC::SerializeText(TambFile& archive, std::optional<std::string>& field)
{
    if (archive.IsStoring()) {
        archive.StoreString(TextOf(field));
        return;
    }
    char* text = nullptr;
    archive.SerializeString(text);
    SetText(field, text);
    TambFile::FreeString(text);
}
