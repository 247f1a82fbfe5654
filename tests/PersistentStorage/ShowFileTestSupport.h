#pragma once
// Helpers of the show file tests: a fixture with its own VEK_ROOT, working
// files in the program's folder and byte access to the files written.

#include "Archive/TambFile.h"
#include "Common/LogDirectory.h"
#include "PersistentStorage/ShowInformationC.h"
#include "Platform/DrivePath.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace ShowFileTest {

inline std::string ProgramFile(const char* name)
{
    return Platform::MapDrivePath(Platform::JoinWindowsPath(Platform::ProgramDirectory(), name));
}

inline bool Exists(const std::string& mapped)
{
    std::error_code ec;
    return std::filesystem::exists(mapped, ec);
}

inline std::int32_t Int32At(const std::string& bytes, std::size_t offset)
{
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

inline std::uint16_t UInt16At(const std::string& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset])
                                      | (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
}

inline void PutInt32(std::string& bytes, std::size_t offset, std::int32_t v)
{
    std::memcpy(bytes.data() + offset, &v, 4);
}

// A data file and a journal of realistic make: archives with a version word
// and framed objects carrying numbers and texts, long enough that the packer
// clears its table several times.
inline std::string SampleArchive(std::int32_t version, int objects, const char* label)
{
    std::string out(reinterpret_cast<const char*>(&version), 4);
    for (int i = 0; i < objects; ++i) {
        out += "<@OBJ?>";
        out += '\0';
        double number = i * 10000.0;
        out.append(reinterpret_cast<const char*>(&number), 8);
        const std::string text = std::string(label) + " " + std::to_string(i * 7919 % 1000);
        std::int32_t length = static_cast<std::int32_t>(text.size());
        out.append(reinterpret_cast<const char*>(&length), 4);
        out += text;
        out += "<*OBJ?>";
    }
    return out;
}

class ShowFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_root.Path() + "/d/Shows");
        ReadLogDirectory();
    }

    std::string Mapped(const std::string& windowsPath) const { return m_root.Mapped(windowsPath); }
    std::string ReadMapped(const std::string& windowsPath) const { return TempVekRoot::ReadFile(Mapped(windowsPath)); }
    void WriteMapped(const std::string& windowsPath, const std::string& bytes) const
    {
        TempVekRoot::WriteFile(Mapped(windowsPath), bytes);
    }

    void WriteWorkingFiles(const std::string& data, const std::string& journal, bool multiConsole = false)
    {
        TempVekRoot::WriteFile(ProgramFile(multiConsole ? "showdatmc.dat" : "showdat.dat"), data);
        TempVekRoot::WriteFile(ProgramFile(multiConsole ? "showlogmc.log" : "showlog.log"), journal);
    }

    bool TemporaryPairExists() const
    {
        return Exists(ProgramFile("~osrdata.dat")) || Exists(ProgramFile("~osrdata.log"));
    }

    TempVekRoot m_root;
};

} // namespace ShowFileTest
