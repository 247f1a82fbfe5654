#include "ShowDataObjects/AsciiFileStreamC.h"

#include "Platform/DrivePath.h"

AsciiFileStreamC::AsciiFileStreamC(const char* path)
    : m_file(path == nullptr ? nullptr : std::fopen(Platform::MapDrivePath(path).c_str(), "r"))
{
}

AsciiFileStreamC::~AsciiFileStreamC()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

void AsciiFileStreamC::Write(const void*, std::uint32_t) {}

bool AsciiFileStreamC::Read(void* buffer, std::uint32_t& length)
{
    if (m_file == nullptr || buffer == nullptr) {
        length = 0;
        return m_file != nullptr;
    }
    char* out = static_cast<char*>(buffer);
    std::uint32_t count = 0;
    while (count < length) {
        int c = std::getc(m_file);
        if (c == EOF)
            break;
        if (c == '\r') {
            const int next = std::getc(m_file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, m_file);
        }
        out[count++] = static_cast<char>(c);
    }
    length = count;
    return true;
}
