/*
 * Gives the protocol handlers a reusable text buffer for parsing entries and helpers that make
 * text fit for the attribute list. Load must have succeeded before SplitEntry, which reads the
 * buffer from its tenth character without checking.
 */
#include "Acn/Discovery/DiscoveryAttrC.h"

#include <cstdlib>
#include <cstring>
#include <new>

DiscoveryAttrC::DiscoveryAttrC() : m_buffer(new (std::nothrow) char[INITIAL_BUFFER]), m_capacity(INITIAL_BUFFER)
{
    if (m_buffer == nullptr)
        m_capacity = 0;
}

DiscoveryAttrC::~DiscoveryAttrC()
{
    delete[] m_buffer;
}

bool DiscoveryAttrC::Grow(size_t n)
{
    if (m_capacity >= n)
        return true;
    // The old buffer goes first, so a failed allocation leaves null and capacity 0, and a later
    // call tries again.
    delete[] m_buffer;
    m_buffer = new (std::nothrow) char[n];
    m_capacity = m_buffer != nullptr ? n : 0;
    return m_buffer != nullptr;
}

bool DiscoveryAttrC::Load(const char* entry)
{
    if (entry == nullptr)
        return false;
    const size_t length = std::strlen(entry);
    // A nine-character entry passes; SplitEntry then starts on the terminating zero, still inside
    // the buffer.
    if (length < MIN_ENTRY || !Grow(length + 1))
        return false;
    std::memcpy(m_buffer, entry, length + 1);
    return true;
}

bool DiscoveryAttrC::SplitEntry(CIPAddr& address, std::string& protocolPart)
{
    // The first nine characters ("esta.sdt/") are not examined.
    const char* at = m_buffer + MIN_ENTRY;
    if (*at == ';')
        return false;
    const char* semicolon = std::strchr(at, ';');
    const std::string addressText = semicolon != nullptr ? std::string(at, semicolon) : std::string(at);
    // The address is written even when the protocol part turns out to be missing. For
    // "esta.sdt/A;x/P/Q" the address text is "A" and the protocol part "P".
    address = CIPAddr::CIPAddrFromText(addressText.c_str());
    if (semicolon == nullptr)
        return false;
    const char* slash = std::strchr(semicolon, '/');
    if (slash == nullptr)
        return false;
    const char* start = slash + 1;
    const char* end = std::strchr(start, '/');
    protocolPart = end != nullptr ? std::string(start, end) : std::string(start);
    return true;
}

void DiscoveryAttrC::EscapeValue(char* text)
{
    if (text == nullptr)
        return;
    for (char* c = text; *c != '\0'; ++c) {
        switch (*c) {
        case '!':
        case ',':
        case '<':
        case '=':
        case '>':
        case '\\':
        case '~':
            *c = '_';
            break;
        case '(':
            *c = '[';
            break;
        case ')':
            *c = ']';
            break;
        default:
            break;
        }
    }
}

void DiscoveryAttrC::CopyText(char* destination, size_t size, const char* source, bool escape)
{
    if (size == 0)
        return;
    destination[0] = '\0';
    if (source == nullptr)
        return;
    // At most size - 1 characters, the rest of the field zeroed.
    const size_t length = strnlen(source, size - 1);
    // With size 8 and a ten-character source, seven characters are copied and one zero follows.
    std::memcpy(destination, source, length);
    std::memset(destination + length, 0, size - length);
    if (escape)
        EscapeValue(destination);
}
