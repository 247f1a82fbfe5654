#pragma once
// Stores objects into an archive and loads them back, in memory or through a
// file, for the fader page, snapshot, curve and show-control tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

namespace PagesTest {

enum class ArchiveMode { Memory, File };

inline std::string ModeName(const ::testing::TestParamInfo<ArchiveMode>& info)
{
    return info.param == ArchiveMode::Memory ? "Memory" : "File";
}

// Runs write on a storing archive of the version, then read on an archive
// that loads what was written. File mode needs a VEK_ROOT with a "d" folder.
inline void StoreAndLoad(ArchiveMode mode, std::int32_t version, const std::function<void(TambFile&)>& write,
                         const std::function<void(TambFile&)>& read)
{
    if (mode == ArchiveMode::Memory) {
        TambFile writer;
        writer.OpenMemoryForWrite(false, &version);
        write(writer);
        std::uint32_t size = 0;
        const unsigned char* data = writer.GetMemoryData(size);
        ASSERT_GT(size, 0u);
        std::vector<unsigned char> bytes(data, data + size);
        TambFile reader;
        ASSERT_TRUE(reader.OpenMemoryForRead(bytes.data(), size, false, &version));
        read(reader);
        return;
    }
    const char* name = "D:\\pages_test.dat";
    {
        TambFile writer;
        ASSERT_TRUE(writer.Open(name, TambFile::OPEN_CREATE, false, &version));
        write(writer);
        writer.Close();
    }
    TambFile reader;
    ASSERT_TRUE(reader.Open(name, TambFile::OPEN_READ, false, nullptr));
    ASSERT_EQ(reader.GetVersion(), version);
    read(reader);
}

// Runs body inside one archive object, as a serialize routine would.
inline void InObject(TambFile& archive, const std::function<void()>& body)
{
    ArchiveObjectScope scope(archive, 0, "test object");
    if (scope.Began())
        body();
}

} // namespace PagesTest
