#include "FullShow.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittAsciiExport.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "ImportExport/Usitt/UsittAsciiOutputC.h"
#include "ImportExport/Usitt/UsittAsciiWriterC.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "Platform/DrivePath.h"
#include "Platform/RecordingFileSystemC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* UNPATCHED = "B0000000-0000-4000-8000-0000000000B0";
constexpr int ZOOM = 12;

class LineRecorderC : public UsittAsciiOutputC {
public:
    bool WriteLine(const char* text, std::size_t length) override
    {
        lines.emplace_back(text, length);
        return true;
    }
    std::vector<std::string> lines;
};

std::vector<std::string> Export(ShowUnderTestC& show)
{
    LineRecorderC out;
    UsittAsciiWriterC writer({"0.1"});
    EXPECT_TRUE(writer.Export(out, show));
    return out.lines;
}

// The lines from the first that starts with head, count of them.
std::vector<std::string> After(const std::vector<std::string>& lines, const std::string& head, std::size_t count)
{
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(head, 0) == 0; });
    if (at == lines.end())
        return {};
    return {at, at + static_cast<long>(std::min<std::size_t>(count, static_cast<std::size_t>(lines.end() - at)))};
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(UsittAsciiWriter, NumberTimeAndTimeCodeForms)
{
    struct NumberCase {
        int value;
        const char* full;
        const char* two;
    };
    for (const NumberCase& c : {NumberCase{0, "0", "0"}, NumberCase{25000, "2.5", "2.5"},
                                NumberCase{25500, "2.55", "2.55"}, NumberCase{10001, "1.0001", "1"},
                                NumberCase{120000, "12", "12"}, NumberCase{120500, "12.05", "12.05"}}) {
        EXPECT_EQ(UsittAsciiWriterC::FormatNumber(c.value), c.full) << c.value;
        EXPECT_EQ(UsittAsciiWriterC::FormatNumber2(c.value), c.two) << c.value;
    }
    struct TimeCase {
        int milliseconds;
        const char* text;
    };
    for (const TimeCase& c : {TimeCase{0, "0"}, TimeCase{2500, "2.5"}, TimeCase{65000, "1:05"},
                              TimeCase{3723400, "1:02:03.4"}, TimeCase{5000, "5"}, TimeCase{1050, "1"}})
        EXPECT_EQ(UsittAsciiWriterC::FormatTime(c.milliseconds), c.text) << c.milliseconds;
    EXPECT_EQ(UsittAsciiWriterC::FormatTimeCode(0), "00:00:00:00");
    EXPECT_EQ(UsittAsciiWriterC::FormatTimeCode(108000 + 1829), "01:01:00:29");
    EXPECT_STREQ(UsittAsciiWriterC::KeywordText(UsittAsciiWriterC::KW_LAST_FRAME), "$$LastFrame ");
    EXPECT_STREQ(UsittAsciiWriterC::KeywordText(UsittAsciiWriterC::KW_CATEGORY), "$$Catagory");
    EXPECT_STREQ(UsittAsciiWriterC::KeywordText(999), "$$Unknown Key");
}

TEST(UsittAsciiWriter, HeaderOpensAndEndDataClosesTheFile)
{
    ShowUnderTestC show;
    show.GetSystemSettings()->SetNumberOfChannels(512);
    const std::vector<std::string> lines = Export(show);
    const std::vector<std::string> header{"Ident 3:0",    "Manufacturer QEL",     "Console Vek", "$$Format 1.00",
                                          "$$Software 0.1", "Clear All", "Set Channels 512", " "};
    ASSERT_GE(lines.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(header.size())), header);
    EXPECT_EQ(lines.back(), "EndData");
    EXPECT_EQ(std::string(79, '!'), lines[header.size()]);
    // An empty show: no patch section, no personality records; no line
    // passes 79 characters and none is empty.
    EXPECT_FALSE(Contains(lines, "! Fixture Patch"));
    EXPECT_TRUE(After(lines, "$Personality ", 1).empty());
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 79u) << line;
        EXPECT_FALSE(line.empty());
    }
    EXPECT_TRUE(Contains(lines, "$$Catagory 2 Position"));
    EXPECT_TRUE(Contains(lines, "!    b, m, or a will appear before the refererence or level."));
}

