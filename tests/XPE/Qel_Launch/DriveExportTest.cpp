// Drive selection and file export: size texts, which drives are offered,
// the list and its summary, numbered and relative copies, the overwrite
// answers, folders made on restore, paths that would leave the target, and
// the status before the dialog runs.

#include "ShellFixture.h"

#include "Platform/DriveProvider.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/ExportFilesDialog.h"
#include "XPE/Qel_Launch/SelectDriveDialog.h"
#include "XPE/Qel_Launch/ShellDrives.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Tests the size texts, the choice of a drive and the copying of files up to the closing summary,
// with Windows paths mapped to folders under a temporary root. The fixture stands between the
// dialogs and the outside: questions go to a callback that records them and returns scripted
// answers, and the export dialog's drives come from a vector. A test makes its source files first,
// because the dialog builds its file list and status when it is constructed. It then scripts the
// answers, calls ExportFiles and compares the target files and the recorded questions.
class FixedDrivesC final : public DriveProvider {
public:
    std::vector<DriveC> Drives() const override { return drives; }
    std::vector<DriveC> drives;
};

} // namespace

TEST(ShellSizeText, WholeUnitsTruncated)
{
    // A unit changes just above its limit: 1048576 bytes still read 1024 Kb, and one byte more
    // reads 1 Mb. The quotient is cut, not rounded, so 5000000000 / 1073741824, about 4.66, gives
    // 4 Gb.
    const std::vector<std::pair<uint64_t, const char*>> cases = {
        {512, "512 b"},           {1025, "1 Kb"},          {1048576, "1024 Kb"},       {1048577, "1 Mb"},
        {1073741824, "1024 Mb"}, {1073741825, "1 Gb"}, {5000000000ULL, "4 Gb"}, {0, "0 b"}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(SelectDriveDialog::SizeText(bytes).toStdString(), text) << bytes;
        EXPECT_EQ(ExportFilesDialog::SizeText(bytes).toStdString(), text) << bytes;
    }
}

class DriveExport : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Joins title and text into one string for comparing, then takes the next answer from the
        // front of the script. An empty script answers 0, which for an overwrite question keeps
        // the old file.
        ask = [this](QWidget* /*parent*/, const QString& title, const QString& text, int /*set*/, bool /*focusNo*/) {
            asked.push_back(title.toStdString() + ": " + text.toStdString());
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
    }
    // Returns the mapped host path, which the log tests pass on as the name of the file to export.
    std::string Make(const std::string& windowsPath, const std::string& contents)
    {
        const std::string mapped = root.Mapped(windowsPath);
        std::filesystem::create_directories(std::filesystem::path(mapped).parent_path());
        TempVekRoot::WriteFile(mapped, contents);
        return mapped;
    }
    // Reads the drives member through a pointer, so a test that wants other drives must change the
    // vector before calling this. Without source and target the files are full paths bound for the
    // chosen drive; the restore test gives both folders.
    std::unique_ptr<ExportFilesDialog> Export(const ExportFileMap& files, const std::optional<std::string>& source = {},
                                              const std::optional<std::string>& target = {})
    {
        ExportFilesDialog::ServicesC services;
        services.ask = ask;
        services.drives = &drives;
        return std::make_unique<ExportFilesDialog>("Export", "Drive", source, target, files, nullptr, services);
    }

    AskT ask;
    std::vector<std::string> asked;
    std::vector<int> answers;
    std::vector<ShellDriveC> drives = {{"E:\\", 4096}};
};

