/*
 * Tests of show archive files, from single header fields up to whole saves and reads. The fixture
 * lays down a working pair, a data file and a journal; the writer packs the two into one .zod
 * file, and the reader unpacks that file into a temporary pair that lasts as long as the reader
 * does. Some tests take the written bytes apart by offset, others change bytes or build headers by
 * hand and expect a given result code. The save tests then look at the target name, the path kept
 * in the show information, and what is left in the folder after a failed or interrupted save. The
 * last tests need no fixture and check the size bound, the password rules and the result texts
 * directly.
 */
#include "ShowFileTestSupport.h"

#include "Archive/Crc16.h"
#include "Archive/LzwDecoderC.h"
#include "Archive/LzwEncoderC.h"
#include "PersistentStorage/ShowArchiveHeaderC.h"
#include "PersistentStorage/ShowArchiveReaderC.h"
#include "PersistentStorage/ShowArchiveWriterC.h"
#include "Platform/FakeLocalClockC.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace ShowFileTest;

namespace {

constexpr const char* kShow = "D:\\Shows\\Gala.zod";

// Starts from 0, the same seed the CRC fields of the header are checked against; with another seed
// the hand-built headers would be refused.
std::uint16_t Crc(const std::string& bytes)
{
    return Crc16Update(bytes.data(), bytes.size(), 0);
}

std::string Unpack(const std::string& packed, std::size_t size)
{
    // The output is sized before decoding, so a stream that gives fewer bytes leaves zeros at the
    // end and fails twice: once on the count here, once on the caller's comparison of the
    // contents.
    std::string out(size, '\0');
    auto decoder = std::make_unique<LzwDecoderC>();
    const std::int64_t n = decoder->Decompress(reinterpret_cast<std::uint8_t*>(out.data()), out.size(),
                                               reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size());
    EXPECT_EQ(n, static_cast<std::int64_t>(size));
    return out;
}

// A header built by hand around the given block fields.
std::string HeaderWith(std::int32_t packed1, std::int32_t unpacked1, std::int32_t packed2, std::int32_t unpacked2,
                       std::uint16_t crc1, std::uint16_t crc2)
{
    // The password is left unset, so the block fields are all that differs between two headers
    // built here. Nothing checks them for sense, which lets callers put in negative or huge sizes.
    ShowArchiveHeaderC header;
    header.SetPackedSize1(packed1);
    header.SetUnpackedSize1(unpacked1);
    header.SetPackedSize2(packed2);
    header.SetUnpackedSize2(unpacked2);
    header.SetCrc1(crc1);
    header.SetCrc2(crc2);
    std::size_t size = 0;
    // Without a buffer, Build only reports the room it wants in size. That is an upper figure, not
    // the final length.
    header.Build(nullptr, size);
    std::string bytes(size, '\0');
    // The second call writes the header and sets size to the bytes really used. The string must
    // then be cut to that length, or spare bytes would sit between the header and the first block
    // and shift both blocks.
    header.Build(reinterpret_cast<std::uint8_t*>(bytes.data()), size);
    bytes.resize(size);
    return bytes;
}

// Gives each test a fresh working pair, a clock that stands still and an empty show information
// record. Writers and readers are made per call, while the record is shared, so a path remembered
// by one save is still there for the next.
class ShowArchiveTest : public ShowFileFixture {
protected:
    void SetUp() override
    {
        ShowFileFixture::SetUp();
        // The two halves differ in text and size, so a writer or reader that swapped the blocks
        // would fail the comparisons.
        m_data = SampleArchive(5, 3000, "Cue");
        m_journal = SampleArchive(2, 2000, "Journal record");
        WriteWorkingFiles(m_data, m_journal);
    }

    bool WriteShow(const char* path = kShow, const char* password = nullptr)
    {
        ShowArchiveWriterC writer(m_clock);
        // The three flags are time-stamped name, multi-console save and remember-path. This is the
        // plain case: the file goes to the given path and the information record takes that path.
        return writer.Write(&m_information, password, path, false, false, true);
    }

