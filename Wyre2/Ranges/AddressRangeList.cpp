/*
 * Packs address ranges into an ordered byte list and checks, reads and combines such lists. Bytes
 * from outside must pass Walk before they are kept, and ReadEntry decodes them one entry at a
 * time. Set operations and switch changes decode the list into entries, work on those and hand
 * them to Rebuild, where RangeWriter joins neighbours and packs the result anew. Bytes, entry
 * count and format describe one another, so a change to one must carry the others along.
 */
#include "Wyre2/Ranges/AddressRangeList.h"

#include "Wyre2/Ranges/LittleEndianReaderC.h"

#include <algorithm>

namespace Wyre2 {

namespace {

constexpr uint16_t COUNT_WORD_FLAG = 0x8000;
constexpr uint16_t ADDRESS_MASK = 0x7FFF;
constexpr uint32_t START_WORD_BYTES = 2;
constexpr uint32_t COUNT_WORD_BYTES = 2;
constexpr uint32_t FIRST_ATTRIBUTE_BYTES = 5;
constexpr uint32_t SECOND_ATTRIBUTE_BYTES = 4;
// Past every address: marks "no further entry" in the sweep.
constexpr uint32_t BEYOND_ADDRESSES = LAST_ADDRESS + 1;

// The low byte goes first: 0x8005 becomes 05 80, so the count flag sits in an entry's second byte,
// where Add looks for it.
void PutU16(std::vector<uint8_t>& data, uint16_t value)
{
    data.push_back(static_cast<uint8_t>(value));
    data.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& data, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        data.push_back(static_cast<uint8_t>(value >> shift));
}

// Whether the switched-on attributes of two entries agree.
bool SameAttributes(const RangeAttributes& a, const RangeAttributes& b, const RangeListFormat& format)
{
    if (format.firstOn && (a.firstValue != b.firstValue || a.firstByte != b.firstByte))
        return false;
    return !format.secondOn || a.secondValue == b.secondValue;
}

// Walks two ordered entry lists together and hands out every stretch of
// addresses over which the covering entries stay the same: (first, last, the
// entry of a or null, the entry of b or null); stretches covered by neither
// are left out. Entries out of order are skipped, never read twice.
template <class EmitT>
void Sweep(const std::vector<RangeEntry>& a, const std::vector<RangeEntry>& b, EmitT emit)
{
    size_t i = 0;
    size_t j = 0;
    // The first address not yet dealt with. For a = 10-20 and b = 13-15 the stretches are 10-12 (a
    // alone), 13-15 (both) and 16-20 (a alone).
    uint32_t position = FIRST_ADDRESS;
    for (;;) {
        // Skipping by end rather than by start keeps an entry that is only partly dealt with, so
        // its remainder is still handed out.
        while (i < a.size() && a[i].Last() < position)
            ++i;
        while (j < b.size() && b[j].Last() < position)
            ++j;
        if ((i == a.size() && j == b.size()) || position > LAST_ADDRESS)
            return;
        // The maximum cuts off what was already handed out; an exhausted list starts past every
        // address, so the minimum picks the other.
        const uint32_t aStart = i < a.size() ? std::max<uint32_t>(position, a[i].start) : BEYOND_ADDRESSES;
        const uint32_t bStart = j < b.size() ? std::max<uint32_t>(position, b[j].start) : BEYOND_ADDRESSES;
        const uint32_t first = std::min(aStart, bStart);
        const bool inA = i < a.size() && aStart == first;
        const bool inB = j < b.size() && bStart == first;
        // The stretch ends at the nearest change: the end of a covering entry, or the address
        // before an entry that has yet to begin.
        uint32_t last = LAST_ADDRESS;
        if (i < a.size())
            last = std::min(last, inA ? a[i].Last() : aStart - 1);
        if (j < b.size())
            last = std::min(last, inB ? b[j].Last() : bStart - 1);
        emit(first, last, inA ? &a[i] : nullptr, inB ? &b[j] : nullptr);
        position = last + 1;
    }
}

// Builds a list's bytes entry by entry: a range that continues the pending
// one with equal switched-on attributes lengthens it, any other is written
// after it.
class RangeWriter {
public:
    // Both references are kept, so the format and the bytes must outlive the writer.
    RangeWriter(const RangeListFormat& format, std::vector<uint8_t>& data) : m_format(format), m_data(data) {}

