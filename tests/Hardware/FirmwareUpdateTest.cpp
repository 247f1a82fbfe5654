// Module firmware update over the simulated bus: the bootloader's messages
// and commands, the HEX line checks, the held-back reset vector, failures
// that still send the run command, the request gate (plain name, manifest,
// digest, the operator's yes), and a whole update from a file that objcopy
// made, with the module found again with its new firmware.

#include "SurfaceBenchC.h"

#include "Hardware/BootloaderMessage.h"
#include "Hardware/FirmwareManifestC.h"
#include "Hardware/IntelHexLineC.h"
#include "Hardware/ModuleFrame.h"
#include "Support/PeerTools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Bytes = std::vector<std::uint8_t>;

// One Intel HEX record line.
std::string Record(int type, int address, const Bytes& data)
{
    // The length, address, type and data bytes are summed, and the last byte is the two's
    // complement of that sum, so a whole line adds up to 0 modulo 256. The end record has the
    // bytes 00 00 00 01, sum 1, check FF: ":00000001FF".
    Bytes bytes = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                   static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(type)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    int sum = 0;
    std::string line = ":";
    char hex[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(hex, sizeof(hex), "%02X", b);
        line += hex;
        sum += b;
    }
    std::snprintf(hex, sizeof(hex), "%02X", (-sum) & 0xFF);
    return line + hex + "\n";
}

std::string Data(int address, const Bytes& data) { return Record(IntelHexLineC::RECORD_DATA, address, data); }
const std::string END = Record(IntelHexLineC::RECORD_END, 0, {});

// A data message as the bootloader sees it: address, data, check.
Bytes Message(int address, const Bytes& data)
{
    // The bootloader takes the address low byte first, the reverse of the HEX record: 0x1234 goes
    // as 34 12 here and as "1234" in Record.
    Bytes message = {static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)};
    message.insert(message.end(), data.begin(), data.end());
    // The check is the XOR of address and data. Framing and doubled 0x10 bytes are left out,
    // because the bus hands messages back without them.
    std::uint8_t check = 0;
    for (std::uint8_t b : message)
        check ^= b;
    message.push_back(check);
    return message;
}

// A command has one byte, so its XOR check equals the letter itself and the letter stands twice.
Bytes Command(char c) { return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c)}; }

// Keeps each request it is asked about, so a test can tell a refusal before the question from a
// "no" to it.
class ConfirmFakeC final : public IFirmwareConfirmC {
public:
    bool Confirm(const RequestC& request) override
    {
        asked.push_back(request);
        return answer;
    }
    bool answer = true;
    std::vector<RequestC> asked;
};

constexpr int MODULE_TYPE = 10;

// A bench with one described keyboard (handle 1), the firmware folder and a
// confirmation that says yes.
class FirmwareBenchC {
public:
    // The module is on the bus before the manager starts. In step mode the two passes leave it
    // found as handle 1; with RUN the manager's threads do that work, and the test has to wait for
    // it before it makes a request.
    explicit FirmwareBenchC(ModuleManagerC::ThreadsE threads = ModuleManagerC::ThreadsE::STEP,
                            Platform::IClockC* managerClock = nullptr)
    {
        std::filesystem::create_directories(FirmwareManifestC::Folder());
        SimFtdiBus::ModuleC keyboard;
        keyboard.moduleType = MODULE_TYPE;
        index = bench.bus->AddModule(keyboard);
        bench.Start(threads, managerClock);
        if (threads == ModuleManagerC::ThreadsE::STEP) {
            bench.Pass();
            bench.Pass();
        }
    }

    // The file in the firmware folder, listed in the manifest for the type.
    void Provide(const std::string& name, const std::string& text, int type = MODULE_TYPE)
    {
        // The digest is taken from the text given here, so a test that overwrites the file
        // afterwards gets a mismatch. The manifest is opened for appending, which lets one test
        // list several files.
        TempVekRoot::WriteFile(FirmwareManifestC::PathOf(name), text);
        std::ofstream manifest(FirmwareManifestC::Folder() + "/" + FirmwareManifestC::MANIFEST_NAME, std::ios::app);
        manifest << name << " " << type << " " << FirmwareManifestC::Digest(text) << "\n";
    }

