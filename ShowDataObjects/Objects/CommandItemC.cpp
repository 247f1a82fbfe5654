#include "ShowDataObjects/Objects/CommandItemC.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Common/AssertHandler.h"

namespace {
// The kind of a blank item: no known kind, so that a copy or a loader drops
// it.
constexpr int KIND_NONE = -1;

// The decimal value of the leading digits (with an optional sign), clamped
// to the int range; 0 when there are none.
int LeadingNumber(const char* text)
{
    if (text == nullptr)
        return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text)
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
} // namespace

CommandItemC::CommandItemC() : m_number(-1), m_text{}, m_kind(KIND_NONE), m_value(0), m_extra(false)
{
}

CommandItemC::CommandItemC(int keyCode, std::int32_t value)
    : m_number(keyCode), m_text{}, m_kind(KIND_KEY), m_value(value), m_extra(false)
{
    SetText(GetKeyNameToken(keyCode).c_str());
}

CommandItemC::CommandItemC(const char* text, int kind, std::int32_t value)
    : m_number(-1), m_text{}, m_kind(kind), m_value(value), m_extra(false)
{
    if (kind == KIND_NUMBER)
        m_number = LeadingNumber(text);
    SetText(text);
}

CommandItemC CommandItemC::Number(int number, std::int32_t value)
{
    char text[TEXT_CAPACITY];
    std::snprintf(text, sizeof text, "%i", number);
    CommandItemC item(text, KIND_NUMBER, value);
    item.m_number = number;
    return item;
}

void CommandItemC::SetText(const char* text)
{
    if (text == nullptr)
        text = "";
    const size_t length = std::strlen(text);
    // A longer text would give a different command token; it is cut to the
    // item's room and the cut is logged.
    VEK_ASSERT_TEXT(length < TEXT_CAPACITY, "CommandItemC: text longer than 79 characters cut");
    const size_t kept = length < TEXT_CAPACITY ? length : TEXT_CAPACITY - 1;
    std::memcpy(m_text, text, kept);
    m_text[kept] = '\0';
}

bool CommandItemC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "CommandItemC");
    if (!scope.Began())
        return false;
    std::int32_t number = m_number;
    std::int32_t kind = m_kind;
    std::int32_t value = m_value;
    archive.SerializeInt(number).SerializeStrBuf(m_text, TEXT_CAPACITY).SerializeInt(kind).SerializeInt(value)
        .SerializeBool(m_extra);
    m_number = number;
    m_kind = kind;
    m_value = value;
    return true;
}