TEST_F(DriveExport, OnlyRemovableAndNetworkDrivesOfALetterAreOffered)
{
    FixedDrivesC table;
    // C gets a folder but no entry in the table below, so a folder alone must not make a drive
    // appear.
    for (const char* letter : {"C", "D", "F", "G"})
        std::filesystem::create_directories(root.Mapped(std::string(letter) + ":\\"));
    // Three of these four must drop out: G because its free space cannot be read, D because it is
    // an optical drive, and /elsewhere because it lies outside the mapped root and so has no
    // letter.
    table.drives = {{root.Mapped("G:\\"), DriveProvider::DriveKind::Remote, true, true},
                    {root.Mapped("D:\\"), DriveProvider::DriveKind::CdRom, true, false},
                    {root.Mapped("F:\\"), DriveProvider::DriveKind::Usb, true, true},
                    {"/elsewhere", DriveProvider::DriveKind::Usb, true, true}};
    const std::string unreadable = root.Mapped("G:\\");
    // The result tells whether the free space could be read. For G it is false although free was
    // filled in, so the result has to be checked and not the number.
    const auto found = ListShellDrives(&table, [&unreadable](const std::string& mount, uint64_t& free) {
        free = 512;
        return mount != unreadable;
    });
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].root, "F:\\");

    SelectDriveDialog dialog("Drives", "Pick one", nullptr, &found);
    EXPECT_EQ(dialog.DriveList()->itemText(0), "F:\\ (512 b free)");
    dialog.onAccept();
    EXPECT_EQ(dialog.selectedDrive, std::optional<std::string>("F:\\"));
}

TEST_F(DriveExport, NoDrivesLeavesTheDialogOpen)
{
    const std::vector<ShellDriveC> none;
    SelectDriveDialog dialog("Drives", "Pick one", nullptr, &none);
    EXPECT_EQ(dialog.DriveList()->itemText(0), "No Drives Found");
    // QDialog uses 1 for accepted and 0 for rejected, so a result still at -1 shows that onAccept
    // did not close the dialog.
    dialog.setResult(-1);
    dialog.onAccept();
    EXPECT_EQ(dialog.result(), -1);
    EXPECT_FALSE(dialog.selectedDrive.has_value());
}

TEST_F(DriveExport, ListsNonEmptyFilesAndSumsTheSelection)
{
    // The empty c.txt gets no row. The other two start out selected, and 2048 + 10 = 2058 bytes
    // are cut to 2 Kb.
    const ExportFileMap files = {{Make("D:\\logs\\a.txt", std::string(2048, 'a')), {}},
                                 {Make("D:\\logs\\b.txt", std::string(10, 'b')), {}},
                                 {Make("D:\\logs\\c.txt", ""), {}}};
    auto dialog = Export(files);
    EXPECT_EQ(dialog->status, ExportFilesDialog::EXPORT_READY);
    EXPECT_EQ(dialog->FileList()->count(), 2);
    EXPECT_EQ(dialog->FilesLabel()->text(), "Files (2 : 2 Kb)");
    dialog->FileList()->clearSelection();
    EXPECT_EQ(dialog->FilesLabel()->text(), "Files (0 : 0 b)");
    // With nothing selected there is no overwrite question, and the summary is the single thing
    // asked.
    dialog->ExportFiles();
    EXPECT_EQ(asked, std::vector<std::string>{"No Files Processed: No files could be processed"});
}

TEST_F(DriveExport, LogsAreNumberedAndAKeptTargetCountsAsProcessed)
{
    const std::string a = Make("D:\\logs\\a.txt", "new a");
    const std::string b = Make("D:\\logs\\b.txt", "new b");
    Make("E:\\1.a.txt", "old");
    auto dialog = Export({{a, {}}, {b, {}}});
    // The 0 refuses to overwrite 1.a.txt; the 1 is used up by the summary, since 2.b.txt does not
    // exist yet and raises no question.
    answers = {0, 1};
    dialog->ExportFiles();
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("E:\\1.a.txt")), "old");
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("E:\\2.b.txt")), "new b");
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[0].rfind("Overwrite: ", 0), 0U);
    // The refused file still counts, so the summary speaks of 2 files and the dialog ends
    // accepted.
    EXPECT_EQ(asked[1], "File Processing Complete: All 2 files successfully processed");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(DriveExport, AlwaysOverwriteLastsOneSave)
{
    const std::string a = Make("D:\\logs\\a.txt", "new a");
    const std::string b = Make("D:\\logs\\b.txt", "new b");
    Make("E:\\1.a.txt", "old");
    Make("E:\\2.b.txt", "old");
    auto dialog = Export({{a, {}}, {b, {}}});
    // One answer has to cover both existing targets; the summary then finds the script empty and
    // gets 0.
    answers = {Dialog::RESULT_ALWAYS};
    dialog->ExportFiles();
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("E:\\1.a.txt")), "new a");
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("E:\\2.b.txt")), "new b");
    EXPECT_EQ(asked.size(), 2U); // one question, then the summary
    asked.clear();
    // If the earlier choice outlived its save, no overwrite question would come here and only the
    // summary would be recorded.
    answers = {Dialog::RESULT_NEVER};
    dialog->ExportFiles();
    EXPECT_EQ(asked.size(), 2U); // asked again in the next Save
    EXPECT_FALSE(std::filesystem::exists(root.Mapped("E:\\1.a.txt") + ".vek-copy"));
}

