#pragma once
// Archive helpers for the target, settings and level-holding object tests:
// store an object and load it into another, through a file or in memory;
// a target filled in every member.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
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

// A target with something in every member: two parts (enabled), a link,
// references, levels, effect assignments and effect entries.
inline void FillTarget(TargetC& target)
{
    target.SetNumber(25000.0);
    target.SetListNumber(2.0);
    target.SetLabel("Sunrise");
    target.SetHold(true);
    target.SetAllFade(true);
    target.SetLink(TObjectId(70000.0, 3.0, -1.0));
    target.SetLoopCount(4);
    target.SetPartsEnabled(true);
    TargetPartC* one = target.GetParts().FindOrCreate(1.0, true);
    one->SetRate(80);
    one->GetTiming().SetSlot(2500, 100, 0, false);
    TargetPartC* two = target.GetParts().FindOrCreate(2.0, true);
    two->SetRate(1999);
    two->SetMode(TargetPartC::MODE_ASSERTED);
    two->SetLabel("part two");
    two->SetMark(true);
    TargetRefC* follow = target.GetReferences().Add();
    follow->SetKind(1);
    follow->SetValue(1500);
    TargetRefC* group = target.GetReferences().Add();
    group->SetKind(2);
    group->SetSource(5);
    group->SetIdentity(TObjectId(12.0, -1.0, -1.0));
    ParamLevelC* level = target.GetLevels().FindEntry(10, 1, true);
    level->SetLevel(75.0);
    level->SetPart(2.0);
    level->SetTime(3000);
    target.GetLevels().FindEntry(11, 2, true)->SetLevel(40.0);
    target.GetEffectAssignments().FindEntry(10, 2, true)->SetKind5Level(30000.0);
    TargetEffectC* effect = target.GetEffectEntries().FindOrCreate(30000.0, true);
    effect->SetSize(250);
    effect->SetAxis(45);
    effect->GetChannels().FindEntry(10, 2, true);
}

} // namespace TargetTest
