/*
 * Builds property addresses and ranges and keeps their derived fields in step with address,
 * increment and count. The shorter constructors work out size, range flag and data kind and pass
 * them to the one that stores every field.
 */
#include "Acn/Dmp/CDMPAddress.h"

#include <algorithm>

CDMPAddress::CDMPAddress() : CDMPAddress(0, 0, 0, 1, false, false, false, 0) {}

CDMPAddress::CDMPAddress(uint32_t address_) : CDMPAddress(address_, 0, 0, SizeFor(address_, 0, 0), false, false, false, 0)
{
}

CDMPAddress::CDMPAddress(uint32_t address_, uint32_t increment_, uint32_t count_, bool relative_, bool isVirtual_,
                         uint8_t dataKind_)
    : CDMPAddress(address_, increment_, count_, SizeFor(address_, increment_, count_), relative_, isVirtual_,
                  count_ > 1, (dataKind_ == 0 && count_ > 1) ? uint8_t{1} : dataKind_)
{
}

CDMPAddress::CDMPAddress(uint32_t address_, uint32_t increment_, uint32_t count_, uint8_t size_, bool relative_,
                         bool isVirtual_, bool isRange_, uint8_t dataKind_)
    : address(address_), increment(increment_), count(count_), size(size_), relative(relative_),
      isVirtual(isVirtual_), isRange(isRange_), dataKind(dataKind_)
{
}

// Growing a single address into a range leaves the data kind as it was; only the constructor turns
// 0 into 1.
void CDMPAddress::SetCount(uint32_t newCount)
{
    count = newCount;
    size = SizeFor(address, increment, count);
    isRange = count > 1;
    if (count < 2)
        dataKind = 0;
}

uint8_t CDMPAddress::SizeFor(uint32_t address, uint32_t increment, uint32_t count)
{
    // Address 5 with count 300 needs 2 octets, because all three fields are sent in one size.
    const uint32_t largest = std::max({address, increment, count});
    if (largest > 0xFFFF)
        return 4;
    return largest >= 0x100 ? 2 : 1;
}

uint32_t CDMPAddress::LastAddress() const
{
    if (count < 2)
        return address;
    // Address 10, increment 5, count 3 gives 10 + 2 * 5 = 20.
    return address + (count - 1) * increment;
}
