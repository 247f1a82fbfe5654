#pragma once
// The address record that every DMP interface passes: a single property
// address, or a range of count addresses first, first + increment, ...
// The address size (1, 2 or 4 octets on the wire) follows the largest of
// address, increment and count: above 65535 gives 4, from 256 on 2, else 1.
// A count of 0 or 1 is a single address (isRange false); a range may carry
// data kinds 1 to 3 (DmpWire.h).

#include <cstdint>

class CDMPAddress {
public:
    // Zeroed: address 0, one octet, every flag clear.
    CDMPAddress();
    // A single actual address.
    explicit CDMPAddress(uint32_t address);
    // A zero data kind with a count of 2 or more becomes 1 (one value for
    // the range); any other data kind is kept as given.
    CDMPAddress(uint32_t address, uint32_t increment, uint32_t count, bool relative, bool isVirtual,
                uint8_t dataKind);
    // Every field as given (the caller keeps them consistent).
    CDMPAddress(uint32_t address, uint32_t increment, uint32_t count, uint8_t size, bool relative, bool isVirtual,
                bool isRange, uint8_t dataKind);

    // Stores count, recomputes size and isRange, and clears the data kind
    // when count is below 2.
    void SetCount(uint32_t newCount);

    // Octets of one address field for the largest of the three values.
    static uint8_t SizeFor(uint32_t address, uint32_t increment, uint32_t count);
    // Octets of the encoded address: one field, or three for a range.
    uint32_t EncodedSize() const { return count > 1 ? 3u * size : size; }
    // The last address of the range (address + (count - 1) * increment,
    // wrapping in 32 bits); the address itself when it is single.
    uint32_t LastAddress() const;

    bool operator==(const CDMPAddress& other) const = default;

    uint32_t address;
    uint32_t increment;
    uint32_t count;
    uint8_t size;
    bool relative;
    bool isVirtual;
    bool isRange;
    uint8_t dataKind;
};