    int ReadShow(const char* path, const char* password = nullptr)
    {
        // The reader dies on return and takes its temporary pair with it, so only the result code
        // is left. A test that wants to see the unpacked files has to keep a reader of its own.
        ShowArchiveReaderC reader;
        return reader.Read(password, path);
    }

    std::string m_data;
    std::string m_journal;
    // Stands at 19:30:05 on 1 March 2024 until a test calls Set, which makes the time-stamped
    // names predictable.
    Platform::FakeLocalClockC m_clock{2024, 3, 1, 19, 30, 5};
    ShowInformationC m_information;
};

} // namespace

TEST_F(ShowArchiveTest, WrittenFileHasItsHeaderAndBlocksAndReadsBack)
{
    ASSERT_TRUE(WriteShow());
    const std::string file = ReadMapped(kShow);
    // 54 is the fixed part of the header: 38 identifier characters, three 32-bit integers at 38,
    // 42 and 46, and two CRCs at 50 and 52. 38 + 12 + 4 = 54, and the packed information block
    // follows.
    ASSERT_GT(file.size(), 54u);

    EXPECT_EQ(file.substr(0, 38), "{89A3EE2C-735C-41a8-BD16-DE6E1ED5308D}");
    EXPECT_EQ(Int32At(file, 38), 0);
    // Counted from the start of the file and including the packed information block, so it is also
    // the offset of block 1.
    const std::int32_t headerLength = Int32At(file, 42);
    // The information size is counted with the fixed part and before packing: 54 + 20 bytes = 74
    // when there is no password.
    EXPECT_EQ(Int32At(file, 46), 74);
    // The CRCs cover the unpacked contents, not the packed bytes, so they also catch a stream that
    // decodes without error to the wrong data.
    EXPECT_EQ(UInt16At(file, 50), Crc(m_data));
    EXPECT_EQ(UInt16At(file, 52), Crc(m_journal));

    // The information block: no password (-1), then the four block sizes.
    const std::string information = Unpack(file.substr(54, headerLength - 54), 20);
    EXPECT_EQ(Int32At(information, 0), -1);
    const std::int32_t packed1 = Int32At(information, 4);
    const std::int32_t packed2 = Int32At(information, 12);
    EXPECT_EQ(Int32At(information, 8), static_cast<std::int32_t>(m_data.size()));
    EXPECT_EQ(Int32At(information, 16), static_cast<std::int32_t>(m_journal.size()));
    EXPECT_LT(packed1, static_cast<std::int32_t>(m_data.size()));
    // The file must end exactly with block 2. This is an ASSERT because the cuts below rely on
    // these sizes being right.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(headerLength + packed1 + packed2));
    EXPECT_EQ(Unpack(file.substr(headerLength, packed1), m_data.size()), m_data);
    EXPECT_EQ(Unpack(file.substr(headerLength + packed1), m_journal.size()), m_journal);
    EXPECT_STREQ(m_information.GetShowFilePath(), kShow);

    {
        // The inner scope ends the reader's life before the check after it; inside, the temporary
        // pair must still be on disk.
        ShowArchiveReaderC reader;
        ASSERT_EQ(reader.Read(nullptr, kShow), ShowArchiveReaderC::READ_OK);
        EXPECT_EQ(reader.GetDataFileName(), "C:\\Program Files\\QEL\\VEK\\~osrdata.dat");
        EXPECT_EQ(reader.GetJournalFileName(), "C:\\Program Files\\QEL\\VEK\\~osrdata.log");
        EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("~osrdata.dat")), m_data);
        EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("~osrdata.log")), m_journal);
    }
    EXPECT_FALSE(TemporaryPairExists()) << "the reader deletes its pair when destroyed";
    // Reading goes to the temporary pair only, so the working files must be as the fixture wrote
    // them.
    EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("showdat.dat")), m_data);
    EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("showlog.log")), m_journal);
}

