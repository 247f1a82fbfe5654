/*
 * Runs the report over a small show built through its API and checks the result at three levels:
 * the finished file read with outside tools, the sections and tables the report works out, and the
 * calls it makes on a recording output. The fixture gives each test a fresh show with a preset, a
 * patched channel and two cues, a fixed clock, and a temporary root with a D: folder. Later tests
 * turn to failing runs, where the return value and the files left behind are what counts.
 */
#include "GuiApp.h"
#include "PeerPdf.h"
#include "RecordingBackendC.h"
#include "ReportRunSupport.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ImportExport/Reports/ShowReportRuns.h"
#include "Platform/PrivateProfile.h"
#include "Platform/RecordingFileSystemC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/ShowDataTestSupport.h"
#include "Support/PeerTools.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Years count from 1900 and months from 0, so month 2 is March and the report prints 2026-03-04
// 05:06:07.
std::tm FixedTime()
{
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 4;
    time.tm_hour = 5;
    time.tm_min = 6;
    time.tm_sec = 7;
    return time;
}

class ShowReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    void SetUp() override
    {
        ::mkdir(root.Mapped("D:\\").c_str(), 0700);
        options.versionText = "1.2.3";
        options.localNow = FixedTime;
        // Object numbers are in ten-thousandths: 125000 is preset 12.5, and the cues below are 1
        // and 2.5 of list 1. The second cue gets no label, so its heading is the number alone.
        show.presets.FindOrCreate(125000, true)->SetLabel("Front wash");
        show.PatchChannel(1, 1);
        show.FindCue(TObjectId(10000, 1, -1), true)->SetLabel("Opening");
        show.FindCue(TObjectId(25000, 1, -1), true);
    }

    // Takes the path as the console names it and returns where the file lies on the host, which
    // the outside tools need.
    std::string Pdf(const char* windowsPath, const IReportFilterC* filter = nullptr)
    {
        EXPECT_TRUE(PrintShowReportToPdf(windowsPath, show, filter, options));
        return root.Mapped(windowsPath);
    }

    TempVekRoot root;
    ShowUnderTestC show;
    ReportRunOptionsC options;
};

QJsonObject Objects(const QJsonDocument& document)
{
    // The qpdf array holds a header and the map of the file's objects; the trailer key tells the
    // map apart. Without one the result is empty, which the caller asserts against.
    for (const QJsonValue& part : document.object().value("qpdf").toArray()) {
        if (part.toObject().contains("trailer"))
            return part.toObject();
    }
    return {};
}

// Looks up an indirect object by its reference, so "7 0 R" is found under "obj:7 0 R". A missing
// key gives an undefined value that turns into an empty object, array or string, so chained
// lookups need no checks between them.
QJsonValue Value(const QJsonObject& objects, const QString& reference)
{
    return objects.value("obj:" + reference).toObject().value("value");
}

} // namespace