    ModuleManagerC::FirmwareRequestE Request(const std::string& name)
    {
        return bench.Manager().RequestFirmwareUpdate(1, name, confirm);
    }

    // Provides, requests and runs the update (step mode).
    void Update(const std::string& text)
    {
        // A failed ASSERT here leaves only this helper, not the test that called it. In step mode
        // a request merely waits; the Pass after it carries out the whole transfer.
        Provide("update.hex", text);
        ASSERT_EQ(Request("update.hex"), ModuleManagerC::FirmwareRequestE::REQUESTED);
        bench.Pass();
    }

    std::vector<Bytes> Messages() { return bench.bus->BootloaderMessages(index); }

    SurfaceBenchC bench;
    ConfirmFakeC confirm;
    // The bus calls take this index, while the manager knows the same module by handle 1.
    int index = 0;
};

TEST(BootloaderMessage, DoublesDleBytesAndBuildsCommands)
{
    // Data 0x10 at address 0: the check byte is 0x10 too; both go twice.
    const Bytes data = {0x10};
    // 0x10 0x02 opens the frame and 0x10 0x03 closes it; these two pairs are not doubled. Between
    // them stand address 00 00, data 10 10 and check 10 10.
    EXPECT_EQ(BootloaderMessage::Data(0, data.data(), data.size()),
              (Bytes{0x10, 0x02, 0x00, 0x00, 0x10, 0x10, 0x10, 0x10, 0x10, 0x03}));
    // No byte between the frame marks is 0x10, so nothing is doubled: 0x34 ^ 0x12 ^ 0x01 ^ 0x02 =
    // 0x25.
    const Bytes plain = {0x01, 0x02};
    EXPECT_EQ(BootloaderMessage::Data(0x1234, plain.data(), plain.size()),
              (Bytes{0x10, 0x02, 0x34, 0x12, 0x01, 0x02, 0x34 ^ 0x12 ^ 0x01 ^ 0x02, 0x10, 0x03}));
    for (char c : {'S', 'E', 'R'})
        EXPECT_EQ(BootloaderMessage::Command(c),
                  (Bytes{0x10, 0x02, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c), 0x10, 0x03}));
    EXPECT_STREQ(BootloaderMessage::AnswerName('d'), "USB_EXPECTING_DLE");
    EXPECT_STREQ(BootloaderMessage::AnswerName('j'), "BAD_FLASH_WRITE");
    EXPECT_STREQ(BootloaderMessage::AnswerName('l'), "DATA_EEPROM_WRITE_FAILED");
    EXPECT_STREQ(BootloaderMessage::AnswerName('*'), "UNKNOWN");
}

TEST(IntelHexLine, EachCheckFailsWithItsOwnText)
{
    struct CaseC {
        std::string line;
        std::string message;
    };
    // Each line is shaped to reach the check it names. A colon with 46 zeros has 47 characters,
    // odd but too long; ":11" with 40 zeros has 43 and passes the length limit. The bytes of
    // ":0400000001FB" add up to 0x100, so its checksum holds and only the claimed length of 4 is
    // wrong.
    const CaseC cases[] = {
        {"", "line must have odd number of hex digits: "},
        {":00000001F", "line must have odd number of hex digits: :00000001F"},
        {":" + std::string(46, '0'), "line should be under 45 character long: "},
        {":0001FF", "line too short: :0001FF"},
        {"X00000001FF", "first character not a colon: X00000001FF"},
        {":11" + std::string(40, '0'), "record length 0x11 greater than 16: "},
        {":00000001FE", "checksum not zero: :00000001FE"},
        {":0000G001FF", "line holds a character that is not a hex digit: "},
        // A length that claims more bytes than the line holds.
        {":0400000001FB", "record length 0x04 does not match the line: :0400000001FB"},
    };
    for (const CaseC& c : cases) {
        IntelHexLineC::RecordC record;
        std::string message;
        EXPECT_FALSE(IntelHexLineC::Decode(c.line, &record, &message)) << c.line;
        // With start position 0, rfind can match only at the very beginning, so this is a prefix
        // test. The line itself may follow the prefix and is looked for separately.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.line << " gave " << message;
        EXPECT_THAT(message, HasSubstr(c.line));
    }
    IntelHexLineC::RecordC record;
    std::string message;
    const std::string line = Data(0x1234, {0xAB, 0x10});
    // Record ends its line with a newline, which is cut off here: the decoder's checks count
    // characters, and the bare line has 15.
    ASSERT_TRUE(IntelHexLineC::Decode(line.substr(0, line.size() - 1), &record, &message)) << message;
    EXPECT_EQ(record.length, 2);
    EXPECT_EQ(record.address, 0x1234);
    EXPECT_EQ(record.type, 0);
    EXPECT_EQ(record.data[0], 0xAB);
    EXPECT_EQ(record.data[1], 0x10);
}

