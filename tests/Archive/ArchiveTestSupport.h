#pragma once
// Helpers of the archive tests: a fixture with its own VEK_ROOT whose
// assertion log can be read back, byte builders for hand-made archives, and
// a small nested record schema.

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/LogDirectory.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace ArchiveTest {

// Each test gets its own VEK_ROOT; assertion lines go to "D:\VekAsserts.txt".
class ArchiveFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_root.Path() + "/d");
        ReadLogDirectory();
    }

    std::string AssertLog() const { return TempVekRoot::ReadFile(m_root.Path() + "/d/VekAsserts.txt"); }
    bool Logged(const std::string& text) const { return AssertLog().find("EXP(" + text + ")") != std::string::npos; }
    std::string Mapped(const std::string& windowsPath) const { return m_root.Mapped(windowsPath); }

    // Stores through `write` into a new file archive and returns its bytes.
    std::string StoreFile(std::int32_t version, const std::function<void(TambFile&)>& write,
                          const char* name = "D:\\archive.dat")
    {
        TambFile archive;
        EXPECT_TRUE(archive.Open(name, TambFile::OPEN_CREATE, false, &version));
        write(archive);
        archive.Close();
        return TempVekRoot::ReadFile(Mapped(name));
    }

    // Writes bytes as a file and opens it for loading.
    void OpenBytes(TambFile& archive, const std::string& bytes, const char* name = "D:\\input.dat")
    {
        TempVekRoot::WriteFile(Mapped(name), bytes);
        ASSERT_TRUE(archive.Open(name, TambFile::OPEN_READ, false, nullptr));
    }

    TempVekRoot m_root;
};

// Little-endian byte builders.
inline std::string Int32Bytes(std::int32_t v)
{
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}
inline std::string DoubleBytes(double v)
{
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}
inline std::string TextBytes(const std::string& text)
{
    return Int32Bytes(static_cast<std::int32_t>(text.size())) + text;
}
inline const std::string START = TambFile::OBJECT_START_MARKER;
inline const std::string END = TambFile::OBJECT_END_MARKER;
// Object start with its version byte (archive version 2 and later).
inline std::string Start(unsigned char objectVersion)
{
    return START + std::string(1, static_cast<char>(objectVersion));
}

// Owns a heap string as SerializeString hands it over.
struct HeapText {
    char* text = nullptr;
    HeapText() = default;
    explicit HeapText(const char* initial) : text(TambFile::CopyString(initial)) {}
    ~HeapText() { TambFile::FreeString(text); }
    HeapText(const HeapText&) = delete;
    HeapText& operator=(const HeapText&) = delete;
    std::string Str() const { return text ? std::string(text) : std::string("<null>"); }
};

// A leaf record with one field of every kind, and a parent holding two
// leaves between its own fields.
struct Leaf {
    bool flag = false;
    std::int32_t count = -1;
    std::uint32_t mask = 0;
    double level = -1.0;
    HeapText label;
    char name[16] = "";

    void Serialize(TambFile& archive)
    {
        ArchiveObjectScope scope(archive, 1, "Leaf");
        if (!scope.Began())
            return;
        archive.SerializeBool(flag).SerializeInt(count).SerializeUInt(mask).SerializeDouble(level);
        archive.SerializeString(label.text).SerializeStrBuf(name, sizeof name);
    }
};

struct Parent {
    std::int32_t id = 0;
    HeapText title;
    Leaf leaves[2];
    double tail = 0.0;

    void Serialize(TambFile& archive)
    {
        ArchiveObjectScope scope(archive, 0, "Parent");
        if (!scope.Began())
            return;
        archive.SerializeInt(id).SerializeString(title.text);
        for (Leaf& leaf : leaves)
            leaf.Serialize(archive);
        archive.SerializeDouble(tail);
    }
};

inline void Fill(Parent& p, int seed)
{
    p.id = seed;
    TambFile::FreeString(p.title.text);
    p.title.text = TambFile::CopyString(("title " + std::to_string(seed)).c_str());
    for (int i = 0; i < 2; ++i) {
        Leaf& leaf = p.leaves[i];
        leaf.flag = (seed + i) % 2 == 0;
        leaf.count = -seed * 7 - i;
        leaf.mask = 0xF0000000u + static_cast<std::uint32_t>(seed + i);
        leaf.level = seed * 0.25 + i;
        TambFile::FreeString(leaf.label.text);
        leaf.label.text = TambFile::CopyString(("leaf " + std::to_string(seed * 10 + i)).c_str());
        std::snprintf(leaf.name, sizeof leaf.name, "n%d", seed + i);
    }
    p.tail = seed * 1.5;
}

inline void ExpectSame(const Parent& a, const Parent& b)
{
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.title.Str(), b.title.Str());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a.leaves[i].flag, b.leaves[i].flag);
        EXPECT_EQ(a.leaves[i].count, b.leaves[i].count);
        EXPECT_EQ(a.leaves[i].mask, b.leaves[i].mask);
        EXPECT_EQ(a.leaves[i].level, b.leaves[i].level);
        EXPECT_EQ(a.leaves[i].label.Str(), b.leaves[i].label.Str());
        EXPECT_STREQ(a.leaves[i].name, b.leaves[i].name);
    }
    EXPECT_EQ(a.tail, b.tail);
}

} // namespace ArchiveTest