TEST_F(ShowArchiveTest, ExtensionIsZodInAnyCase)
{
    ASSERT_TRUE(WriteShow());
    const std::string file = ReadMapped(kShow);
    // Every row gets the same sound bytes, so the path alone decides the code. The row with .zod
    // in the folder name shows that only the last part of the path counts.
    struct Case {
        const char* path;
        int code;
    } cases[] = {
        {"D:\\Shows\\X.ZOD", ShowArchiveReaderC::READ_OK},
        {"D:\\Shows\\show.Zod", ShowArchiveReaderC::READ_OK},
        {"D:\\Shows\\show.zip", ShowArchiveReaderC::READ_BAD_EXTENSION},
        {"D:\\Shows\\show", ShowArchiveReaderC::READ_BAD_EXTENSION},
        {"D:\\Shows\\show.zodx", ShowArchiveReaderC::READ_BAD_EXTENSION},
        {"D:\\Shows.zod\\show", ShowArchiveReaderC::READ_BAD_EXTENSION},
        {"D:\\Shows\\missing.zod", ShowArchiveReaderC::READ_CANNOT_OPEN},
    };
    for (const Case& c : cases) {
        // The missing file is the one row that is not written: its name passes the extension
        // check, and the failure comes from the open.
        if (c.code != ShowArchiveReaderC::READ_CANNOT_OPEN)
            WriteMapped(c.path, file);
        EXPECT_EQ(ReadShow(c.path), c.code) << c.path;
    }
    // A null path counts as a path without the right extension and must not crash.
    EXPECT_EQ(ReadShow(nullptr), ShowArchiveReaderC::READ_BAD_EXTENSION);
}

TEST_F(ShowArchiveTest, OlderIdentifierReadsLikeTheCurrentOne)
{
    ASSERT_TRUE(WriteShow());
    std::string file = ReadMapped(kShow);
    // Both identifiers are 38 characters long, so the replacement moves no offset and the rest of
    // the header stays valid.
    file.replace(0, 38, "{2EFC2717-1CCD-4584-AD3C-6DDAF240A074}");
    WriteMapped("D:\\Shows\\Old.zod", file);

    ShowArchiveReaderC reader;
    ASSERT_EQ(reader.Read(nullptr, "D:\\Shows\\Old.zod"), ShowArchiveReaderC::READ_OK);
    EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("~osrdata.dat")), m_data);
    EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("~osrdata.log")), m_journal);
}