    void Put(uint32_t first, uint32_t last, const RangeAttributes& attributes)
    {
        // A pending 10 with count 5 continues at 15, so a range from 15 joins it if the attributes
        // agree; after a gap a new entry begins.
        if (m_pending && uint32_t(m_entry.start) + m_entry.count == first &&
            SameAttributes(m_entry.attributes, attributes, m_format)) {
            m_entry.count = static_cast<uint16_t>(m_entry.count + (last - first + 1));
            return;
        }
        Flush();
        m_entry.start = static_cast<uint16_t>(first);
        m_entry.count = static_cast<uint16_t>(last - first + 1);
        m_entry.attributes = attributes;
        m_pending = true;
    }

    // Must follow the last Put, whose range is still pending and would otherwise be missing from
    // the bytes.
    void Flush()
    {
        if (!m_pending)
            return;
        Write(m_entry);
        m_pending = false;
    }

    void Write(const RangeEntry& entry)
    {
        // A single address gets no count word, because Walk refuses a count below 2.
        if (entry.count >= 2) {
            PutU16(m_data, static_cast<uint16_t>(entry.start | COUNT_WORD_FLAG));
            PutU16(m_data, entry.count);
        } else {
            PutU16(m_data, entry.start);
        }
        if (m_format.firstOn) {
            PutU32(m_data, entry.attributes.firstValue);
            m_data.push_back(entry.attributes.firstByte);
        }
        if (m_format.secondOn)
            PutU32(m_data, entry.attributes.secondValue);
        ++m_written;
    }

    uint32_t Written() const { return m_written; }

private:
    const RangeListFormat& m_format;
    std::vector<uint8_t>& m_data;
    RangeEntry m_entry;
    bool m_pending = false;
    uint32_t m_written = 0;
};

} // namespace

AddressRangeList::AddressRangeList(const RangeListFormat& format) : m_format(format) {}

// Has to agree with what RangeWriter::Write puts out, as Append checks the size limit with it. One
// address without attributes takes 2 bytes, several with both attributes take 2 + 2 + 5 + 4 = 13.
uint32_t AddressRangeList::EntrySize(uint32_t count, bool firstOn, bool secondOn)
{
    return START_WORD_BYTES + (count >= 2 ? COUNT_WORD_BYTES : 0) + (firstOn ? FIRST_ATTRIBUTE_BYTES : 0) +
           (secondOn ? SECOND_ATTRIBUTE_BYTES : 0);
}

bool AddressRangeList::Walk(const uint8_t* bytes, size_t size, const RangeListFormat& format,
                            std::vector<RangeEntry>* entries, uint32_t* count)
{
    LittleEndianReaderC reader(bytes, size);
    uint32_t previousLast = 0;
    uint32_t found = 0;
    while (reader.Ok() && reader.Remaining() > 0) {
        const uint16_t word = reader.U16();
        RangeEntry entry;
        entry.start = static_cast<uint16_t>(word & ADDRESS_MASK);
        entry.count = 1;
        if ((word & COUNT_WORD_FLAG) != 0) {
            entry.count = reader.U16();
            if (entry.count < 2)
                return false;
        }
        entry.attributes = format.defaults;
        if (format.firstOn) {
            entry.attributes.firstValue = reader.U32();
            entry.attributes.firstByte = reader.U8();
        }
        if (format.secondOn)
            entry.attributes.secondValue = reader.U32();
        // An entry cut off in its attributes is refused here. Touching entries pass, overlapping
        // ones do not: after 10-14 a start of 15 is accepted and 14 is not. Start 32767 with count
        // 2 would end at 32768 and fails.
        if (!reader.Ok() || entry.start < FIRST_ADDRESS || entry.Last() > LAST_ADDRESS || entry.start <= previousLast)
            return false;
        previousLast = entry.Last();
        ++found;
        if (entries != nullptr)
            entries->push_back(entry);
    }
    if (count != nullptr)
        *count = found;
    return reader.Ok();
}

bool AddressRangeList::AssignWire(const uint8_t* bytes, size_t size, const RangeListFormat& format)
{
    m_format = format;
    Clear();
    uint32_t count = 0;
    if (bytes == nullptr || size == 0)
        return size == 0;
    if (size > MAX_LIST_BYTES || !Walk(bytes, size, format, nullptr, &count))
        return false;
    m_data.assign(bytes, bytes + size);
    m_entryCount = count;
    return true;
}

bool AddressRangeList::IsWellFormed() const
{
    // The stored count must match too, since EntryCount reports it without reading the bytes.
    uint32_t count = 0;
    return Walk(m_data.data(), m_data.size(), m_format, nullptr, &count) && count == m_entryCount;
}

void AddressRangeList::Clear()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_entryCount = 0;
}

bool AddressRangeList::ReadRange(uint32_t& position, uint16_t& start, uint16_t& count) const
{
    RangeEntry entry;
    if (!ReadEntry(position, entry))
        return false;
    start = entry.start;
    count = entry.count;
    return true;
}