TEST(UsittAsciiWriter, FixtureRecords)
{
    using namespace ShowDataTest;
    ShowUnderTestC show;
    FullShow::BuildShow(show);
    show.parameterTypes.Add(ParameterTypeC(ZOOM, "Zoom^Wide", "Zm", 2, 0, nullptr));
    // An unpatched type before the patched one: its id stays free.
    AddFixture(show, UNPATCHED, {Mode({Parameter(Function(ZOOM, 0), 0)})})->SetModel("Idle");
    FixtureDescC* zoomer = AddFixture(show, "B0000000-0000-4000-8000-0000000000B9",
                                      {Mode({Parameter(Function(FullShow::INTENSITY, 0), 0),
                                             Parameter(Function(ZOOM, 0), 1)})});
    zoomer->SetManufacturer("Maker\r\nTwo");
    zoomer->SetModel("Zoomer");
    PatchDefC* plain = Patch(show, 30, "B0000000-0000-4000-8000-0000000000B9", 100, 101);
    plain->SetLabel("Left\nboom");
    PatchDefC* shaped = Patch(show, 31, "B0000000-0000-4000-8000-0000000000B9", 110, 111);
    shaped->SetProportion(80);
    shaped->SetCurve(3);
    shaped->SetPanTiltOptions(PatchDefC::OPTION_INVERT_PAN | PatchDefC::OPTION_SWAP_PAN_TILT);
    Patch(show, 32, "C0000000-0000-4000-8000-0000000000C0", 120, 120);

    const std::vector<std::string> lines = Export(show);
    EXPECT_EQ(After(lines, "$ParamType", 2),
              (std::vector<std::string>{"$ParamType        1 1 I", "   $$ShortName        Intensity"}));
    EXPECT_EQ(After(lines, "$ParamType       12", 2),
              (std::vector<std::string>{"$ParamType       12 2 Zm", "   $$ShortName        Zoom Wide"}));

    // Ids are places in the library list; the unpatched type has none.
    const std::vector<std::string> personalities = After(lines, "$Personality", 20);
    std::vector<std::string> ids;
    for (const std::string& line : personalities)
        if (line.rfind("$Personality ", 0) == 0)
            ids.push_back(line);
    ShowReportC library;
    library.SetShow(&show);
    library.BuildPersonalityList();
    const int spotId = library.FindPersonality(Key(FullShow::FIXTURE));
    const int zoomerId = library.FindPersonality(Key("B0000000-0000-4000-8000-0000000000B9"));
    const int idleId = library.FindPersonality(Key(UNPATCHED));
    ASSERT_EQ(library.GetPersonalityCount(), 3);
    const std::string zoomerRecord = "$Personality " + std::to_string(zoomerId);
    EXPECT_EQ(ids, (std::vector<std::string>{"$Personality " + std::to_string(std::min(spotId, zoomerId)),
                                             "$Personality " + std::to_string(std::max(spotId, zoomerId))}));
    EXPECT_FALSE(Contains(lines, "$Personality " + std::to_string(idleId)));
    EXPECT_EQ(After(lines, zoomerRecord, 4),
              (std::vector<std::string>{zoomerRecord, "   $$Manuf Maker  Two", "   $$Model Zoomer", " "}));

    char address[80];
    plain->FormatAddress(address, sizeof address, false);
    EXPECT_EQ(After(lines, "$Patch 30 ", 4), (std::vector<std::string>{"$Patch 30 " + std::to_string(zoomerId) + " " + address,
                                                                       "   $$Pers Zoomer", "   Text Left boom", " "}));
    shaped->FormatAddress(address, sizeof address, false);
    EXPECT_EQ(After(lines, "$Patch 31 ", 6),
              (std::vector<std::string>{"$Patch 31 " + std::to_string(zoomerId) + " " + address, "   $$Pers Zoomer",
                                        "   $$Proportion 80", "   $$Curve 3", "   $$Options P S", " "}));
    // A type outside the library: personality 0 and no "$$Pers".
    EXPECT_EQ(After(lines, "$Patch 32 ", 2)[1], " ");
    EXPECT_EQ(After(lines, "$Patch 32 ", 1)[0].rfind("$Patch 32 0 ", 0), 0u);
}

