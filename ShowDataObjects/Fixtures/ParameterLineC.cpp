/*
 * Stores or loads a parameter line as three numbers followed by its UUID, which travels as text.
 */
#include "ShowDataObjects/Fixtures/ParameterLineC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

ParameterLineC::~ParameterLineC() = default;

bool ParameterLineC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ParameterLineC");
    if (!scope.Began())
        return false;
    archive.SerializeUInt(m_parameterType).SerializeUInt(m_firstNumber).SerializeUInt(m_secondNumber);
    if (archive.IsStoring()) {
        char text[CUUID::TEXT_SIZE] = {};
        archive.StoreString(m_uuidReference.ToString(text));
    } else {
        char* text = nullptr;
        archive.SerializeString(text);
        // Without a text the reference keeps the value it had before the load.
        if (text != nullptr)
            m_uuidReference = CUUID::CUUIDFromText(text);
        // The text must be freed after the UUID is parsed from it, not before.
        TambFile::FreeString(text);
    }
    return true;
}