TEST_F(ShowReportTest, PdfOfAShowBuiltThroughTheApi)
{
    VEK_REQUIRE_PEER_TOOLS("poppler-utils and qpdf", "pdfinfo", "pdftotext", "pdftoppm", "qpdf");
    const std::string file = Pdf("D:\\Show Report.pdf");

    const std::string info = RunAndRead("pdfinfo " + Quoted(file));
    EXPECT_NE(info.find("Title:           Untitled"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         Vek Console"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Vek Console"), std::string::npos) << info;

    const std::string text = RunAndRead("pdftotext -layout " + Quoted(file) + " -");
    // The number 25000 has to come out as 2.5 and 125000 as 12.5, without trailing zeros.
    for (const char* expected : {"Vek Show File Printout", "Show Name", "Print Time", "2026-03-04 05:06:07",
                                 "Last Save", "File Created", "VEK Version", "1.2.3", "Fixture Patch", "Cues",
                                 "Presets", "Cue List 1", "Cue 1/1 Opening", "Cue 1/2.5", "Preset 12.5 Front wash"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The contents line: the link text, the number between blanks, the label.
    EXPECT_NE(text.find("Preset 12.5"), text.rfind("Preset 12.5")) << text;

    const std::string dests = RunAndRead("pdfinfo -dests " + Quoted(file));
    for (const char* name : {"\"Presets\"", "\"Preset_125000\"", "\"CueLists\"", "\"Cue_1_10000\"", "\"Patch\""})
        EXPECT_NE(dests.find(name), std::string::npos) << name << "\n" << dests;

    // Every link leads to a destination of the catalogue's names; the one
    // over "Preset" leads to "Preset_125000".
    const QJsonDocument json =
        QJsonDocument::fromJson(QByteArray::fromStdString(RunAndRead("qpdf --json " + Quoted(file))));
    const QJsonObject objects = Objects(json);
    ASSERT_FALSE(objects.isEmpty());
    // The way to the destinations starts at the trailer's /Root, the catalogue, and goes through
    // its name tree.
    const QString catalog = objects.value("trailer").toObject().value("value").toObject().value("/Root").toString();
    const QJsonArray names = Value(objects, catalog)
                                 .toObject()
                                 .value("/Names")
                                 .toObject()
                                 .value("/Dests")
                                 .toObject()
                                 .value("/Names")
                                 .toArray();
    QString presetDestination;
    // The array is flat, with each name followed by its destination, so the step is two and the
    // bound keeps i + 1 inside. The u: in front is how qpdf marks a text string.
    for (int i = 0; i + 1 < names.size(); i += 2) {
        if (names[i].toString() == "u:Preset_125000")
            presetDestination = names[i + 1].toString();
    }
    // This must hold before links are counted: a link without a /Dest reads as an empty string and
    // would match an empty destination.
    ASSERT_FALSE(presetDestination.isEmpty()) << names.size();
    int linksToPreset = 0;
    int links = 0;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        // Objects without a plain value, such as streams, give an empty object here and are passed
        // over by the subtype check.
        const QJsonObject value = it.value().toObject().value("value").toObject();
        if (value.value("/Subtype").toString() != "/Link")
            continue;
        ++links;
        if (value.value("/Dest").toString() == presetDestination)
            ++linksToPreset;
    }
    EXPECT_EQ(linksToPreset, 1);
    EXPECT_GE(links, 5); // the contents, the two cues, the preset
    // A destination is an array whose first element refers to the page, so following it proves
    // that the link ends on a real page.
    const QJsonArray target = Value(objects, presetDestination).toArray();
    ASSERT_FALSE(target.isEmpty());
    EXPECT_EQ(Value(objects, target[0].toString()).toObject().value("/Type").toString(), "/Page");

    // One outline entry per section, in the contents' order.
    const QString outlines = Value(objects, catalog).toObject().value("/Outlines").toString();
    ASSERT_FALSE(outlines.isEmpty());
    const QString first = Value(objects, outlines).toObject().value("/First").toString();
    const QJsonObject firstEntry = Value(objects, first).toObject();
    EXPECT_EQ(firstEntry.value("/Title").toString(), "u:Fixture Patch");
    // Outline entries form a chain through /Next, so the second title follows from the first entry
    // and confirms the order.
    const QString second = firstEntry.value("/Next").toString();
    EXPECT_EQ(Value(objects, second).toObject().value("/Title").toString(), "u:Cues");

    // The pages as pictures, to look at.
    const char* out = std::getenv("VEK_REPORT_PNG");
    if (out != nullptr)
        RunAndRead("pdftoppm -png -r 80 " + Quoted(file) + " " + Quoted(out));
}

TEST_F(ShowReportTest, PaperSizeAndOrientation)
{
    VEK_REQUIRE_PEER_TOOLS("poppler-utils", "pdfinfo");
    // Orient 1 swaps the sides, so 595 x 842 becomes 842 x 595. No stored values, 0 and 7 all give
    // the same 612 x 792 page.
    const struct {
        const char* paperSize;
        const char* orient;
        const char* size;
    } cases[] = {
        {nullptr, nullptr, "612 x 792 pts"}, {"0", "0", "612 x 792 pts"},  {"1", "0", "792 x 1224 pts"},
        {"2", "0", "1190 x 1684 pts"},       {"3", "0", "842 x 1190 pts"}, {"4", "0", "595 x 842 pts"},
        {"7", "0", "612 x 792 pts"},         {"4", "1", "842 x 595 pts"},  {"1", "1", "1224 x 792 pts"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "PaperSize", c.paperSize, REPORT_INI_FILE));
        ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "Orient", c.orient, REPORT_INI_FILE));
        // Read after the settings are written and again after the run: printing must leave the
        // settings file as it found it.
        const std::string before = TempVekRoot::ReadFile(Platform::ResolveProfilePath(REPORT_INI_FILE));
        const std::string info = RunAndRead("pdfinfo " + Quoted(Pdf("D:\\Sized.pdf")));
        // The blanks belong to the label as pdfinfo lines it up, so the match depends on their
        // number.
        EXPECT_NE(info.find(std::string("Page size:       ") + c.size), std::string::npos) << c.size << "\n" << info;
        EXPECT_EQ(TempVekRoot::ReadFile(Platform::ResolveProfilePath(REPORT_INI_FILE)), before);
    }
}

