#pragma once
// A byte buffer that grows up to a fixed limit and never past it: the
// packer's staging and block buffers (the limit is the session's maximum
// message size). The storage is allocated once, at the limit.

#include <cstddef>
#include <cstdint>
#include <memory>

class CDMPBuffer {
public:
    explicit CDMPBuffer(size_t limit) : m_storage(new uint8_t[limit > 0 ? limit : 1]), m_limit(limit) {}

    // Room for n more bytes at the end: their position (the length grows by
    // n), or null when the limit would be passed (nothing changes).
    uint8_t* Grow(size_t n)
    {
        if (n > m_limit - m_length)
            return nullptr;
        uint8_t* position = m_storage.get() + m_length;
        m_length += n;
        return position;
    }
    // Copies n bytes to the end; false when the limit would be passed.
    bool Append(const uint8_t* bytes, size_t n);

    // Cuts the buffer back to length (a longer length changes nothing).
    void Truncate(size_t length)
    {
        if (length < m_length)
            m_length = length;
    }
    void Clear() { m_length = 0; }

    const uint8_t* Data() const { return m_storage.get(); }
    uint8_t* Data() { return m_storage.get(); }
    size_t Length() const { return m_length; }
    size_t Limit() const { return m_limit; }
    size_t Room() const { return m_limit - m_length; }

private:
    std::unique_ptr<uint8_t[]> m_storage;
    size_t m_limit;
    size_t m_length = 0;
};
