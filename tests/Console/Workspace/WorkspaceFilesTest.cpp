// The two configuration files: "wsconfig.vek" (the monitor assignment) and
// "wsconfig.dat" (the layout record), and the windows made from them.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/Workspace/MonitorConfigFileC.h"
#include "Platform/DrivePath.h"
#include "Support/GalleryUnderTsan.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Sets just the number and leaves the other fields at their defaults, among them the offsets of 50
// that the tests below rely on.
std::vector<MonitorInfoC> Monitors(std::initializer_list<int> numbers)
{
    std::vector<MonitorInfoC> monitors;
    for (int number : numbers) {
        MonitorInfoC monitor;
        monitor.number = number;
        monitors.push_back(monitor);
    }
    return monitors;
}

// The pieces are pasted in unescaped, so a case can pass markup or unusable values. An omitted
// configuration gives an empty element, not a missing one.
QByteArray Document(const char* version, const char* information, const char* configuration = "")
{
    return QByteArray("<!DOCTYPE vek><vek version=\"") + version + "\"><MonitorInformation>" + information +
           "</MonitorInformation><ConfigurationInformation>" + configuration + "</ConfigurationInformation></vek>";
}

// A second set of monitors and a fresh assignment take the result, so what they hold after Read
// comes from the written bytes or from their defaults.
TEST(MonitorConfigFile, WrittenThenReadKeepsNumbersOffsetsAndLeds)
{
    std::vector<MonitorInfoC> monitors = Monitors({1, 2, 3});
    monitors[1].offsetX = 12;
    monitors[1].offsetY = 88;
    MonitorAssignmentC assignment;
    assignment.primary = 1;
    assignment.slider = 3;
    assignment.encoder = 2;
    assignment.faderLeds = true;
    assignment.motorizedFaders = true;
    const QByteArray content = MonitorConfigFileC::Write(assignment, monitors);
    EXPECT_TRUE(content.startsWith("<!DOCTYPE vek>")) << content.constData();

    MonitorAssignmentC read;
    // The primary is set by the caller before reading, because the numbers in the file are judged
    // against it.
    read.primary = 1;
    std::vector<MonitorInfoC> readMonitors = Monitors({1, 2, 3});
    ASSERT_TRUE(MonitorConfigFileC::Read(content, read, readMonitors));
    EXPECT_EQ(read.slider, 3);
    EXPECT_EQ(read.encoder, 2);
    EXPECT_TRUE(read.faderLeds);
    EXPECT_FALSE(read.motorizedFaders) << "written for the record, never read";
    EXPECT_EQ(readMonitors[1].offsetX, 12);
    EXPECT_EQ(readMonitors[1].offsetY, 88);
    EXPECT_EQ(readMonitors[0].offsetX, 50);
}

// Every case starts from the defaults: slider 2, encoder 5, offsets 50. Where a case expects these
// values again, the file changed nothing.
TEST(MonitorConfigFile, ReadsOnlyWhatNamesAConnectedMonitorOtherThanThePrimary)
{
    struct CaseC {
        const char* name;
        QByteArray content;
        std::vector<int> monitors;
        // The expected result of Read. It is true for an accepted document even when a number in
        // it is turned down and becomes 0.
        bool taken;
        int slider;
        int encoder;
        // The offsets are checked on the first monitor only.
        int offsetX;
        int offsetY;
    };
    // Slider and encoder are judged in turn: with both on 2 the slider keeps 2 and the encoder
    // becomes 0. An unreadable number also counts as 0, so "two" clears the slider, while a
    // monitor with an unreadable index is passed over and the offsets stay 50. An offset that
    // lacks y sets y to 0 instead of keeping 50.
    const std::vector<CaseC> cases = {
        {"other version ignored", Document("2.0", "<SliderMonitorNumber>3</SliderMonitorNumber>"), {1, 2, 3}, false, 2,
         5, 50, 50},
        {"wrong root", "<shell version=\"1.0\"/>", {1, 2}, false, 2, 5, 50, 50},
        {"not XML", "<vek version=\"1.0\"><Monitor", {1, 2}, false, 2, 5, 50, 50},
        {"one monitor: 2 and 5 become 0",
         Document("1.0", "<SliderMonitorNumber>2</SliderMonitorNumber><EncoderMonitorNumber>5</EncoderMonitorNumber>"),
         {1}, true, 0, 0, 50, 50},
        {"slider on the primary", Document("1.0", "<SliderMonitorNumber>1</SliderMonitorNumber>"), {1, 2}, true, 0, 5,
         50, 50},
        {"encoder on the slider",
         Document("1.0", "<SliderMonitorNumber>2</SliderMonitorNumber><EncoderMonitorNumber>2</EncoderMonitorNumber>"),
         {1, 2}, true, 2, 0, 50, 50},
        {"offset without y", Document("1.0", "<Monitor Index=\"1\"><Offset x=\"30\"/></Monitor>"), {1, 2}, true, 2, 5,
         30, 0},
        {"texts that are no numbers",
         Document("1.0", "<SliderMonitorNumber>two</SliderMonitorNumber><Monitor Index=\"x\"><Offset x=\"1\"/></Monitor>"),
         {1, 2}, true, 0, 5, 50, 50},
    };
    for (const CaseC& c : cases) {
        std::vector<MonitorInfoC> monitors;
        // The helper takes an initializer list, which cannot be made from a vector, so the
        // monitors are built one by one.
        for (int number : c.monitors)
            monitors.push_back(Monitors({number}).front());
        MonitorAssignmentC assignment;
        assignment.primary = 1;
        EXPECT_EQ(MonitorConfigFileC::Read(c.content, assignment, monitors), c.taken) << c.name;
        EXPECT_EQ(assignment.slider, c.slider) << c.name;
        EXPECT_EQ(assignment.encoder, c.encoder) << c.name;
        EXPECT_EQ(monitors[0].offsetX, c.offsetX) << c.name;
        EXPECT_EQ(monitors[0].offsetY, c.offsetY) << c.name;
    }
}