TEST_F(ShowReportTest, FiltersChooseTheSections)
{
    // Kind 3 is the colour palettes, and 10000 is palette 1. It is the only palette, so the focus
    // flag has to stay off below.
    show.palettes.FindPalette(3, 10000, true);
    ShowReportC report;
    report.SetShow(&show);
    RecordingBackendC out;
    report.SetOutput(&out, nullptr);
    report.Prepare();

    // A null filter selects everything, yet a flag also needs objects in the show: the submasters
    // are selected here and still get no section.
    report.Selection().SetFromFilter(nullptr);
    report.FindSections();
    EXPECT_TRUE(report.GetSectionFlag(ShowReportC::FLAG_PATCH));
    EXPECT_TRUE(report.GetSectionFlag(ShowReportC::FLAG_CUES));
    EXPECT_TRUE(report.GetSectionFlag(ShowReportC::FLAG_PRESETS));
    EXPECT_TRUE(report.GetSectionFlag(ShowReportC::FLAG_COLOR_PALETTES));
    EXPECT_TRUE(report.GetSectionFlag(ShowReportC::FLAG_ANY_PALETTE));
    EXPECT_FALSE(report.GetSectionFlag(ShowReportC::FLAG_FOCUS_PALETTES));
    EXPECT_FALSE(report.GetSectionFlag(ShowReportC::FLAG_SUBMASTERS)); // none in the show

    const TypesFilterC nothing({});
    report.Selection().SetFromFilter(&nothing);
    report.FindSections();
    // Going through all the flags by number also catches one that an earlier call of FindSections
    // left set.
    for (int flag = 0; flag < ShowReportC::FLAG_COUNT; ++flag)
        EXPECT_FALSE(report.GetSectionFlag(static_cast<ShowReportC::SectionFlag>(flag))) << flag;

    const TypesFilterC palettesOnly({ReportSelectionC::TYPE_PALETTES});
    report.Selection().SetFromFilter(&palettesOnly);
    report.FindSections();
    for (int flag = 0; flag < ShowReportC::FLAG_COUNT; ++flag) {
        // One palette kind sets two flags, its own and the one for any palette; the cues, presets
        // and patch in the show must not show through.
        const bool expected = flag == ShowReportC::FLAG_COLOR_PALETTES || flag == ShowReportC::FLAG_ANY_PALETTE;
        EXPECT_EQ(report.GetSectionFlag(static_cast<ShowReportC::SectionFlag>(flag)), expected) << flag;
    }
}

TEST_F(ShowReportTest, EmptyFilterWritesTheHeaderAndAnEmptyContents)
{
    VEK_REQUIRE_PEER_TOOLS("poppler-utils", "pdftotext");
    const TypesFilterC nothing({});
    // The show still has its cues and preset, so their absence from the text comes from the filter
    // alone.
    std::string text = RunAndRead("pdftotext -layout " + Quoted(Pdf("D:\\Empty.pdf", &nothing)) + " -");
    EXPECT_NE(text.find("Vek Show File Printout"), std::string::npos) << text;
    EXPECT_EQ(text.find("Presets"), std::string::npos) << text;
    EXPECT_EQ(text.find("Cue"), std::string::npos) << text;

    show.palettes.FindPalette(3, 10000, true)->SetLabel("Deep blue");
    const TypesFilterC palettesOnly({ReportSelectionC::TYPE_PALETTES});
    text = RunAndRead("pdftotext -layout " + Quoted(Pdf("D:\\Colour.pdf", &palettesOnly)) + " -");
    EXPECT_NE(text.find("Color Palettes"), std::string::npos) << text;
    EXPECT_NE(text.find("Color Palette 1 Deep blue"), std::string::npos) << text;
    EXPECT_EQ(text.find("Intensity Palettes"), std::string::npos) << text;
    EXPECT_EQ(text.find("Presets"), std::string::npos) << text;
}

