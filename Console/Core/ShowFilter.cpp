/*
 * Keeps the part flags in a bitset and translates them to and from the forms in which a filter
 * travels. Flags arrive singly, by key or as received bytes; GetFlag then maps an object type
 * through FLAG_OF_TYPE to the flag that decides on it. The open flag is carried beside the others
 * in both output forms and has no influence on GetFlag.
 */
#include "Console/Core/ShowFilter.h"

#include "Common/AssertHandler.h"

#include <algorithm>

namespace {
// The flag that admits each object type 0..31; -1 always admitted, -2 only
// with all fourteen flags.
constexpr int ALWAYS = -1;
constexpr int ALL_FLAGS = -2;
constexpr int FLAG_OF_TYPE[32] = {
    ALWAYS,    0,         0,         3,  4,  2,  2,  1,  1,  5,  6,  1,  ALL_FLAGS, 7,  1,         8,
    9,         ALL_FLAGS, 10,        10, ALL_FLAGS, ALL_FLAGS, ALL_FLAGS, ALL_FLAGS, 11, 12, ALL_FLAGS,
    ALL_FLAGS, ALL_FLAGS, 13,        10, 1,
};
} // namespace

ShowFilter::ShowFilter(const unsigned char* bytes, unsigned length) { FromBytes(bytes, length); }

void ShowFilter::SetFlag(int index, bool on)
{
    // The return matters as well as the report: bitset::set throws for a position out of range.
    if (!VEK_ASSERT_TEXT(index >= 0 && index < SFF_COUNT, "index>=0 && index<SFF_COUNT")) {
        return;
    }
    m_flags.set(static_cast<std::size_t>(index), on);
}

bool ShowFilter::IsFlagSet(int index) const
{
    return index >= 0 && index < SFF_COUNT && m_flags.test(static_cast<std::size_t>(index));
}

void ShowFilter::SetFlagOfKey(int key)
{
    // Tested here so that unrelated keys never reach SetFlag's assertion; key 686 sets flag 0 and
    // key 699 sets flag 13.
    if (key >= FIRST_FILTER_KEY && key < FIRST_FILTER_KEY + SFF_COUNT) {
        SetFlag(key - FIRST_FILTER_KEY, true);
    }
}

bool ShowFilter::GetFlag(int objectType) const
{
    if (objectType < 0 || objectType >= static_cast<int>(std::size(FLAG_OF_TYPE))) {
        return true;
    }
    const int flag = FLAG_OF_TYPE[objectType];
    if (flag == ALWAYS) {
        return true;
    }
    if (flag == ALL_FLAGS) {
        // A type with no flag of its own passes only a complete filter; one cleared flag shuts it
        // out.
        return m_flags.all();
    }
    return m_flags.test(static_cast<std::size_t>(flag));
}

std::unique_ptr<unsigned char[]> ShowFilter::ToBytes(std::size_t* size) const
{
    auto bytes = std::make_unique<unsigned char[]>(PACKED_SIZE);
    for (std::size_t i = 0; i < SFF_COUNT; ++i) {
        bytes[i] = m_flags.test(i) ? 1 : 0;
    }
    bytes[SFF_COUNT] = m_OpenFlag ? 1 : 0;
    if (size != nullptr) {
        *size = PACKED_SIZE;
    }
    return bytes;
}

bool ShowFilter::FromBytes(const unsigned char* bytes, unsigned length)
{
    if (bytes == nullptr || length == 0) {
        return false;
    }
    // The last byte is always the open flag, so it is taken off before counting. Length 15 gives
    // 14 flags; length 5 gives flags 0 to 3 and takes byte 4 as the open flag, while flags 4 to 13
    // keep their earlier values.
    const unsigned flagBytes = std::min<unsigned>(length - 1, SFF_COUNT);
    for (unsigned i = 0; i < flagBytes; ++i) {
        m_flags.set(i, bytes[i] != 0);
    }
    m_OpenFlag = bytes[length - 1] != 0;
    return true;
}

std::unique_ptr<char[]> ShowFilter::ToText() const
{
    auto text = std::make_unique<char[]>(TEXT_SIZE);
    for (std::size_t i = 0; i < SFF_COUNT; ++i) {
        text[i] = m_flags.test(i) ? '1' : '0';
    }
    text[SFF_COUNT] = ',';
    text[SFF_COUNT + 1] = m_OpenFlag ? '1' : '0';
    text[SFF_COUNT + 2] = '\0';
    return text;
}
