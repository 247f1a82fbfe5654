#pragma once
// The set of output addresses that the older line's level protocol passes
// around: a packed, ordered list of ranges over the addresses 1 to 32767,
// kept in its wire form so that it is sent and received without conversion.
//
// Wire form (little-endian), entries in ascending address order, no two
// overlapping:
//
// | part         | size | content                                               |
// |--------------|------|-------------------------------------------------------|
// | start word   | 2    | first address 1..32767; bit 15: a count word follows  |
// | count word   | 2    | only with bit 15: the number of addresses, 2 or more  |
// | first attr.  | 5    | only when the list has it on: u32 value, u8 byte      |
// | second attr. | 4    | only when the list has it on: u32 value               |
//
// An entry without bit 15 covers one address. The first attribute carries
// the source that drives a range (its address and application id), the
// second the priority value of the claim (the greater wins). Reading an
// entry of a list whose attribute is off yields the list's default for it.
//
// Lists read from the wire are checked whole before they are taken
// (AssignWire); lists built here through Add and the set operations stay
// well formed. Append writes at the end without checking the order: its
// caller appends in ascending order.
//
// Not thread-safe: its owner guards it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Wyre2 {

constexpr uint32_t FIRST_ADDRESS = 1;
constexpr uint32_t LAST_ADDRESS = 0x7FFF;
constexpr uint32_t ADDRESS_COUNT = LAST_ADDRESS;
// The most bytes Add and Append let a list grow to.
constexpr uint32_t MAX_LIST_BYTES = 65535;
// The first attribute of a range that two sources of equal priority share.
constexpr uint32_t SHARED_SOURCE_VALUE = 0xFFFFFFFF;
constexpr uint8_t SHARED_SOURCE_BYTE = 0;

struct RangeAttributes {
    uint32_t firstValue = 0;
    uint8_t firstByte = 0;
    uint32_t secondValue = 0;

    bool operator==(const RangeAttributes&) const = default;
};

// The defaults of a list and whether its entries carry each attribute.
struct RangeListFormat {
    RangeAttributes defaults;
    bool firstOn = false;
    bool secondOn = false;
};

struct RangeEntry {
    uint16_t start = 0;
    uint16_t count = 0;
    RangeAttributes attributes;

    uint32_t Last() const { return uint32_t(start) + count - 1; }
    bool operator==(const RangeEntry&) const = default;
};

// What SetFirstAttribute and SetSecondAttribute do besides changing the default.
enum class AttributeSwitch {
    KEEP,      // the entries stay as they are
    SWITCH_ON, // an attribute that is off is switched on, every entry taking the default
};

class AddressRangeList {
public:
    AddressRangeList() = default;
    // An empty list with the format's defaults and switches.
    explicit AddressRangeList(const RangeListFormat& format);

    void Assign(const AddressRangeList& other) { *this = other; }

    // Replaces the list by the wire bytes, read with the format's switches
    // and defaults. Every entry is checked: start 1 to 32767, a count word of
    // 2 or more, the end at most 32767, ascending without overlap, the
    // switched-on attributes inside the data, at most 65535 bytes. On a fault
    // the list is left empty (defaults and switches taken) and false returned.
    bool AssignWire(const uint8_t* bytes, size_t size, const RangeListFormat& format);
    // Whether the list's own bytes are well formed (the same checks).
    bool IsWellFormed() const;

    // Frees the entries; defaults and switches stay.
    void Clear();
    bool IsEmpty() const { return m_data.empty(); }
    const uint8_t* Data() const { return m_data.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(m_data.size()); }
    uint32_t EntryCount() const { return m_entryCount; }
    // The wire bytes, their size and the number of entries at once.
    void Raw(const uint8_t*& data, uint32_t& size, uint32_t& count) const
    {
        data = Data();
        size = Size();
        count = EntryCount();
    }
    RangeListFormat Format() const { return m_format; }
    bool FirstOn() const { return m_format.firstOn; }
    bool SecondOn() const { return m_format.secondOn; }

    // Read the entry at the byte position (0 for the first) and move past it;
    // false at the end.
    bool ReadRange(uint32_t& position, uint16_t& start, uint16_t& count) const;
    bool ReadEntry(uint32_t& position, RangeEntry& entry) const;
    std::vector<RangeEntry> Entries() const;

    // Takes [start, start + count - 1] with the default attributes; ignored
    // outside 1 to 32767, for count 0, or when the list would pass 65535 bytes.
    void Add(uint32_t start, uint32_t count);
    // Writes the range at the end with the default attributes, without
    // checking the order; ignored as Add.
    void Append(uint32_t start, uint32_t count);

    void Intersect(const AddressRangeList& other);
    // Where both lists cover an address, the greater second attribute wins
    // with its first attribute; on equal second attributes the first stays
    // when both agree and becomes (0xFFFFFFFF, 0) otherwise. The result keeps
    // this list's switches.
    void Unite(const AddressRangeList& other);
    void Subtract(const AddressRangeList& other);

    void StripFirstAttribute();
    void StripSecondAttribute();
    void SetFirstAttribute(uint32_t value, uint8_t byte, AttributeSwitch change);
    void SetSecondAttribute(uint32_t value, AttributeSwitch change);

    // The bytes of one entry in a list with these switches.
    static uint32_t EntrySize(uint32_t count, bool firstOn, bool secondOn);

private:
    // Rebuilds the list from entries through the writer (adjacent entries
    // with equal switched-on attributes join).
    void Rebuild(const std::vector<RangeEntry>& entries, const RangeListFormat& format);
    void WriteEntry(std::vector<uint8_t>& data, const RangeEntry& entry) const;
    bool AttributesEqualDefaults(const RangeAttributes& attributes) const;
    static bool Walk(const uint8_t* bytes, size_t size, const RangeListFormat& format,
                     std::vector<RangeEntry>* entries, uint32_t* count);

    std::vector<uint8_t> m_data;
    uint32_t m_entryCount = 0;
    RangeListFormat m_format;
};

} // namespace Wyre2
