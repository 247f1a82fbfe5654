#pragma once
// Archive helpers for the target, settings and level-holding object tests:
// store an object and load it into another, through a file or in memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Archive/TambFile.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

namespace TargetTest {

// The archive version the show's working files carry.
constexpr std::int32_t SHOW_VERSION = 5;

enum class Mode { File, Memory };

inline const char* ModeName(Mode mode)
{
    return mode == Mode::File ? "file" : "memory";
}

// Stores through store (archive version `version`), then loads through load
// from the same bytes, in file or in memory mode. File mode needs a
// temporary VEK_ROOT (a LogRoot) to be alive.
template <class Store, class Load>
void RoundTrip(Mode mode, Store store, Load load, std::int32_t version = SHOW_VERSION)
{
    if (mode == Mode::File) {
        {
            TambFile writer;
            ASSERT_TRUE(writer.Open("D:\\object.dat", TambFile::OPEN_CREATE, false, &version));
            store(writer);
            writer.Close();
        }
        TambFile reader;
        ASSERT_TRUE(reader.Open("D:\\object.dat", TambFile::OPEN_READ, false, nullptr));
        load(reader);
        EXPECT_FALSE(reader.HasError());
        return;
    }
    TambFile writer;
    ASSERT_TRUE(writer.OpenMemoryForWrite(false, &version));
    store(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    ASSERT_GT(size, 0u);
    TambFile reader;
    ASSERT_TRUE(reader.OpenMemoryForRead(data, size, false, &version));
    load(reader);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(reader.GetBytesLeft(), 0u); // everything stored was read again
}

// Stores one object into the other (both of a class with Serialize).
template <class T>
void RoundTripObject(Mode mode, T& from, T& to, std::int32_t version = SHOW_VERSION)
{
    RoundTrip(
        mode, [&](TambFile& archive) { from.Serialize(archive); }, [&](TambFile& archive) { to.Serialize(archive); },
        version);
}

// The bytes of a memory archive that fill writes.
template <class Fill>
std::string MemoryBytes(Fill fill, std::int32_t version = SHOW_VERSION)
{
    TambFile writer;
    EXPECT_TRUE(writer.OpenMemoryForWrite(false, &version));
    fill(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

// Loads the bytes in memory mode through load (nothing for no bytes).
template <class Load>
void LoadMemory(const std::string& bytes, Load load, std::int32_t version = SHOW_VERSION)
{
    TambFile reader;
    if (!reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false, &version))
        return;
    load(reader);
}

} // namespace TargetTest