TEST_F(ShowReportTest, ParameterNamesAreCutAndTheFirstCaretBlanked)
{
    // The long name tests the cut and the carets together, and the high number tests how far the
    // table reaches.
    show.parameterTypes.Add(ParameterTypeC(700, "Very^long^parameter^name", "V", 2, 0, nullptr));
    ShowReportC report;
    report.SetShow(&show);
    report.BuildParameterTable();
    // The table is indexed by the type's number, so the highest number, 700, needs 701 entries,
    // and the unused ones between have an empty name.
    ASSERT_EQ(report.GetParameterCount(), 701);
    // Nineteen characters are kept, and only the first caret becomes a blank:
    // "Very^long^parameter^name" loses "^name", and the caret after "long" stays.
    EXPECT_STREQ(report.GetParameter(700).name, "Very long^parameter");
    EXPECT_EQ(report.GetParameter(700).category, 2);
    EXPECT_STREQ(report.GetParameter(699).name, "");

    RecordingBackendC out;
    report.SetOutput(&out, nullptr);
    report.MeasureParameterNames();
    // The width covers one character more than the 19 of the name, while an empty name measures 0
    // and gets no such addition.
    EXPECT_EQ(report.GetParameter(700).nameWidth, RecordingBackendC::CHARACTER_WIDTH * 20);
    EXPECT_EQ(report.GetParameter(0).nameWidth, 0);
}

TEST_F(ShowReportTest, ExistingEmptyMacroListWritesItsHeadingAndOneBlankLine)
{
    ShowReportC report;
    report.SetShow(&show);
    RecordingBackendC out;
    report.SetOutput(&out, nullptr);
    report.WriteMacrosSection();
    EXPECT_EQ(out.calls, (std::vector<std::string>{"newline", "text Macros", "newline"}));
}

TEST_F(ShowReportTest, ShowControlPresenceIgnoresTheAllFlag)
{
    ShowReportC report;
    report.SetShow(&show);
    EXPECT_FALSE(report.HasShowControlLists()); // no list
    show.showControl.FindOrCreate(1, true);
    EXPECT_TRUE(report.HasShowControlLists());
    // The section's own switch decides here, although the flag for everything is still set; the
    // assertion below makes sure that it is.
    report.Selection().showControl = false;
    ASSERT_TRUE(report.Selection().all);
    EXPECT_FALSE(report.HasShowControlLists());
}

TEST_F(ShowReportTest, HostileLabelsPrintWithoutHarm)
{
    // The bytes FF and FE never occur in UTF-8, and C3 opens a two-byte character that the blank
    // after it cuts short.
    const std::string invalid = "Bad \xFF\xFE\xC3 utf-8";
    // Control characters could reach both the page text and the names or titles written into the
    // file, so a tab, bell, newline, DEL and 0x01 are all included.
    const std::string control = std::string("Tab\tBell\aNew\nline\x7F") + '\x01';
    const std::string longLabel(200, 'W');
    show.presets.FindOrCreate(10000, true)->SetLabel(invalid.c_str());
    show.presets.FindOrCreate(20000, true)->SetLabel(control.c_str());
    show.presets.FindOrCreate(30000, true)->SetLabel(longLabel.c_str());
    show.information.SetShowName(invalid.c_str());
    EXPECT_TRUE(PrintShowReportToPdf("D:\\Hostile.pdf", show, nullptr, options));
    // The word struct is needed because stat is also the name of the function called below.
    struct stat info {};
    EXPECT_EQ(::stat(root.Mapped("D:\\Hostile.pdf").c_str(), &info), 0);

    options.configurePrinter = [this](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(root.Path() + "/hostile-printed.pdf"));
    };
    // The same labels go through the printer as well, since the two runs are separate entry
    // points. Both checks ask that the run finishes and reports success, not what the labels look
    // like.
    EXPECT_TRUE(PrintShowReport(show, nullptr, options));
}

TEST_F(ShowReportTest, AFailedRunLeavesNoFileAndSaysSo)
{
    // The parent folder does not exist in either case, so the output cannot be opened, and each
    // run has to hand that back as false.
    EXPECT_FALSE(PrintShowReportToPdf("D:\\No Such Folder\\Report.pdf", show, nullptr, options));
    options.configurePrinter = [this](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(root.Path() + "/missing/folder/printed.pdf"));
    };
    EXPECT_FALSE(PrintShowReport(show, nullptr, options));
}