TEST_F(ShowArchiveTest, DamagedFilesGiveTheirCodeAndLeaveNoTemporaryPair)
{
    ASSERT_TRUE(WriteShow());
    const std::string good = ReadMapped(kShow);
    const std::int32_t headerLength = Int32At(good, 42);
    // The packed sizes lie inside the packed information block and cannot be read by offset, so
    // the header is parsed to get them.
    ShowArchiveHeaderC header;
    ASSERT_TRUE(header.Parse(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()));
    const std::int32_t packed1 = header.GetPackedSize1();
    const std::int32_t packed2 = header.GetPackedSize2();
    // Both packed blocks in one piece, ready to be put behind a hand-built header.
    const std::string blocks = good.substr(headerLength);
    const std::int32_t u1 = static_cast<std::int32_t>(m_data.size());
    const std::int32_t u2 = static_cast<std::int32_t>(m_journal.size());
    const std::uint16_t c1 = Crc(m_data);
    const std::uint16_t c2 = Crc(m_journal);

    // Early rows change or cut the good file; 50 bytes, for example, keep the identifier and three
    // integers but lose both CRCs. Later rows build a well-formed header around one wrong field,
    // so only the checks on the block fields can refuse them. In the wrapping row 0x7FFFFFFF +
    // 0x7FFFFFFF is -2 in 32 bits, which a plain sum would take for a small size.
    struct Case {
        const char* what;
        // Called only when its row's turn comes. The lambdas hold the locals above by reference,
        // so those must stay unchanged until the loop is done.
        std::function<std::string()> make;
        int code;
    } cases[] = {
        {"unknown identifier", [&] { std::string f = good; f[5] = 'x'; return f; }, ShowArchiveReaderC::READ_INCOMPATIBLE},
        {"shorter than the identifier", [&] { return good.substr(0, 20); }, ShowArchiveReaderC::READ_INCOMPATIBLE},
        {"empty file", [&] { return std::string(); }, ShowArchiveReaderC::READ_INCOMPATIBLE},
        {"identifier only", [&] { return good.substr(0, 50); }, ShowArchiveReaderC::READ_CORRUPT},
        {"flipped byte in block 2",
         [&] { std::string f = good; f[headerLength + packed1 + packed2 / 2] ^= 0x5A; return f; },
         ShowArchiveReaderC::READ_CORRUPT},
        {"flipped byte in block 1",
         [&] { std::string f = good; f[headerLength + packed1 / 3] ^= 0x01; return f; }, ShowArchiveReaderC::READ_CORRUPT},
        {"one byte short", [&] { return good.substr(0, good.size() - 1); }, ShowArchiveReaderC::READ_CORRUPT},
        {"CRC 2 differs", [&] { std::string f = good; f[52] ^= 0x10; return f; }, ShowArchiveReaderC::READ_CORRUPT},
        {"header length below 54", [&] { std::string f = good; PutInt32(f, 42, 10); return f; }, ShowArchiveReaderC::READ_CORRUPT},
        {"header length past the end", [&] { std::string f = good; PutInt32(f, 42, 0x7FFFFFFF); return f; }, ShowArchiveReaderC::READ_CORRUPT},
        {"negative information size", [&] { std::string f = good; PutInt32(f, 46, -1); return f; }, ShowArchiveReaderC::READ_CORRUPT},
        {"huge information size", [&] { std::string f = good; PutInt32(f, 46, 0x7FFFFFFF); return f; }, ShowArchiveReaderC::READ_CORRUPT},
        {"information block damaged", [&] { std::string f = good; f[54] ^= 0x7F; f[55] ^= 0x7F; return f; }, ShowArchiveReaderC::READ_CORRUPT},
        {"negative packed size", [&] { return HeaderWith(-1, u1, packed2, u2, c1, c2) + blocks; }, ShowArchiveReaderC::READ_CORRUPT},
        {"negative unpacked size", [&] { return HeaderWith(packed1, -5, packed2, u2, c1, c2) + blocks; }, ShowArchiveReaderC::READ_CORRUPT},
        {"packed sizes whose 32-bit sum wraps",
         [&] { return HeaderWith(0x7FFFFFFF, u1, 0x7FFFFFFF, u2, c1, c2) + blocks; }, ShowArchiveReaderC::READ_CORRUPT},
        {"unpacked size beyond what the packed bytes can give",
         [&] { return HeaderWith(packed1, 0x7FFFFFF0, packed2, u2, c1, c2) + blocks; }, ShowArchiveReaderC::READ_CORRUPT},
        {"unpacked size one too small", [&] { return HeaderWith(packed1, u1 - 1, packed2, u2, c1, c2) + blocks; }, ShowArchiveReaderC::READ_CORRUPT},
        {"unpacked size one too large", [&] { return HeaderWith(packed1, u1, packed2, u2 + 1, c1, c2) + blocks; }, ShowArchiveReaderC::READ_CORRUPT},
        {"empty block with a size", [&] { return HeaderWith(packed1, u1, 0, 5, c1, 0) + blocks.substr(0, packed1); }, ShowArchiveReaderC::READ_CORRUPT},
        {"empty block with a CRC", [&] { return HeaderWith(packed1, u1, 0, 0, c1, 0x1234) + blocks.substr(0, packed1); }, ShowArchiveReaderC::READ_CORRUPT},
    };
    for (const Case& c : cases) {
        WriteMapped("D:\\Shows\\Damaged.zod", c.make());
        EXPECT_EQ(ReadShow("D:\\Shows\\Damaged.zod"), c.code) << c.what;
        // Checked after every row, because some damage shows only once unpacking has begun, and
        // files left by one row would otherwise be blamed on a later one.
        EXPECT_FALSE(TemporaryPairExists()) << c.what;
    }
    EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("showdat.dat")), m_data);
    EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("showlog.log")), m_journal);

    // The same blocks under a sound hand-made header read back.
    WriteMapped("D:\\Shows\\Rebuilt.zod", HeaderWith(packed1, u1, packed2, u2, c1, c2) + blocks);
    // The control for the rows above: with true values the hand-built header is accepted, so those
    // rows fail because of the field they change and not because of how they are built.
    EXPECT_EQ(ReadShow("D:\\Shows\\Rebuilt.zod"), ShowArchiveReaderC::READ_OK);
}

