/*
 * Checks the show journal and the data file against actual files: records written through
 * ShowLogFileC are compared as raw bytes, and raw bytes laid down by the helpers are read back
 * through it. A journal record carries the offset and size of an object's bytes in the data file,
 * so the last test stores a preset, notes where it landed in a record and loads it again through
 * that record. Where a test writes a journal and then looks at the file itself, the writer sits in
 * its own block and is gone before the file is read.
 */
#include "StorageTestSupport.h"

#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "ShowDataObjects/Objects/PresetC.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace StorageTest;

// Copies four bytes out in the machine's own byte order, so the offset need not be aligned. The
// caller must keep offset + 4 within the string, as nothing checks it here.
std::int32_t At32(const std::string& bytes, std::size_t offset)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// A journal file of the given version word followed by raw bytes.
void WriteRawJournal(const std::string& mapped, std::int32_t version, const std::string& body)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &version, 4);
    TempVekRoot::WriteFile(mapped, bytes + body);
}

// A record of the first `length` bytes (24 or 32) as older journals hold
// them.
std::string ShortRecord(double number, std::int32_t second, std::int32_t type, std::int32_t origin,
                        std::int32_t offset, std::size_t length)
{
    // The filler is nonzero on purpose: in a 32-byte record the last 8 bytes keep it, so a reader
    // that took fields from there would show values other than 0. The copies below reach byte 24,
    // so the length must not be less.
    std::string bytes(length, '\x5A');
    std::memcpy(bytes.data(), &number, 8);
    std::memcpy(bytes.data() + 8, &second, 4);
    std::memcpy(bytes.data() + 12, &type, 4);
    std::memcpy(bytes.data() + 16, &origin, 4);
    std::memcpy(bytes.data() + 20, &offset, 4);
    return bytes;
}

TEST_F(StorageFixture, JournalRecordHasTheFortyByteLayout)
{
    const std::string name = "D:\\j.log";
    {
        ShowLogFileC journal(name);
        ASSERT_TRUE(journal.Open(TambFile::OPEN_CREATE));
        EXPECT_TRUE(journal.IsEmpty());
        EXPECT_TRUE(journal.IsCurrentVersion());
        ShowLogEntry record;
        record.number = 15000.0;
        record.secondKey = 3;
        record.type = OBJECT_TYPE_CUE;
        record.origin = ShowLogEntry::ORIGIN_OBJECT;
        record.offset = 1234;
        record.size = 56;
        record.undoStep = 7;
        record.timeStamp = 1700000000;
        record.reserved = 99;
        ASSERT_TRUE(journal.WriteEntry(record));
        EXPECT_FALSE(journal.IsEmpty());
    }
    const std::string bytes = TempVekRoot::ReadFile(Mapped(name));
    // 4 bytes of version word and one record of 40.
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(At32(bytes, 0), 2);
    double number = 0;
    std::memcpy(&number, bytes.data() + 4, 8);
    EXPECT_EQ(number, 15000.0);
    const std::int32_t expected[] = {3, OBJECT_TYPE_CUE, 1, 1234, 56, 7, 1700000000, 99};
    // The words start at byte 12, after the version word (4) and the number (8); the last one, i =
    // 7, is at 40 and ends the file at 44. The failure text counts from the start of the record
    // instead.
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(At32(bytes, 12 + 4 * i), expected[i]) << "field at " << 8 + 4 * i;
}

TEST_F(StorageFixture, OlderJournalsGiveTheirFirstTwentyFourBytes)
{
    for (std::int32_t version : {0, 1}) {
        SCOPED_TRACE(version);
        const std::size_t length = version == 0 ? 24 : 32;
        const std::string name = "D:\\old" + std::to_string(version) + ".log";
        // Five stray bytes follow two whole records, fewer than either record length: for version
        // 0 the file has 4 + 2 * 24 + 5 = 57 bytes.
        WriteRawJournal(Mapped(name), version,
                        ShortRecord(30000.0, -1, OBJECT_TYPE_PRESET, 1, 100, length)
                            + ShortRecord(40000.0, -1, OBJECT_TYPE_GROUP, 1, -1, length) + std::string(5, '\x01'));
        ShowLogFileC journal(name);
        ASSERT_TRUE(journal.Open(TambFile::OPEN_READ));
        EXPECT_EQ(journal.RecordSize(), length);
        journal.SeekToFirstEntry();
        std::vector<ShowLogEntry> records;
        ShowLogEntry record;
        while (journal.ReadEntry(record))
            records.push_back(record);
        ASSERT_EQ(records.size(), 2u) << "the torn tail is not a record";
        EXPECT_EQ(records[0].number, 30000.0);
        EXPECT_EQ(records[0].type, OBJECT_TYPE_PRESET);
        EXPECT_EQ(records[0].offset, 100);
        EXPECT_EQ(records[0].size, 0) << "beyond the first 24 bytes nothing is taken";
        EXPECT_EQ(records[0].undoStep, 0);
        EXPECT_EQ(records[0].timeStamp, 0);
        EXPECT_EQ(records[1].offset, -1);
        EXPECT_FALSE(journal.WriteEntry(records[0])) << "40-byte records do not go into an older journal";
    }
}