TEST_F(DriveExport, AFailedOverwriteKeepsTheOldFile)
{
    const std::string a = Make("D:\\logs\\a.txt", "new a");
    Make("E:\\1.a.txt", "old");
    auto dialog = Export({{a, {}}});
    // The source vanishes after the dialog has listed it, so the overwrite is still asked and
    // accepted, and it is the copy itself that fails.
    std::filesystem::remove(a);
    answers = {1};
    dialog->ExportFiles();
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("E:\\1.a.txt")), "old");
    EXPECT_NE(ShellLog().find("Could not copy ["), std::string::npos);
    EXPECT_EQ(asked.back(), "No Files Processed: No files could be processed");
}

TEST_F(DriveExport, RestoreCreatesTheMissingFolderAndSkipsEscapingPaths)
{
    Make("F:\\Show\\A 2007-01-01 00-00-00.zod", "show");
    Make("F:\\evil.zod", "evil");
    std::filesystem::create_directories(root.Mapped("D:\\ShowArchive"));
    // Names are relative to the source folder. The first stays inside it, the second begins with a
    // step up, and the third goes down one folder and up two, so the last two get no row.
    const ExportFileMap files = {{"Show\\A 2007-01-01 00-00-00.zod", {}},
                                 {"..\\F\\evil.zod", {}},
                                 {"Show\\..\\..\\evil.zod", {}}};
    auto dialog = Export(files, "F:\\", "D:\\ShowArchive");
    EXPECT_EQ(dialog->FileList()->count(), 1);
    dialog->ExportFiles();
    // Only ShowArchive was made beforehand; the Show folder below it comes from the export.
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("D:\\ShowArchive\\Show\\A 2007-01-01 00-00-00.zod")), "show");
    EXPECT_EQ(asked.back(), "File Processing Complete: All 1 files successfully processed");
}

TEST_F(DriveExport, StatusTellsEmptyFilesFromMissingDrives)
{
    const std::string empty = Make("D:\\logs\\empty.txt", "");
    const std::string good = Make("D:\\logs\\good.txt", "x");
    EXPECT_EQ(Export({})->status, ExportFilesDialog::EXPORT_NO_FILES);
    EXPECT_EQ(Export({{empty, {}}})->status, ExportFilesDialog::EXPORT_NO_FILES);
    drives.clear();
    auto noDrives = Export({{good, {}}});
    EXPECT_EQ(noDrives->status, ExportFilesDialog::EXPORT_NO_DRIVES);
    EXPECT_EQ(noDrives->DriveList()->itemText(0), "No Drives Found");
    // With neither a usable file nor a drive, the missing drive decides the status.
    EXPECT_EQ(Export({{empty, {}}})->status, ExportFilesDialog::EXPORT_NO_DRIVES);
}

TEST_F(DriveExport, SizesAreSixtyFourBits)
{
    const std::string big = root.Mapped("D:\\logs\\big.txt");
    std::filesystem::create_directories(std::filesystem::path(big).parent_path());
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Sets the length without writing the data. 5 * 1024^3 is 5368709120; cut to 32 bits it would
    // be 1073741824 and the label would read 1024 Mb.
    ASSERT_EQ(::ftruncate(fd, 5LL * 1024 * 1024 * 1024), 0);
    ::close(fd);
    auto dialog = Export({{big, {}}});
    ASSERT_EQ(dialog->FileList()->count(), 1);
    EXPECT_EQ(dialog->FilesLabel()->text(), "Files (1 : 5 Gb)");
}