TEST_F(ShowArchiveTest, FilesThatCannotBeTakenInGiveTheirCodes)
{
    // A folder with the show's name cannot be opened as a file.
    std::filesystem::create_directories(Mapped("D:\\Shows\\Folder.zod"));
    EXPECT_EQ(ReadShow("D:\\Shows\\Folder.zod"), ShowArchiveReaderC::READ_CANNOT_OPEN);

    // Larger than any header can describe: refused before anything is read.
    const std::string huge = Mapped("D:\\Shows\\Huge.zod");
    {
        std::FILE* f = std::fopen(huge.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Sets the length without writing the contents, one byte past the limit, so the test needs
        // no real data of that size.
        ASSERT_EQ(::ftruncate(::fileno(f), static_cast<off_t>(ShowArchiveReaderC::MAX_FILE_SIZE + 1)), 0);
        std::fclose(f);
    }
    EXPECT_EQ(ReadShow("D:\\Shows\\Huge.zod"), ShowArchiveReaderC::READ_OUT_OF_MEMORY);
    std::filesystem::remove(huge);

    // The temporary pair's folder cannot be made: a file stands where it belongs.
    ASSERT_TRUE(WriteShow());
    // The show has to be written before this: the working pair lives below this folder and goes
    // with it, and a later save would have nothing to pack.
    std::filesystem::remove_all(Mapped("C:\\Program Files\\QEL"));
    TempVekRoot::WriteFile(Mapped("C:\\Program Files\\QEL"), "not a folder");
    EXPECT_EQ(ReadShow(kShow), ShowArchiveReaderC::READ_NO_TEMPORARY_NAMES);
}

TEST_F(ShowArchiveTest, PasswordProtectedFilesAreRefusedWithoutTheirPassword)
{
    ASSERT_TRUE(WriteShow(kShow, "Secret"));
    const std::string file = ReadMapped(kShow);
    // Each password character adds one byte to the information block: 54 + 20 + 6 = 80.
    EXPECT_EQ(Int32At(file, 46), 74 + 6);
    ShowArchiveHeaderC header;
    ASSERT_TRUE(header.Parse(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    EXPECT_EQ(header.GetPasswordLength(), 6);

    EXPECT_EQ(ReadShow(kShow), ShowArchiveReaderC::READ_AUTHENTICATION);
    EXPECT_EQ(ReadShow(kShow, ""), ShowArchiveReaderC::READ_AUTHENTICATION);
    // The same letters in reverse order have the right length, so comparing lengths, or a plain
    // sum of the characters, would let this one through.
    EXPECT_EQ(ReadShow(kShow, "terceS"), ShowArchiveReaderC::READ_AUTHENTICATION);
    EXPECT_FALSE(TemporaryPairExists());
    EXPECT_EQ(ReadShow(kShow, "Secret"), ShowArchiveReaderC::READ_OK);

    // A password given for a file without one is refused too.
    ASSERT_TRUE(WriteShow("D:\\Shows\\Open.zod"));
    EXPECT_EQ(ReadShow("D:\\Shows\\Open.zod", "Secret"), ShowArchiveReaderC::READ_AUTHENTICATION);
}

TEST_F(ShowArchiveTest, EmptyJournalIsAnEmptyBlock)
{
    WriteWorkingFiles(m_data, "");
    ASSERT_TRUE(WriteShow());
    const std::string file = ReadMapped(kShow);
    ShowArchiveHeaderC header;
    ASSERT_TRUE(header.Parse(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    EXPECT_EQ(header.GetPackedSize2(), 0);
    EXPECT_EQ(header.GetUnpackedSize2(), 0);
    EXPECT_EQ(header.GetCrc2(), 0);
    // With an empty journal nothing follows block 1: no packed bytes are written for it, not even
    // an empty stream.
    EXPECT_EQ(file.size(), static_cast<std::size_t>(header.GetHeaderLength() + header.GetPackedSize1()));

    ShowArchiveReaderC reader;
    ASSERT_EQ(reader.Read(nullptr, kShow), ShowArchiveReaderC::READ_OK);
    // The empty file must really be made. This is asked on its own, so that the empty contents
    // compared next belong to a file that is there.
    EXPECT_TRUE(Exists(ProgramFile("~osrdata.log")));
    EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("~osrdata.log")), "");
    EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("~osrdata.dat")), m_data);
}

TEST_F(ShowArchiveTest, TimeStampedNameComesFromTheClockNotFromTheShow)
{
    // Texts inside a show come from whoever wrote it; none of them may steer
    // where a save goes.
    m_information.SetLastSaved("..\\..\\Windows\\x: y:z");
    ShowArchiveWriterC writer(m_clock);
    ASSERT_TRUE(writer.Write(&m_information, nullptr, kShow, true, false, true));
    // The stamp goes between the stem and the extension. The time is written with hyphens, since
    // Windows allows no colon in a file name.
    EXPECT_EQ(writer.GetTargetName(), "D:\\Shows\\Gala 2024-03-01 19-30-05.zod");
    EXPECT_TRUE(Exists(Mapped("D:\\Shows\\Gala 2024-03-01 19-30-05.zod")));
    // The time-stamped file takes the place of the plain one; no second copy appears under the
    // name that was passed in.
    EXPECT_FALSE(Exists(Mapped(kShow)));
    EXPECT_STREQ(m_information.GetShowFilePath(), "D:\\Shows\\Gala 2024-03-01 19-30-05.zod");
    EXPECT_EQ(ReadShow("D:\\Shows\\Gala 2024-03-01 19-30-05.zod"), ShowArchiveReaderC::READ_OK);

    m_clock.Set(2025, 12, 31, 23, 59, 59);
    // The same writer is used again with remember-path off: the target name follows the moved
    // clock, but the record must still hold the path of the first save.
    ASSERT_TRUE(writer.Write(&m_information, nullptr, kShow, true, false, false));
    EXPECT_EQ(writer.GetTargetName(), "D:\\Shows\\Gala 2025-12-31 23-59-59.zod");
    EXPECT_STREQ(m_information.GetShowFilePath(), "D:\\Shows\\Gala 2024-03-01 19-30-05.zod")
        << "without remember-path the show keeps its path";
}

TEST_F(ShowArchiveTest, MultiConsoleSavePacksTheCopiesAndKeepsThePath)
{
    // Texts that neither half from SetUp contains, so reading them back shows which pair was
    // packed.
    const std::string mcData = SampleArchive(5, 10, "Master");
    const std::string mcJournal = SampleArchive(2, 10, "Master journal");
    WriteWorkingFiles(mcData, mcJournal, true);
    ShowArchiveWriterC writer(m_clock);
    ASSERT_TRUE(writer.Write(&m_information, nullptr, kShow, false, true, true));
    // The call asks for the path to be remembered, but the multi-console flag wins, and the record
    // stays as empty as it began.
    EXPECT_STREQ(m_information.GetShowFilePath(), "");

    ShowArchiveReaderC reader;
    ASSERT_EQ(reader.Read(nullptr, kShow), ShowArchiveReaderC::READ_OK);
    EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("~osrdata.dat")), mcData);
    EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("~osrdata.log")), mcJournal);
}