TEST_F(StorageFixture, RecordAfterATornTailStaysReadable)
{
    const std::string name = "D:\\torn.log";
    {
        ShowLogFileC journal(name);
        ASSERT_TRUE(journal.Open(TambFile::OPEN_CREATE));
        ShowLogEntry record;
        record.type = OBJECT_TYPE_GROUP;
        record.number = 10000.0;
        ASSERT_TRUE(journal.WriteEntry(record));
    }
    // A crash cut the next record short.
    TempVekRoot::WriteFile(Mapped(name), TempVekRoot::ReadFile(Mapped(name)) + std::string(17, '\x7F'));
    {
        ShowLogFileC journal(name);
        ASSERT_TRUE(journal.Open(TambFile::OPEN_APPEND));
        // The file now has 4 + 40 + 17 bytes, and 17 is what remains after the last whole record.
        EXPECT_EQ(journal.TornTailBytes(), 17u);
        ShowLogEntry record;
        record.type = OBJECT_TYPE_PRESET;
        record.number = 20000.0;
        ASSERT_TRUE(journal.WriteEntry(record));
    }
    const std::vector<ShowLogEntry> records = ReadJournal(name);
    // Had the new record just followed the torn bytes, a reader going in steps of 40 would build
    // its second record from those 17 bytes and the first 23 of the new one.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].type, OBJECT_TYPE_PRESET);
    EXPECT_EQ(records[1].number, 20000.0);
}

TEST_F(StorageFixture, DataFileStoresAndLoadsOneObjectPerRecord)
{
    DataFileC data("D:\\d.dat");
    data.SetContext(m_root.get(), m_context.get());
    ASSERT_TRUE(data.Open(TambFile::OPEN_CREATE, false));
    EXPECT_TRUE(data.Open(TambFile::OPEN_CREATE, false)) << "already open";
    EXPECT_NE(AssertLog().find("!m_file"), std::string::npos);
    m_root->presets.FindOrCreate(20000.0, true)->SetLabel("stored");

    ShowLogEntry preset;
    preset.type = OBJECT_TYPE_PRESET;
    preset.number = 20000.0;
    // The position must be taken at the end and before the store, since the offset and size put
    // into the record below are worked out from it.
    ASSERT_TRUE(data.SeekToEnd());
    const std::uint32_t offset = data.GetPosition();
    EXPECT_TRUE(data.ProcessEntry(preset));
    preset.offset = static_cast<std::int32_t>(offset);
    preset.size = static_cast<std::int32_t>(data.GetPosition() - offset);

    ShowLogEntry missing = preset;
    missing.number = 90000.0;
    EXPECT_FALSE(data.ProcessEntry(missing)) << "a deleted object stores nothing";

    // Run-time objects need the context lock.
    m_context->withLock = false;
    ShowLogEntry parked;
    parked.type = OBJECT_TYPE_PARK;
    EXPECT_FALSE(data.ProcessEntry(parked));
    EXPECT_NE(AssertLog().find("m_ctxa && m_ctxa->GetLock()"), std::string::npos);
    m_context->withLock = true;

    data.SetStoring(false);
    // The preset is removed first, so that finding it afterwards proves the load made it again;
    // the lookup with false creates nothing.
    m_root->presets.DeleteRange(20000.0, -1.0);
    EXPECT_TRUE(data.ProcessAt(preset));
    ASSERT_NE(m_root->presets.FindOrCreate(20000.0, false), nullptr);
    EXPECT_STREQ(m_root->presets.FindOrCreate(20000.0, false)->GetLabel(), "stored");

    ShowLogEntry unknown = preset;
    unknown.type = OBJECT_TYPE_PARAMETER_TYPE;
    EXPECT_TRUE(data.ProcessAt(unknown)) << "an unknown kind reads nothing";
    ShowLogEntry deleted = preset;
    deleted.offset = -1;
    EXPECT_TRUE(data.ProcessAt(deleted));

    // A region that holds no object is not loaded.
    ShowLogEntry inside = preset;
    // Start and size move together, so the region still ends where the object ends but begins 3
    // bytes inside it: 100 and 56 would become 103 and 53.
    inside.offset += 3;
    inside.size -= 3;
    // Without this a preset left from the earlier load could be found below, and the null lookup
    // would say nothing about the failed one.
    m_root->presets.DeleteRange(20000.0, -1.0);
    EXPECT_FALSE(data.ProcessAt(inside));
    EXPECT_EQ(m_root->presets.FindOrCreate(20000.0, false), nullptr);
    EXPECT_NE(AssertLog().find("no object at offset"), std::string::npos);
}

} // namespace