// Reaches the configuration files through the same path functions the program offers, so tests can
// plant a file before the start or inspect one afterwards.
class WorkspaceFiles : public CiaWorkspaceFixture {
protected:
    std::string Path(const char* name) { return Platform::MapDrivePath(WorkspaceManagerC::ConfigurationPath(name)); }
    // Does not create the folder: if it is missing, nothing is written and no error shows. The
    // stream closes on return, so the content is complete for the next reader.
    void WriteFile(const char* name, const QByteArray& content)
    {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(content.constData(), content.size());
    }
    // A file that cannot be opened gives an empty array, the same as an empty file, so callers
    // check the size or the beginning.
    QByteArray ReadFile(const char* name)
    {
        QFile file(QString::fromStdString(Path(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Without a file the defaults 2 and 5 stay, though neither monitor is connected. Reading a file
// with these numbers would turn them into 0. No area matches them, so neither the status row nor
// the encoder display is made.
TEST_F(WorkspaceFiles, OneMonitorAndNoFileKeepsTwoAndFiveWithOnlyThePrimaryArea)
{
    StartWith(1);
    EXPECT_EQ(workspace->GetMonitorAssignment().slider, 2);
    EXPECT_EQ(workspace->GetMonitorAssignment().encoder, 5);
    EXPECT_EQ(workspace->GetAreas().size(), 1U);
    EXPECT_NE(workspace->GetCIAManager(), nullptr);
    EXPECT_EQ(workspace->GetFaderStatusRow(), nullptr);
    EXPECT_EQ(workspace->GetEncoderDisplay(), nullptr);
}

TEST_F(WorkspaceFiles, TheSliderMonitorGetsTheStatusRowAndTheEncoderMonitorTheEncoders)
{
    // The file has to be in place before StartWith, since the windows are laid out from it during
    // the start.
    std::filesystem::create_directories(std::filesystem::path(Path("wsconfig.vek")).parent_path());
    WriteFile("wsconfig.vek", Document("1.0", "<SliderMonitorNumber>3</SliderMonitorNumber>"
                                              "<EncoderMonitorNumber>2</EncoderMonitorNumber>",
                                       "<FaderLEDs>1</FaderLEDs>"));
    StartWith(3);
    // The areas are indexed from 0 and the monitors numbered from 1: slider monitor 3 is Area(2),
    // and encoder monitor 2 is Area(1) with the title "Vek : 2".
    ASSERT_EQ(workspace->GetAreas().size(), 3U);
    EXPECT_EQ(workspace->GetMonitorAssignment().slider, 3);
    EXPECT_TRUE(workspace->GetMonitorAssignment().faderLeds);
    ASSERT_NE(workspace->GetFaderStatusRow(), nullptr);
    EXPECT_EQ(workspace->GetFaderStatusRow()->GetWidget()->parentWidget(), Area(2));
    // The row takes the lowest 36 pixels over the full width, and the tab control gives up exactly
    // that height, so the two do not overlap.
    EXPECT_EQ(workspace->GetFaderStatusRow()->GetWidget()->geometry(), QRect(0, HEIGHT - 36, WIDTH, 36));
    EXPECT_EQ(Area(2)->GetTabControl()->geometry(), QRect(0, 0, WIDTH, HEIGHT - 36));
    ASSERT_NE(workspace->GetEncoderDisplay(), nullptr);
    EXPECT_EQ(workspace->GetEncoderDisplay()->GetWidget()->parentWidget(), Area(1));
    EXPECT_EQ(Area(1)->windowTitle().toStdString(), "Vek : 2");
}

TEST_F(WorkspaceFiles, SavedFilesStartWithTheirHeadersAndTheLayoutComesBack)
{
    StartWith(2);
    // Without "wsconfig.dat" the two first displays stay as they are.
    workspace->LoadWorkspaceLayout();
    EXPECT_EQ(Area(1)->GetPages().size(), 2U);
    // With no file to read, the record still equals a newly made one.
    EXPECT_EQ(workspace->GetOwnSnapshot().GetTabPage(), SnapshotDataC().GetTabPage());

    // Saving records the layout first: the active display's number.
    ASSERT_TRUE(workspace->ShowDisplayByNumber(2));
    ASSERT_TRUE(workspace->SaveWorkspaceLayout(WorkspaceManagerC::LAYOUT_FILE));
    EXPECT_EQ(workspace->GetOwnSnapshot().GetTabPage(), 2);
    ASSERT_TRUE(workspace->WriteMonitorConfiguration());
    const QByteArray layout = ReadFile("wsconfig.dat");
    // Guards the copy below, which reads four bytes.
    ASSERT_GE(layout.size(), 4);
    std::int32_t version = 0;
    // The version is the first field, in the byte order of the machine. Copying it avoids reading
    // an integer through a char pointer of unknown alignment.
    std::memcpy(&version, layout.constData(), sizeof version);
    EXPECT_EQ(version, 5);
    EXPECT_TRUE(ReadFile("wsconfig.vek").startsWith("<!DOCTYPE vek>"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("wsconfig.dat.new")))) << "renamed into place";

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // ThreadSanitizer cannot follow a child process's fork: checked in the
    // other builds.
    if (!kGalleryUnderTsan && !xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), QString::fromStdString(Path("wsconfig.vek"))}),
                  0);
    }