TEST_F(ShowArchiveTest, FailedSaveLeavesTheOldShowWhole)
{
    ASSERT_TRUE(WriteShow());
    const std::string old = ReadMapped(kShow);
    // Lists the folder as it is, names with a leading dot included, so a temporary file left by a
    // save would show up. The order of a directory listing is not fixed, which does not matter as
    // long as one name is expected.
    const auto folderEntries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Mapped("D:\\Shows")))
            names.push_back(entry.path().filename().string());
        return names;
    };

    // A source that cannot be read: the target is not touched.
    std::filesystem::remove(ProgramFile("showlog.log"));
    EXPECT_FALSE(WriteShow());
    EXPECT_EQ(ReadMapped(kShow), old);

    // A full disk in the middle of the write: the old show stays whole and
    // no partial file is left beside it.
    WriteWorkingFiles(SampleArchive(5, 20000, "Bigger show"), m_journal);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored
    // the write fails with an error instead, which is what the writer has to handle. It must be
    // set before the limit is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is changed. The hard limit stays as it was, so the process may raise the
    // soft one again without extra rights.
    struct rlimit small = saved;
    // A little more than the old show needs, so the save gets under way and then fails on the
    // larger data.
    small.rlim_cur = static_cast<rlim_t>(old.size() + 100);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only stored here and checked once the limit is lifted: a failing ASSERT in
    // between would leave the rest of the process unable to write larger files.
    const bool written = WriteShow();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadMapped(kShow), old);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"Gala.zod"});
    EXPECT_STREQ(m_information.GetShowFilePath(), kShow);

    // With room again the new show replaces the old one.
    EXPECT_TRUE(WriteShow());
    EXPECT_NE(ReadMapped(kShow), old);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"Gala.zod"});
}

