/*
 * Manages a zero-filled array one byte longer than its length, so the length itself is a valid
 * position; the array exists only while the length is above 0.
 */
#include "BrenixFramework/Output/DataBufferC.h"

#include <cstring>

DataBufferC::~DataBufferC() = default;

void DataBufferC::Resize(int n)
{
    if (n < 0)
        n = 0;
    // An equal length keeps the old contents; they are not zeroed.
    if (n == m_length)
        return;
    m_data.reset();
    // Set before allocating, so a throwing allocation leaves a consistent empty buffer.
    m_length = 0;
    if (n > 0) {
        m_data = std::make_unique<uint8_t[]>(static_cast<size_t>(n) + 1);
        m_length = n;
    }
}

void DataBufferC::Clear()
{
    if (m_data)
        std::memset(m_data.get(), 0, static_cast<size_t>(m_length) + 1);
}

bool DataBufferC::SetByte(int position, uint8_t value)
{
    if (!m_data || position < 0 || position > m_length)
        return false;
    m_data[static_cast<size_t>(position)] = value;
    return true;
}

bool DataBufferC::Equals(const DataBufferC& other) const
{
    if (m_length != other.m_length)
        return false;
    // Length 0 is settled first because both pointers are then null.
    return m_length == 0 || std::memcmp(m_data.get(), other.m_data.get(), static_cast<size_t>(m_length) + 1) == 0;
}

void DataBufferC::CopyFrom(const DataBufferC& other)
{
    if (&other == this)
        return;
    Resize(other.m_length);
    if (m_length > 0)
        std::memcpy(m_data.get(), other.m_data.get(), static_cast<size_t>(m_length) + 1);
}
