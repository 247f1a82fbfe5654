// Reads two address range lists from wire bytes, as adverts and queries of
// the older line's level protocol carry them, then runs every set operation
// and rewrite on them. A list that is taken must be well formed and keep its
// bytes; whatever an operation leaves must be well formed and cover the
// addresses the operation says.
//
// Input: byte 0 holds the attribute switches (bit 0 first and bit 1 second of
// list A, bits 2 and 3 of list B); bytes 1 and 2 (little-endian) say how many
// of the remaining bytes belong to A; the rest is B.

#include "Wyre2/Ranges/AddressRangeList.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Wyre2;

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "wyre2_range_list: %s\n", what);
        std::abort();
    }
}

using AddressSet = std::bitset<LAST_ADDRESS + 1>;

AddressSet AddressesOf(const AddressRangeList& list)
{
    AddressSet set;
    for (const RangeEntry& entry : list.Entries()) {
        for (uint32_t address = entry.start; address <= entry.Last(); ++address)
            set.set(address);
    }
    return set;
}

RangeListFormat FormatOf(uint8_t bits)
{
    RangeListFormat format;
    format.defaults = {0x01020304, 5, 734400};
    format.firstOn = (bits & 1) != 0;
    format.secondOn = (bits & 2) != 0;
    return format;
}

// Parses the bytes from a buffer of exactly their size, so that a read past
// them is caught.
bool Parse(AddressRangeList& list, const uint8_t* data, size_t size, const RangeListFormat& format)
{
    const std::vector<uint8_t> exact(data, data + size);
    const bool taken = list.AssignWire(exact.data(), exact.size(), format);
    Check(list.IsWellFormed(), "a parsed list is not well formed");
    if (taken)
        Check(list.Size() == size && std::equal(exact.begin(), exact.end(), list.Data()), "a taken list changed its bytes");
    else
        Check(list.IsEmpty(), "a refused list is not empty");
    return taken;
}

void CheckResult(const AddressRangeList& result, const AddressSet& expected, const char* what)
{
    Check(result.IsWellFormed(), what);
    Check(AddressesOf(result) == expected, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 3 + 2 * MAX_LIST_BYTES)
        return 0;
    const uint8_t switches = data[0];
    const size_t split = std::min<size_t>(size - 3, size_t(data[1]) | (size_t(data[2]) << 8));
    AddressRangeList a;
    AddressRangeList b;
    Parse(a, data + 3, split, FormatOf(switches));
    Parse(b, data + 3 + split, size - 3 - split, FormatOf(switches >> 2));
    const AddressSet inA = AddressesOf(a);
    const AddressSet inB = AddressesOf(b);

    AddressRangeList result = a;
    result.Intersect(b);
    CheckResult(result, inA & inB, "intersection");
    result = a;
    result.Unite(b);
    CheckResult(result, inA | inB, "union");
    result = a;
    result.Subtract(b);
    CheckResult(result, inA & ~inB, "difference");

    // B's ranges added to A one by one give the union as well.
    result = a;
    for (const RangeEntry& entry : b.Entries())
        result.Add(entry.start, entry.count);
    // (unless an Add was refused for the list's size)
    const uint32_t largestEntry = AddressRangeList::EntrySize(2, true, true);
    if (a.Size() + b.EntryCount() * largestEntry < MAX_LIST_BYTES)
        CheckResult(result, inA | inB, "adding");

    result = a;
    result.SetFirstAttribute(7, 8, AttributeSwitch::SWITCH_ON);
    result.SetSecondAttribute(9, AttributeSwitch::SWITCH_ON);
    CheckResult(result, inA, "switching attributes on");
    result.StripFirstAttribute();
    result.StripSecondAttribute();
    CheckResult(result, inA, "stripping attributes");
    return 0;
}
