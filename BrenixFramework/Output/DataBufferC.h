#pragma once
// A byte buffer of length + 1 bytes: the patch map of one output road (byte s
// is slot s, 1 to length; byte 0 is not used). Zero-filled when allocated.
// No lock: the owner serialises its use.

#include <cstdint>
#include <memory>

class DataBufferC {
public:
    DataBufferC() = default;
    virtual ~DataBufferC();
    DataBufferC(const DataBufferC&) = delete;
    DataBufferC& operator=(const DataBufferC&) = delete;

    // Nothing when n equals the length; otherwise the data is freed and, for
    // n above 0, n + 1 zero bytes are allocated (length n). n of 0 or less
    // leaves length 0 and no data.
    void Resize(int n);
    // All length + 1 bytes become 0 (nothing without data).
    void Clear();
    // Stores value at position; false (nothing stored) for a position below 0
    // or above the length, or when there is no data.
    bool SetByte(int position, uint8_t value);
    // True when both lengths are equal and either the length is 0 or all
    // length + 1 bytes are equal.
    bool Equals(const DataBufferC& other) const;
    // Resizes to the other's length, then copies its length + 1 bytes.
    void CopyFrom(const DataBufferC& other);

    int Length() const { return m_length; }
    // The length + 1 bytes, or null when the length is 0.
    const uint8_t* Data() const { return m_data.get(); }
    uint8_t* Data() { return m_data.get(); }

private:
    int m_length = 0;
    std::unique_ptr<uint8_t[]> m_data;
};