// The printer writes a file past the console's file layer: a disk that
// turns out full when the file is written to it (the sync) fails the run,
// and neither the temporary file nor a broken report is left; a report of
// the name printed before stays.
TEST_F(ShowReportTest, PrintedRunToAFullDiskFailsAndLeavesNoFile)
{
    const std::string path = root.Path() + "/printed.pdf";
    // The run writes under this name first and puts the report in place afterwards, so both names
    // are checked after a failure.
    const std::string temporary = path + ".part";
    // The path is captured by reference while the options belong to the fixture, so this function
    // must not run once the test body has ended.
    options.configurePrinter = [&path](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
    };
    Platform::RecordingFileSystemC disk;
    for (const bool earlier : {false, true}) {
        // The earlier report is written before the failing file system is put in place, so the
        // failure cannot touch it.
        if (earlier)
            TempVekRoot::WriteFile(path, "the report printed before");
        {
            // The replacement holds to the end of this block, which is why the checks on the files
            // come after it.
            Platform::ScopedFileSystemC full(disk);
            disk.FailEvery(Platform::FileOperationC::Kind::SYNC, "", ENOSPC);
            EXPECT_FALSE(PrintShowReport(show, nullptr, options)) << "earlier file: " << earlier;
            disk.ClearFailures();
        }
        EXPECT_FALSE(std::filesystem::exists(temporary)) << "earlier file: " << earlier;
        // One check for both passes: with no earlier report nothing may appear under the name, and
        // with one it has to be there still.
        EXPECT_EQ(std::filesystem::exists(path), earlier);
        if (earlier)
            EXPECT_EQ(TempVekRoot::ReadFile(path), "the report printed before");
    }

    // With room on the disk the same run puts a whole PDF in place.
    ASSERT_TRUE(PrintShowReport(show, nullptr, options));
    // The second pass left the earlier report under this name, so finding a PDF here also shows
    // that a good run replaces it.
    const std::string printed = TempVekRoot::ReadFile(path);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // file begins with the mark.
    EXPECT_EQ(printed.rfind("%PDF", 0), 0U);
    // The end mark must lie in the last 64 bytes. Taking the smaller of 64 and the size keeps the
    // unsigned subtraction from wrapping round for a shorter file.
    EXPECT_NE(printed.find("%%EOF", printed.size() - std::min<std::size_t>(printed.size(), 64)), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST_F(ShowReportTest, PatchedPersonalitiesMarkTheirParametersInsideTheTable)
{
    static constexpr const char* SPOT = "A0000000-0000-4000-8000-00000000000A";
    static constexpr const char* UNPATCHED = "B0000000-0000-4000-8000-00000000000B";
    show.parameterTypes.Add(ParameterTypeC(1, "Intensity", "I", 1, 0, nullptr));
    show.parameterTypes.Add(ParameterTypeC(2, "Pan", "P", 2, 0, nullptr));
    ShowReportC report;
    report.SetShow(&show);
    // Built before the fixtures are added, to learn the size: types 1 and 2 give three entries, 0
    // to 2.
    report.BuildParameterTable();
    const int count = report.GetParameterCount();
    ASSERT_EQ(count, 3);
    // With three entries this is 13, a parameter number the table has no place for. Marking it
    // unchecked would write past the end.
    const auto above = static_cast<std::uint32_t>(count + 10);
    ShowDataTest::AddFixture(show, SPOT,
                             {ShowDataTest::Mode({ShowDataTest::Parameter(ShowDataTest::Function(1, 0), 0),
                                                  ShowDataTest::Parameter(ShowDataTest::Function(above, 0), 1)})});
    ShowDataTest::AddFixture(show, UNPATCHED,
                             {ShowDataTest::Mode({ShowDataTest::Parameter(ShowDataTest::Function(2, 0), 0)})});
    ASSERT_NE(ShowDataTest::Patch(show, 5, SPOT, 10, 11), nullptr);

    report.Prepare();
    // The out-of-range parameter must be skipped, not make room for itself, so the size stays at
    // three.
    EXPECT_EQ(report.GetParameterCount(), count);
    EXPECT_TRUE(report.GetParameter(1).used);
    EXPECT_FALSE(report.GetParameter(2).used); // only the unpatched fixture has it
    // Both fixtures are in the library but only one is patched, so exactly one mark is expected.
    int patched = 0;
    for (int i = 0; i < report.GetPersonalityCount(); ++i)
        patched += report.GetPersonality(i).patched ? 1 : 0;
    EXPECT_EQ(patched, 1);
    // Index 0 is the answer for a key that is not in the list, so a personality that is found has
    // to give another one.
    EXPECT_NE(report.FindPersonality(ShowDataTest::Key(SPOT)), 0);
    EXPECT_EQ(report.FindPersonality(ShowDataTest::Key("C0000000-0000-4000-8000-00000000000C")), 0);
    EXPECT_TRUE(report.HasPersonalities());
}