// The position must be 0 or what an earlier successful read left, as nothing in the bytes marks
// where an entry begins. It moves only on success, though the entry may be partly overwritten on
// failure.
bool AddressRangeList::ReadEntry(uint32_t& position, RangeEntry& entry) const
{
    if (position >= m_data.size())
        return false;
    LittleEndianReaderC reader(m_data.data() + position, m_data.size() - position);
    const uint16_t word = reader.U16();
    entry.start = static_cast<uint16_t>(word & ADDRESS_MASK);
    entry.count = (word & COUNT_WORD_FLAG) != 0 ? reader.U16() : 1;
    entry.attributes = m_format.defaults;
    if (m_format.firstOn) {
        entry.attributes.firstValue = reader.U32();
        entry.attributes.firstByte = reader.U8();
    }
    if (m_format.secondOn)
        entry.attributes.secondValue = reader.U32();
    if (!reader.Ok())
        return false;
    // The reader began at the entry, so its own position is the entry's length.
    position += static_cast<uint32_t>(reader.Position());
    return true;
}

std::vector<RangeEntry> AddressRangeList::Entries() const
{
    std::vector<RangeEntry> entries;
    entries.reserve(m_entryCount);
    uint32_t position = 0;
    RangeEntry entry;
    while (ReadEntry(position, entry))
        entries.push_back(entry);
    return entries;
}

void AddressRangeList::Rebuild(const std::vector<RangeEntry>& entries, const RangeListFormat& format)
{
    std::vector<uint8_t> data;
    // Set before the writer is made, which refers to m_format and lays the entries out by it.
    // Callers decode the old bytes beforehand, while the old switches still apply.
    m_format = format;
    RangeWriter writer(m_format, data);
    for (const RangeEntry& entry : entries)
        writer.Put(entry.start, entry.Last(), entry.attributes);
    writer.Flush();
    data.shrink_to_fit();
    m_data.swap(data);
    m_entryCount = writer.Written();
}

void AddressRangeList::WriteEntry(std::vector<uint8_t>& data, const RangeEntry& entry) const
{
    RangeWriter writer(m_format, data);
    writer.Write(entry);
}

bool AddressRangeList::AttributesEqualDefaults(const RangeAttributes& attributes) const
{
    return SameAttributes(attributes, m_format.defaults, m_format);
}

// A scan first looks for an entry that already covers the range or can be lengthened in place.
// Failing that, the range goes through Unite if it reaches back into the list, else through
// Append.
void AddressRangeList::Add(uint32_t start, uint32_t count)
{
    if (start < FIRST_ADDRESS || start > LAST_ADDRESS || count == 0 || start + count - 1 > LAST_ADDRESS)
        return;
    const uint32_t last = start + count - 1;
    uint32_t position = 0;
    RangeEntry entry;
    bool unite = false;
    while (!unite) {
        const uint32_t entryPosition = position;
        if (!ReadEntry(position, entry))
            break;
        if (entry.start <= start && last <= entry.Last()) {
            if (AttributesEqualDefaults(entry.attributes))
                return;
            unite = true;
        } else if (start == entry.Last() + 1) {
            const bool hasCountWord = (m_data[entryPosition + 1] & (COUNT_WORD_FLAG >> 8)) != 0;
            uint32_t nextPosition = position;
            RangeEntry next;
            const bool endsBeforeNext = !ReadEntry(nextPosition, next) || last < next.start;
            if (hasCountWord && AttributesEqualDefaults(entry.attributes) && endsBeforeNext) {
                // For entry 10-14 and a range 15-17 the count goes from 5 to 8, and only the two
                // bytes behind the start word change. A next entry at 18 then touches this one but
                // stays separate until a Rebuild.
                const uint16_t grown = static_cast<uint16_t>(entry.count + count);
                m_data[entryPosition + 2] = static_cast<uint8_t>(grown);
                m_data[entryPosition + 3] = static_cast<uint8_t>(grown >> 8);
                return;
            }
            // This only ends the scan; the addresses choose the path below. After a last entry of
            // just 5, a range from 6 gets here and is then appended as its own entry.
            unite = true;
        }
    }
    // Whether the range reaches back into the list is judged against the
    // list's last entry, so that a range is never written behind one that
    // lies after it.
    uint32_t listLast = 0;
    if (!IsEmpty()) {
        const std::vector<RangeEntry> entries = Entries();
        listLast = entries.back().Last();
    }
    if (!IsEmpty() && start <= listLast) {
        // The temporary list takes this list's format, so the range enters Unite with the default
        // attributes, and an entry with a greater second attribute keeps its own.
        AddressRangeList range(m_format);
        range.Append(start, count);
        Unite(range);
        return;
    }
    Append(start, count);
}