TEST(FirmwareUpdate, JumpsSendsRecordsAndWritesAddressZeroLast)
{
    FirmwareBenchC f;
    const std::uint32_t before = f.bench.clock.Milliseconds();
    // The comment line with its CRLF and the extended address record of zero must neither produce
    // a message nor stop the transfer.
    f.Update(Data(0, {0x12, 0x34}) + Data(0x0010, {0x10, 0x20}) + ";a comment\r\n" +
             Record(IntelHexLineC::RECORD_EXTENDED_LINEAR_ADDRESS, 0, {0, 0}) + END);

    EXPECT_EQ(f.bench.bus->Frames(f.index, ModuleFrame::MSG_JUMP_TO_FIRMWARE_UPDATE).size(), 1u);
    EXPECT_GE(f.bench.clock.Milliseconds() - before, 500u) << "the bootloader gets 500 ms to start";
    // The first message puts filler (FF 3F pairs) at address 0, and the file's own bytes for it go
    // out after all other records. A transfer that breaks off in between therefore leaves filler
    // there. Bytes the file does not give keep the filler, so 12 34 becomes 12 34 FF 3F FF 3F FF
    // 3F.
    const std::vector<Bytes> expected = {
        Command('S'),
        Message(0, {0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F}),
        Message(0x0010, {0x10, 0x20}),
        Message(0, {0x12, 0x34, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F}),
        Command('E'),
        Command('R'),
    };
    EXPECT_EQ(f.Messages(), expected);
    // The data byte 0x10 went twice on the wire.
    const Bytes wire = BootloaderMessage::Data(0x0010, expected[2].data() + 2, 2);
    // The low address byte is 0x10 and is doubled like the data byte. The check 0x10 ^ 0x00 ^ 0x10
    // ^ 0x20 = 0x20 goes once.
    EXPECT_EQ(wire, (Bytes{0x10, 0x02, 0x10, 0x10, 0x00, 0x10, 0x10, 0x20, 0x20, 0x10, 0x03}));
    bool seen = false;
    // Doubling shows only in the raw writes, since Messages() returns decoded bytes. The
    // comparison also needs the whole frame to go out in a single write.
    for (const Bytes& write : f.bench.bus->Written(f.index))
        seen = seen || write == wire;
    EXPECT_TRUE(seen);
    const std::string log = f.bench.LogText();
    EXPECT_THAT(log, HasSubstr("firmwareUpdate requested, filename: '"));
    EXPECT_THAT(log, HasSubstr("sendJumpToFirmwareUpdate() sending MSG_JUMP_TO_FIRMWARE_UPDATE"));
    EXPECT_THAT(log, HasSubstr("sending 'S'tart command"));
    EXPECT_THAT(log, HasSubstr("received 'S'tart acknowledgment"));
    EXPECT_THAT(log, HasSubstr("received 'E'nd acknowledgment"));
    EXPECT_THAT(log, HasSubstr("received 'R'un acknowledgment"));
    EXPECT_FALSE(f.bench.bus->IsOpen(f.index)) << "the update closes the link";
}

