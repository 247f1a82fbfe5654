/*
 * Serves one file's bytes to a reader in chunks and collects what the reader reports. A null path
 * or a failed open leaves m_file null, which the destructor and Read both test for.
 */
#include "ShowDataObjects/AsciiFileStreamC.h"

#include "Platform/DrivePath.h"

AsciiFileStreamC::AsciiFileStreamC(const char* path)
    : m_file(path == nullptr ? nullptr : std::fopen(Platform::MapDrivePath(path).c_str(), "rb"))
{
}

AsciiFileStreamC::~AsciiFileStreamC()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

void AsciiFileStreamC::ReportError(int code, int line)
{
    m_errors.push_back({code, line});
}

void AsciiFileStreamC::ReportNote(const char* text)
{
    m_notes.emplace_back(text != nullptr ? text : "");
}

bool AsciiFileStreamC::Read(char* buffer, int* length)
{
    if (length == nullptr)
        return m_file != nullptr;
    if (m_file == nullptr || buffer == nullptr || *length <= 0) {
        *length = 0;
        return m_file != nullptr;
    }
    *length = static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(*length), m_file));
    // At the end of the file this is still true, with *length set to 0.
    return true;
}