TEST_F(ShowArchiveTest, SaveRemovesStaleTemporaryShowFilesOfItsFolderOnly)
{
    // Makes a file and moves its modification time back by the given minutes; 0 leaves it looking
    // just written.
    const auto age = [&](const char* name, std::chrono::minutes minutes) {
        const std::string path = Mapped(std::string("D:\\Shows\\") + name);
        TempVekRoot::WriteFile(path, "left over");
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - minutes);
    };
    age(".Gala.zod.Ab3xYz", std::chrono::minutes(5));    // a save killed long ago
    age(".Other.ZOD.q1W2e3", std::chrono::minutes(5));   // any show of the folder
    age(".Gala.zod.Fresh1", std::chrono::minutes(0));    // maybe a save running now
    age(".notes.txt.Ab3xYz", std::chrono::minutes(5));   // not ours
    age("Gala.zod.Ab3xYz", std::chrono::minutes(5));     // not hidden
    ASSERT_TRUE(WriteShow());
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Mapped("D:\\Shows")))
        names.insert(entry.path().filename().string());
    // Six names stood in the folder with the new show, and two were swept. To go, a name needs the
    // leading dot, .zod in any case before the suffix, and enough age. A set is compared because
    // the listing has no fixed order.
    EXPECT_EQ(names, (std::set<std::string> {"Gala.zod", ".Gala.zod.Fresh1", ".notes.txt.Ab3xYz", "Gala.zod.Ab3xYz"}));
}

TEST(ShowArchiveReader, UnpackedSizeIsBoundedByWhatTheCodecCanExpandTo)
{
    // The longest strings a stream can build: one byte repeated.
    for (const std::size_t length : {std::size_t {1}, std::size_t {1000}, std::size_t {300000}, std::size_t {4} << 20}) {
        // A run of one value lets the strings in the table grow as fast as they can, which is the
        // best ratio the encoder reaches and so the hardest test of the bound.
        const std::vector<std::uint8_t> source(length, 0x55);
        LzwEncoderC encoder;
        std::vector<std::uint8_t> packed(LzwEncoderC::MaxCompressedSize(length));
        const std::size_t packedSize = encoder.Compress(packed.data(), source.data(), length);
        ASSERT_GT(packedSize, 0u);
        // The bound may never lie below a size that real data reaches, or the reader would refuse
        // sound shows. The upper check keeps it useful: at most 320 times the packed size.
        EXPECT_GE(ShowArchiveReaderC::MaxUnpackedSize(packedSize), length) << length;
        EXPECT_LE(ShowArchiveReaderC::MaxUnpackedSize(packedSize), packedSize * 320) << length;
    }
    // Codes of 9 bits, the k-th standing for at most k bytes.
    EXPECT_EQ(ShowArchiveReaderC::MaxUnpackedSize(0), 0u);
    // Two bytes are 16 bits, which hold one whole code; the 7 bits left over count for nothing.
    EXPECT_EQ(ShowArchiveReaderC::MaxUnpackedSize(2), 1u);   // one code
    // 72 bits hold eight codes, and 1 + 2 + ... + 8 = 36.
    EXPECT_EQ(ShowArchiveReaderC::MaxUnpackedSize(9), 36u);  // eight codes
    // 294528 is 1 + 2 + ... + 767, the yield of one cycle in 7425 bits. The growth starts over
    // with each cycle, so eight cycles give eight times that and not the sum of one long run.
    EXPECT_EQ(ShowArchiveReaderC::MaxUnpackedSize(7425), 8u * 294528u); // eight whole table cycles
}