TEST(FirmwareUpdate, SkipsTheReservedRangeAndStopsAboveTheTopAddress)
{
    FirmwareBenchC f;
    const std::string high = Data(0x8000, {1, 2});
    // The record at 0x4100 is left out, while the one that starts at 0x41FF is sent. The record at
    // 0x8000 ends the transfer, so 0x0100 after it never goes out.
    f.Update(Data(0x4100, {1, 2}) + Data(0x41FF, {3, 4}) + high + Data(0x0100, {5, 6}) + END);

    // There is no end command because the transfer was cut short, yet the run command still
    // follows. No record touches address 0, so neither the filler nor a held-back message appears.
    const std::vector<Bytes> expected = {Command('S'), Message(0x41FF, {3, 4}), Command('R')};
    EXPECT_EQ(f.Messages(), expected);
    // The log quotes the offending line without its newline, hence the shortened string.
    EXPECT_THAT(f.bench.LogText(), HasSubstr("address larger than 0x7fff: " + high.substr(0, high.size() - 1) + "\n"));
}

TEST(FirmwareUpdate, FailuresStopTheTransferAndStillRun)
{
    struct CaseC {
        const char* what;
        std::string text;
        std::string logged;
    };
    // The checksum of this line is right (04 + 01 + FB = 0x100), so the length check is the one
    // that must catch it.
    const std::string bad = ":0400000001FB";
    // A well-formed record with a valid checksum: decoding succeeds and only the type is refused.
    const std::string unknown = Record(2, 0, {0, 0});
    const CaseC cases[] = {
        {"no end record", Data(0x0100, {1, 2}), "premature end of file detected, expected end-record"},
        {"a line check", bad + "\n" + END, "record length 0x04 does not match the line: " + bad},
        {"an unknown record type", unknown + END, "unknown record type 0x02: " + unknown.substr(0, unknown.size() - 1)},
    };
    // One module per update: each case on a bench of its own.
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.what);
        FirmwareBenchC own;
        own.Update(c.text);
        const std::vector<Bytes> messages = own.Messages();
        // front() and back() need a non-empty list. Two is the least possible, start and run; the
        // case without an end record has its data message between them.
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages.front(), Command('S'));
        EXPECT_EQ(messages.back(), Command('R'));
        // The end command belongs to a completed transfer only, so it must be missing in all three
        // cases.
        EXPECT_THAT(messages, Not(::testing::Contains(Command('E'))));
        EXPECT_THAT(own.bench.LogText(), HasSubstr(c.logged));
    }
}

TEST(FirmwareUpdate, TargetErrorsAreNamedAndStopTheTransfer)
{
    {
        SCOPED_TRACE("an error letter for a record");
        FirmwareBenchC f;
        // Number 1 is the first data message, the one right after the start command. Its error
        // answer must keep the record at 0x0130 from being sent.
        f.bench.bus->ScriptMessageAnswer(f.index, 1, 'j');
        f.Update(Data(0x0120, {1, 2}) + Data(0x0130, {3, 4}) + END);
        EXPECT_EQ(f.Messages(), (std::vector<Bytes>{Command('S'), Message(0x0120, {1, 2}), Command('R')}));
        // The error's name is the next line.
        const std::string log = f.bench.LogText();
        // The answer letter is logged as a decimal number: 'j' is 106.
        const std::size_t error = log.find("target error processing message: 106 for address: 0x0120\n");
        ASSERT_NE(error, std::string::npos);
        // The text found above ends with the newline, so one past it is the start of the following
        // line. Only the end of that line is compared, because other text stands before the name.
        const std::size_t next = log.find('\n', error) + 1;
        EXPECT_THAT(log.substr(next, log.find('\n', next) - next), ::testing::EndsWith(" BAD_FLASH_WRITE"));
    }
    {
        SCOPED_TRACE("the held-back bytes refused: no end command");
        FirmwareBenchC f;
        // Data message 1 is the filler at address 0 and message 2 carries the real bytes, so this
        // refusal comes after every other record has gone.
        f.bench.bus->ScriptMessageAnswer(f.index, 2, 'k');
        f.Update(Data(0, {1, 2}) + END);
        const std::vector<Bytes> messages = f.Messages();
        ASSERT_EQ(messages.size(), 4u);
        EXPECT_EQ(messages[2], Message(0, {1, 2, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F}));
        EXPECT_EQ(messages[3], Command('R'));
        EXPECT_THAT(f.bench.LogText(), HasSubstr("ADDR_TOO_BIG"));
    }
    {
        SCOPED_TRACE("a start command answered with an error letter fails");
        FirmwareBenchC f;
        // The bootloader never agreed to start, so no record may follow; the run command is sent
        // all the same.
        f.bench.bus->ScriptCommandAnswer(f.index, 'S', 'h');
        f.Update(Data(0x0120, {1, 2}) + END);
        EXPECT_EQ(f.Messages(), (std::vector<Bytes>{Command('S'), Command('R')}));
        const std::string log = f.bench.LogText();
        EXPECT_THAT(log, HasSubstr("USB_BAD_STATE"));
        EXPECT_THAT(log, Not(HasSubstr("received 'S'tart acknowledgment")));
    }
}