    // Puts a different value in memory, so the 2 expected next can come only from the file.
    workspace->GetOwnSnapshot().SetTabPage(1);
    workspace->LoadWorkspaceLayout();
    EXPECT_EQ(workspace->GetOwnSnapshot().GetTabPage(), 2);

    // A short file leaves the record as it is.
    WriteFile("wsconfig.dat", layout.left(layout.size() / 2));
    // 3 differs from the 2 in the file, so a record taken over from the half file would show.
    workspace->GetOwnSnapshot().SetTabPage(3);
    workspace->LoadWorkspaceLayout();
    EXPECT_EQ(workspace->GetOwnSnapshot().GetTabPage(), 3);
}

TEST_F(WorkspaceFiles, TheTabLayoutRecordedAtTheEndComesBackAtTheNextStart)
{
    StartWith(3);
    // Area 2 takes new displays; one moves on to area 0.
    IDisplayC* groups = workspace->OpenDisplay(26, true);
    ASSERT_NE(groups, nullptr);
    // The numbers are copied now, as the display pointers must not be used once this workspace is
    // gone.
    const int groupsNumber = groups->GetNumber();
    // Moves the display just opened, which ends up in area 0. The display opened next still goes
    // to area 2.
    ASSERT_TRUE(workspace->MoveActiveDisplay(true));
    IDisplayC* park = workspace->OpenDisplay(44, true);
    ASSERT_NE(park, nullptr);
    const int parkNumber = park->GetNumber();
    // Display 1 is made active last, so the saved layout names it and not the one opened most
    // recently.
    ASSERT_TRUE(workspace->ShowDisplayByNumber(1));
    ASSERT_TRUE(workspace->SaveWorkspaceLayout(WorkspaceManagerC::LAYOUT_FILE));

    // The first workspace is destroyed before the second is made, so the file alone can carry the
    // layout across.
    workspace.reset();
    StartWith(3);
    // Reduces an area's pages to pairs of type and number in tab order, which can be compared
    // across two runs where pointers cannot.
    const auto tabs = [this](int area) {
        std::vector<std::pair<int, int>> result;
        for (IDisplayC* page : Area(area)->GetPages())
            result.emplace_back(page->GetDisplayType(), page->GetNumber());
        return result;
    };
    // Shows that area 0 is empty before loading, so the page found there afterwards was put back
    // by the load.
    ASSERT_EQ(tabs(0).size(), 0U) << "a new start opens only the first two displays";
    workspace->LoadWorkspaceLayout();
    EXPECT_EQ(tabs(0), (std::vector<std::pair<int, int>>{{26, groupsNumber}}));
    // The first two displays appear once each, so loading does not add them a second time. The
    // third keeps the number it had in the first run.
    EXPECT_EQ(tabs(2), (std::vector<std::pair<int, int>>{{11, 1}, {10, 2}, {44, parkNumber}}));
    ASSERT_NE(workspace->GetActiveDisplay(), nullptr);
    EXPECT_EQ(workspace->GetActiveDisplay()->GetNumber(), 1);
    EXPECT_EQ(Area(2)->GetCurrentPage()->GetDisplayType(), 11);
}

} // namespace
