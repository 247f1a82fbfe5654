/*
 * Moves std::string fields through TambFile's heap strings and frees each temporary buffer before
 * returning.
 */
#include "ShowDataObjects/Objects/SnapshotArchive.h"

#include "Archive/TambFile.h"

void SerializeStdString(TambFile& archive, std::string& text)
{
    char* heap = text.empty() ? nullptr : TambFile::CopyString(text.c_str());
    archive.SerializeString(heap);
    // When loading, heap starts as a copy of the current text, so a field the archive leaves
    // untouched keeps its value.
    if (!archive.IsStoring())
        text = heap != nullptr ? heap : "";
    TambFile::FreeString(heap);
}

bool LoadStdString(TambFile& archive, std::string& text)
{
    // The position tells a stored empty text, which moves it, from the end of the data, which does
    // not.
    const std::uint32_t before = archive.GetPosition();
    char* heap = nullptr;
    archive.SerializeString(heap);
    text = heap != nullptr ? heap : "";
    TambFile::FreeString(heap);
    return archive.GetPosition() != before;
}