TEST(FirmwareUpdate, ProgressLineAfterSixtyFourAcknowledgments)
{
    std::string text;
    // The 64 records lie at 0x0100 to 0x017E, two bytes apart, clear of address 0 and of the
    // reserved range. Each one gets its own acknowledgment.
    for (int i = 0; i < 64; ++i)
        text += Data(0x0100 + 2 * i, {1, 2});
    const std::string stars(64, '*');
    {
        FirmwareBenchC f;
        // Exactly 64 acknowledgments do not yet put the full row of stars in the log; it takes a
        // 65th record, as the next block shows.
        f.Update(text + END);
        EXPECT_THAT(f.bench.LogText(), Not(HasSubstr(stars)));
    }
    {
        FirmwareBenchC f;
        f.Update(text + Data(0x0200, {1, 2}) + END);
        EXPECT_THAT(f.bench.LogText(), HasSubstr(" " + stars + "\n"));
    }
}

TEST(FirmwareUpdate, FileGoneOrChangedAfterApprovalSendsNothing)
{
    {
        FirmwareBenchC f;
        f.Provide("gone.hex", Data(0x0100, {1, 2}) + END);
        ASSERT_EQ(f.Request("gone.hex"), ModuleManagerC::FirmwareRequestE::REQUESTED);
        // The request is already accepted, but the file is read again when the update runs in
        // Pass. Removing it in between hits that second read.
        std::filesystem::remove(FirmwareManifestC::PathOf("gone.hex"));
        f.bench.Pass();
        EXPECT_THAT(f.bench.LogText(), HasSubstr("firmwareUpdateThread() could not open file '" +
                                                 FirmwareManifestC::PathOf("gone.hex") + "'"));
        // Without the jump message the module never leaves its normal firmware, so its link stays
        // open, unlike after a real update.
        EXPECT_TRUE(f.bench.bus->Frames(f.index, ModuleFrame::MSG_JUMP_TO_FIRMWARE_UPDATE).empty());
        EXPECT_TRUE(f.Messages().empty());
        EXPECT_TRUE(f.bench.bus->IsOpen(f.index));
    }
    {
        FirmwareBenchC f;
        f.Provide("changed.hex", Data(0x0100, {1, 2}) + END);
        ASSERT_EQ(f.Request("changed.hex"), ModuleManagerC::FirmwareRequestE::REQUESTED);
        // The new content is valid HEX of the same length, so only the digest can tell it from the
        // approved file.
        TempVekRoot::WriteFile(FirmwareManifestC::PathOf("changed.hex"), Data(0x0100, {6, 6}) + END);
        f.bench.Pass();
        EXPECT_THAT(f.bench.LogText(), HasSubstr("does not have the digest its manifest gives, nothing sent"));
        EXPECT_TRUE(f.bench.bus->Frames(f.index, ModuleFrame::MSG_JUMP_TO_FIRMWARE_UPDATE).empty());
    }
}