class TakeEverythingC : public IUsittApplyC {
public:
    bool Apply(UsittImporterC&, IShowDataC*) override { return true; }
};

TEST(UsittAsciiWriter, AnotherConsoleReadsTheFileWithoutFaults)
{
    ShowUnderTestC show;
    FullShow::BuildShow(show);
    PatchDefC* entry = ShowDataTest::Patch(show, 40, FullShow::FIXTURE, 200, 202);
    entry->SetLabel("Label! with\r\nbreaks");
    std::string text;
    for (const std::string& line : Export(show))
        text += line + "\r\n";
    UsittMemorySourceC source(text);
    TakeEverythingC apply;
    UsittAsciiImportReaderC reader(&apply);
    EXPECT_TRUE(reader.Import(source, nullptr));
    std::vector<int> faults;
    for (const UsittMemorySourceC::ErrorC& error : source.GetErrors())
        if (error.code == Usitt::ERROR_LINE_TOO_LONG || error.code == Usitt::ERROR_SECONDARY ||
            error.code == Usitt::ERROR_NUMBER || error.code == Usitt::ERROR_DECIMAL_LEVEL)
            faults.push_back(error.code);
    EXPECT_EQ(faults, std::vector<int>{});
    ASSERT_FALSE(source.GetErrors().empty());
    EXPECT_EQ(source.GetErrors().back().code, Usitt::ERROR_END_OF_DATA);
}

TEST(UsittAsciiWriter, FileEndsLinesInCrLfAndAFailedExportKeepsTheTarget)
{
    TempVekRoot root;
    std::filesystem::create_directories(root.Mapped("D:\\"));
    ShowUnderTestC show;
    const UsittAsciiExportResultC done = ExportShowToAscii("D:\\Show.asc", show, "0.1");
    EXPECT_TRUE(done.written);
    EXPECT_TRUE(done.error.empty()) << done.error;
    const std::string text = TempVekRoot::ReadFile(root.Mapped("D:\\Show.asc"));
    EXPECT_EQ(text.rfind("Ident 3:0\r\nManufacturer QEL\r\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 9), "EndData\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
    EXPECT_TRUE(TempVekRoot::ReadFile(root.Mapped("D:\\Show.asc~")).empty());

    // A folder that does not exist: false with a reason, nothing left.
    const UsittAsciiExportResultC failed = ExportShowToAscii("D:\\Missing\\Show.asc", show, "0.1");
    EXPECT_FALSE(failed.written);
    EXPECT_FALSE(failed.error.empty());

    // A full disk: false, and the earlier file stays whole.
    Platform::RecordingFileSystemC disk;
    {
        Platform::ScopedFileSystemC full(disk);
        disk.FailEvery(Platform::FileOperationC::Kind::WRITE, "", ENOSPC);
        show.GetSystemSettings()->SetNumberOfChannels(99);
        const UsittAsciiExportResultC noRoom = ExportShowToAscii("D:\\Show.asc", show, "0.1");
        EXPECT_FALSE(noRoom.written);
        EXPECT_NE(noRoom.error.find("No space"), std::string::npos) << noRoom.error;
    }
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("D:\\Show.asc")), text);
    EXPECT_TRUE(TempVekRoot::ReadFile(root.Mapped("D:\\Show.asc~")).empty());
}

} // namespace