void AddressRangeList::Append(uint32_t start, uint32_t count)
{
    if (start < FIRST_ADDRESS || start > LAST_ADDRESS || count == 0 || start + count > LAST_ADDRESS + 1)
        return;
    // A range that would pass the limit is dropped without notice; only the unchanged size and
    // entry count show it.
    if (m_data.size() + EntrySize(count, m_format.firstOn, m_format.secondOn) > MAX_LIST_BYTES)
        return;
    RangeEntry entry;
    entry.start = static_cast<uint16_t>(start);
    entry.count = static_cast<uint16_t>(count);
    entry.attributes = m_format.defaults;
    WriteEntry(m_data, entry);
    ++m_entryCount;
}

void AddressRangeList::Intersect(const AddressRangeList& other)
{
    std::vector<RangeEntry> result;
    // The decoded entries live until Sweep returns, so attributes are copied rather than pointed
    // to. The bytes stay untouched until Rebuild, so a list may be given itself.
    Sweep(Entries(), other.Entries(),
          [&](uint32_t first, uint32_t last, const RangeEntry* mine, const RangeEntry* theirs) {
              if (mine != nullptr && theirs != nullptr)
                  result.push_back({uint16_t(first), uint16_t(last - first + 1), mine->attributes});
          });
    Rebuild(result, m_format);
}

void AddressRangeList::Subtract(const AddressRangeList& other)
{
    std::vector<RangeEntry> result;
    Sweep(Entries(), other.Entries(),
          [&](uint32_t first, uint32_t last, const RangeEntry* mine, const RangeEntry* theirs) {
              // Taking out the middle of an entry leaves two, both with its attributes.
              if (mine != nullptr && theirs == nullptr)
                  result.push_back({uint16_t(first), uint16_t(last - first + 1), mine->attributes});
          });
    Rebuild(result, m_format);
}

void AddressRangeList::Unite(const AddressRangeList& other)
{
    std::vector<RangeEntry> result;
    Sweep(Entries(), other.Entries(),
          [&](uint32_t first, uint32_t last, const RangeEntry* mine, const RangeEntry* theirs) {
              RangeAttributes attributes;
              if (mine == nullptr || theirs == nullptr) {
                  attributes = (mine != nullptr ? mine : theirs)->attributes;
              } else {
                  const RangeAttributes& a = mine->attributes;
                  const RangeAttributes& b = theirs->attributes;
                  // On a tie a is chosen, and the check below replaces its first attribute if the
                  // two sources differ. Where a list has the second attribute off, its default
                  // takes part in the comparison.
                  attributes = a.secondValue >= b.secondValue ? a : b;
                  if (a.secondValue == b.secondValue && (a.firstValue != b.firstValue || a.firstByte != b.firstByte)) {
                      attributes.firstValue = SHARED_SOURCE_VALUE;
                      attributes.firstByte = SHARED_SOURCE_BYTE;
                  }
              }
              result.push_back({uint16_t(first), uint16_t(last - first + 1), attributes});
          });
    Rebuild(result, m_format);
}

void AddressRangeList::StripFirstAttribute()
{
    RangeListFormat format = m_format;
    format.firstOn = false;
    // Neighbours that differed only in the stripped attribute join: 1-5 and 6-10 from two sources
    // become 1-10.
    Rebuild(Entries(), format);
}

void AddressRangeList::StripSecondAttribute()
{
    RangeListFormat format = m_format;
    format.secondOn = false;
    Rebuild(Entries(), format);
}

void AddressRangeList::SetFirstAttribute(uint32_t value, uint8_t byte, AttributeSwitch change)
{
    // Set before the entries are read: while the attribute is off, ReadEntry fills it from the
    // default, which is how the new value reaches the entries. If it is on already, they keep
    // their own values.
    m_format.defaults.firstValue = value;
    m_format.defaults.firstByte = byte;
    if (change != AttributeSwitch::SWITCH_ON || m_format.firstOn)
        return;
    RangeListFormat format = m_format;
    format.firstOn = true;
    Rebuild(Entries(), format);
}

void AddressRangeList::SetSecondAttribute(uint32_t value, AttributeSwitch change)
{
    // While the attribute is off, even KEEP changes what the entries read back and what Unite
    // compares.
    m_format.defaults.secondValue = value;
    if (change != AttributeSwitch::SWITCH_ON || m_format.secondOn)
        return;
    RangeListFormat format = m_format;
    format.secondOn = true;
    Rebuild(Entries(), format);
}

} // namespace Wyre2