TEST(FirmwareUpdate, RequestGateRefusesAndLogs)
{
    using R = ModuleManagerC::FirmwareRequestE;
    FirmwareBenchC f;
    const std::string good = Data(0x0100, {1, 2}) + END;
    // One file for each way to fail: listed for type 11 instead of 10, changed after listing,
    // present but not listed, and lying outside the firmware folder. Only good.hex passes every
    // check.
    f.Provide("good.hex", good);
    f.Provide("other-type.hex", good, MODULE_TYPE + 1);
    f.Provide("tampered.hex", good);
    TempVekRoot::WriteFile(FirmwareManifestC::PathOf("tampered.hex"), Data(0x0100, {9, 9}) + END);
    TempVekRoot::WriteFile(FirmwareManifestC::PathOf("unlisted.hex"), good);
    TempVekRoot::WriteFile(f.bench.root.Path() + "/outside.hex", good);

    struct CaseC {
        std::string name;
        R result;
        std::string logged;
    };
    const CaseC cases[] = {
        {"../outside.hex", R::NOT_APPROVED, "is not a plain file name of the firmware folder"},
        {"/etc/passwd", R::NOT_APPROVED, "is not a plain file name"},
        {".hidden", R::NOT_APPROVED, "is not a plain file name"},
        {"unlisted.hex", R::NOT_APPROVED, "'unlisted.hex' is not listed in the manifest"},
        {"other-type.hex", R::NOT_APPROVED, "is not listed in the manifest for module type 10"},
        {"tampered.hex", R::NOT_APPROVED, "'tampered.hex' does not have the digest the manifest lists"},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(f.Request(c.name), c.result) << c.name;
        EXPECT_THAT(f.bench.LogText(), HasSubstr("firmware update refused: "));
        EXPECT_THAT(f.bench.LogText(), HasSubstr(c.logged)) << c.name;
    }
    EXPECT_TRUE(f.confirm.asked.empty()) << "the operator is asked only about an approved file";
    // The bench has just one module, handle 1, so handle 7 finds none although the file is
    // approved.
    EXPECT_EQ(f.bench.Manager().RequestFirmwareUpdate(7, "good.hex", f.confirm), R::NO_MODULE);

    f.confirm.answer = false;
    // A "no" must leave nothing pending: the same request below is answered with REQUESTED, not
    // BUSY.
    EXPECT_EQ(f.Request("good.hex"), R::NOT_CONFIRMED);
    ASSERT_EQ(f.confirm.asked.size(), 1u);
    EXPECT_EQ(f.confirm.asked[0].handle, 1);
    EXPECT_EQ(f.confirm.asked[0].moduleType, MODULE_TYPE);
    EXPECT_EQ(f.confirm.asked[0].fileName, "good.hex");
    EXPECT_THAT(f.bench.LogText(), HasSubstr("the operator did not confirm 'good.hex'"));

    f.confirm.answer = true;
    EXPECT_EQ(f.Request("good.hex"), R::REQUESTED);
    // The first request is still waiting, as no Pass has run since, so a second one is turned
    // away.
    EXPECT_EQ(f.Request("good.hex"), R::BUSY) << "one update at a time";
    f.bench.Pass();
    EXPECT_EQ(f.bench.bus->Frames(f.index, ModuleFrame::MSG_JUMP_TO_FIRMWARE_UPDATE).size(), 1u)
        << "only the confirmed request reached the module";
}