TEST(ShowArchiveHeader, PasswordRules)
{
    ShowArchiveHeaderC header;
    // -1 means that no password was ever set, as opposed to the 0 that a dropped one leaves. Both
    // accept null and the empty string alike.
    EXPECT_EQ(header.GetPasswordLength(), -1);
    EXPECT_TRUE(header.CheckPassword(nullptr));
    EXPECT_TRUE(header.CheckPassword(""));
    EXPECT_FALSE(header.CheckPassword("abc"));

    EXPECT_FALSE(header.SetPassword("abc", "new")) << "a wrong old password changes nothing";
    EXPECT_EQ(header.GetPasswordLength(), -1);
    // The old password comes first and must pass CheckPassword; null does here because none is set
    // yet.
    EXPECT_TRUE(header.SetPassword(nullptr, "abc"));
    EXPECT_EQ(header.GetPasswordLength(), 3);
    EXPECT_TRUE(header.CheckPassword("abc"));
    EXPECT_FALSE(header.CheckPassword("cba"));
    EXPECT_FALSE(header.CheckPassword(nullptr));

    EXPECT_TRUE(header.SetPassword("abc", ""));
    EXPECT_EQ(header.GetPasswordLength(), 0) << "a dropped password leaves length 0";
    EXPECT_TRUE(header.CheckPassword(nullptr));

    // Build asks for its size first; the built header parses back.
    EXPECT_TRUE(header.SetPassword("", "pw"));
    // Every field gets a value of its own, so two fields swapped in building or parsing would be
    // noticed.
    header.SetPackedSize1(1);
    header.SetUnpackedSize1(2);
    header.SetPackedSize2(3);
    header.SetUnpackedSize2(4);
    header.SetCrc1(0xBEEF);
    header.SetCrc2(0x1234);
    std::size_t size = 0;
    const std::int32_t length = header.Build(nullptr, size);
    // The room asked for is 3 bytes more than the header takes, so a caller has to use the size
    // set by the second call and not the one from this query.
    EXPECT_EQ(size, static_cast<std::size_t>(length) + 3);
    std::size_t tooSmall = size - 1;
    std::vector<std::uint8_t> bytes(size, 0xEE);
    header.Build(bytes.data(), tooSmall);
    // The call puts the needed size back into the argument, so the caller can allocate and try
    // again.
    EXPECT_EQ(tooSmall, size);
    EXPECT_EQ(bytes[0], 0xEE) << "a too small buffer gets nothing";
    EXPECT_EQ(header.Build(bytes.data(), size), length);
    EXPECT_EQ(size, static_cast<std::size_t>(length));

    ShowArchiveHeaderC parsed;
    ASSERT_TRUE(parsed.Parse(bytes.data(), size));
    EXPECT_EQ(parsed.GetHeaderLength(), length);
    // 54 + 20 + 2 for the two characters of the password.
    EXPECT_EQ(parsed.GetInformationSize(), 76);
    EXPECT_TRUE(parsed.CheckPassword("pw"));
    EXPECT_EQ(parsed.GetPackedSize1(), 1);
    EXPECT_EQ(parsed.GetUnpackedSize1(), 2);
    EXPECT_EQ(parsed.GetPackedSize2(), 3);
    EXPECT_EQ(parsed.GetUnpackedSize2(), 4);
    EXPECT_EQ(parsed.GetCrc1(), 0xBEEF);
    EXPECT_EQ(parsed.GetCrc2(), 0x1234);
}

TEST(ShowArchiveReader, ResultCodesNameTheirEventLogTexts)
{
    // The index is the result code: codes 2 to 8 map to texts 50 to 56, which is the code plus 48,
    // while 0, 1 and 9 have no text of their own and give 0.
    const int expected[] = {0, 0, 50, 51, 52, 53, 54, 55, 56, 0};
    for (int code = 0; code <= 9; ++code)
        EXPECT_EQ(ShowArchiveReaderC::ResultTextIndex(code), expected[code]) << code;
    EXPECT_EQ(ShowArchiveReaderC::RESULT_TEXT_CATEGORY, 13);
}