// An image written by objcopy as Intel HEX goes to the simulated module; its
// flash then equals the image outside the reserved range, and the module is
// reported gone and found again with its new firmware version.
TEST(FirmwareUpdate, ObjcopyImageEndToEnd)
{
    VEK_REQUIRE_PEER_TOOLS("binutils", "objcopy");
    FirmwareBenchC f;
    // Set before the transfer so that the module reports 2.5 when it is found again.
    f.bench.bus->SetFirmwareAfterUpdate(f.index, 2, 5);
    // 0x4800 bytes reach up to 0x47FF: past the reserved range on both sides, yet below the top
    // address 0x7fff.
    std::vector<char> image(0x4800);
    // The fixed seed gives the same image on every run, so a failure can be repeated.
    std::mt19937 random(77);
    for (char& byte : image)
        byte = static_cast<char>(random() & 0xFF);
    image[0] = 0x10; // a DLE in the held-back bytes
    const std::string folder = FirmwareManifestC::Folder();
    {
        std::ofstream bin(folder + "/image.bin", std::ios::binary);
        bin.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    // Raw binary input is placed from address 0, so an offset in the image is also its flash
    // address.
    const std::string command = "objcopy -I binary -O ihex '" + folder + "/image.bin' '" + folder + "/image.hex'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = TempVekRoot::ReadFile(folder + "/image.hex");
    f.Provide("image.hex", text);
    // Provide rewrote the file with the same text; it is listed now.
    ASSERT_EQ(f.Request("image.hex"), ModuleManagerC::FirmwareRequestE::REQUESTED);
    // Drops the events of the first discovery, so that the list compared below holds only what the
    // update caused.
    f.bench.sink.Clear();
    f.bench.Pass();

    const auto flash = f.bench.bus->Flash(f.index);
    std::size_t compared = 0;
    for (std::uint32_t address = 0; address < image.size(); ++address) {
        // Reserved addresses must be absent from the flash map altogether, not merely hold some
        // other value.
        if (address >= 0x4000 && address <= 0x41FF) {
            EXPECT_EQ(flash.count(address), 0u) << address;
            continue;
        }
        const auto at = flash.find(address);
        ASSERT_NE(at, flash.end()) << address;
        ASSERT_EQ(at->second, static_cast<std::uint8_t>(image[address])) << address;
        ++compared;
    }
    // 0x4800 - 0x200 = 0x4600 bytes must have been compared, which shows that the loop skipped the
    // reserved range and nothing else.
    EXPECT_EQ(compared, image.size() - 0x200);

    // The update closed the link; these passes let the manager notice the loss and find the module
    // again.
    f.bench.Pass();
    f.bench.Pass();
    const auto events = f.bench.sink.Events();
    std::vector<std::int32_t> codes(events.size());
    std::transform(events.begin(), events.end(), codes.begin(), [](const HardwareEvent& event) { return event.code; });
    EXPECT_EQ(codes, (std::vector<std::int32_t>{HardwareEvent::DEVICE_DISCONNECTED, HardwareEvent::DEVICE_DISCOVERED}));
    EXPECT_THAT(f.bench.LogText(), HasSubstr("firmware version 2.5"));
}

// With the manager's own threads, the module thread lends its port to the
// update thread, then finds the link closed and ends; the module comes back.
TEST(FirmwareUpdateRun, ModuleThreadHandsOverThePortAndEnds)
{
    // Declared before the bench, which gets a pointer to it, so it is destroyed after the bench.
    Platform::FakeClockC managerClock(1000);
    FirmwareBenchC f(ModuleManagerC::ThreadsE::RUN, &managerClock);
    // Checks the condition every 2 ms for up to 20 seconds. The limit uses the real clock, because
    // the threads run in real time.
    auto eventually = [](const std::function<bool()>& condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    };
    // With RUN the constructor makes no passes, so the test waits until handle 1 exists before it
    // makes a request.
    ASSERT_TRUE(eventually([&] { return f.bench.component->FindDevice(1); }));
    f.bench.bus->SetFirmwareAfterUpdate(f.index, 3, 1);
    f.Provide("run.hex", Data(0, {1, 2}) + Data(0x0100, {3, 4}) + END);
    ASSERT_EQ(f.Request("run.hex"), ModuleManagerC::FirmwareRequestE::REQUESTED);
    // The disconnect is awaited first, then the log line with the new version; only then is the
    // transfer surely over and its last message worth checking.
    ASSERT_TRUE(eventually([&] {
        for (const HardwareEvent& event : f.bench.sink.Events())
            if (event.code == HardwareEvent::DEVICE_DISCONNECTED)
                return true;
        return false;
    }));
    ASSERT_TRUE(eventually([&] { return f.bench.LogText().find("firmware version 3.1") != std::string::npos; }));
    EXPECT_EQ(f.Messages().back(), Command('R'));
    EXPECT_EQ(f.bench.Manager().Stop(), 0);
}

} // namespace
