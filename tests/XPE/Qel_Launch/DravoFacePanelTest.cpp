// The Dravo face panel over a real vek.ini and the console's own key tables:
// defaults and labels, the button dialog's values and errors, restore
// against the page's Cancel, import from fake drives, export (read by
// Python's configparser), and the gallery of the panel and its dialogs.

#include "ShellFixture.h"

#include "Hardware/KeyTables.h"
#include "Platform/DriveProvider.h"
#include "Platform/PrivateProfile.h"
#include "Text/CommandKeywords.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/DravoButton.h"
#include "XPE/Qel_Launch/DravoButtonDialog.h"
#include "XPE/Qel_Launch/DravoFacePanel.h"
#include "XPE/Qel_Launch/DravoLabel.h"
#include "XPE/Qel_Launch/DravoTab.h"
#include "XPE/Qel_Launch/KeyCodes.h"
#include "XPE/Qel_Launch/Logo.h"
#include "XPE/Qel_Launch/Settings.h"
#include "XPE/Qel_Launch/TextBox.h"

#include <QComboBox>
#include <QProcess>
#include <QTimer>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The defaults as vek.ini must hold them, button 1 first.
constexpr std::array<int, 20> STORED_DEFAULTS = {44, 209, 355, 60, 213, -901, -902, -903, -904, 50,
                                                 45, 120, 58,  61, 59,  -905, -906, -907, -908, 62};

// Reports just the drives a test has put in the list, so the machine's real drives play no part.
class FixedDrivesC final : public DriveProvider {
public:
    std::vector<DriveC> Drives() const override { return drives; }
    std::vector<DriveC> drives;
};

// One question or message as the panel or a dialog passed it to the ask callback.
struct AskedC {
    std::string title;
    std::string text;
    int buttonSet;
};

// Gives the panel tests loaded key tables, scripted answers in place of message boxes, and fake
// drives. The panel reaches all of this through Services().
class DravoPanelTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The console's own tables, named from the keywords as vek names them.
        FillCommandKeywords();
        // The folder has to exist before the tables are written into it. Both steps work on the
        // mapped path, while LoadFrom takes the console's own path.
        std::filesystem::create_directories(root.Mapped(KeyCodes::FOLDER));
        ASSERT_TRUE(KeyTables::WriteMissingTables(root.Mapped(KeyCodes::FOLDER)));
        KeyCodes::LoadFrom(KeyCodes::FOLDER);
        ASSERT_GT(KeyCodes::Count(), 100);
        // Stands in for the message box: it records the question and returns the next scripted
        // answer, or 1 when none is left. In the import questions 1 means yes and 0 means no.
        ask = [this](QWidget* /*parent*/, const QString& title, const QString& text, int buttonSet, bool /*no*/) {
            asked.push_back({title.toStdString(), text.toStdString(), buttonSet});
            const int answer = answers.empty() ? 1 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
    }

    void TearDown() override
    {
        // The key table is shared by the whole process. Loading from a folder that does not exist
        // empties it, so that the next test does not inherit these keys.
        KeyCodes::LoadFrom("C:\\NoSuchFolder\\");
        ShellFixture::TearDown();
    }

    // The services point back into the fixture. The drives and chosenDrive are looked up when the
    // panel asks for them, so a test may change them after the panel is built.
    DravoFacePanel::ServicesC Services()
    {
        DravoFacePanel::ServicesC services;
        services.ask = ask;
        services.drives = &drives;
        services.selectDrive = [this](QWidget*, const QString&, const QString&) { return chosenDrive; };
        return services;
    }

    static QString LabelOf(const DravoFacePanel& panel, int index) { return panel.ButtonAt(index)->Label()->text(); }
    static int Stored(const char* key, const std::string& file = "vek.ini")
    {
        // 12345 comes back when the key is absent. It is none of the values these tests store, so
        // an absent key cannot pass for a stored one.
        return Platform::GetPrivateProfileInt("DRAVO", key, 12345, file);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const AskedC& question : asked)
            texts.push_back(question.text);
        return texts;
    }
    // The drive is a folder below the test root. The parameter hides the fixture's member of the
    // same name, hence the this->root.
    void AddDrive(const char* root, DriveProvider::DriveKind kind)
    {
        const std::string folder = this->root.Mapped(root);
        std::filesystem::create_directories(folder);
        drives.drives.push_back({folder, kind, true, true});
    }

    AskT ask;
    std::vector<AskedC> asked;
    std::vector<int> answers;
    FixedDrivesC drives;
    std::optional<std::string> chosenDrive;
};

TEST_F(DravoPanelTest, LoadWritesTheDefaultsAndLabelsTheButtons)
{
    DravoFacePanel panel(nullptr, Services());
    EXPECT_EQ(panel.ButtonAt(0)->Value(), 0) << "0 until the first load";
    // vek.ini has no button values yet, so this load also writes all twenty defaults, which the
    // loop reads back from the file.
    panel.LoadSettings();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Stored(("Button" + std::to_string(i)).c_str()), STORED_DEFAULTS[static_cast<std::size_t>(i)]) << i;
    // A sample of both kinds of value: a positive one is a key code and shows the key's name, as
    // 44 shows "Live", while a negative one is a macro, as -901 shows "Macro #901".
    const std::pair<int, const char*> labels[] = {{0, "Live"},         {1, "Tab"},         {2, "Escape"},
                                                  {3, "Arrow Up"},     {5, "Macro #901"},  {9, "PlaybackStopBack"},
                                                  {11, "Scroll Lock"}, {12, "Arrow Left"}, {19, "Go"}};
    for (const auto& [index, label] : labels)
        EXPECT_EQ(LabelOf(panel, index), label) << index;
}

TEST_F(DravoPanelTest, ValuesLabelsAndTheDialogTheyReopen)
{
    struct Row {
        int value;
        const char* label;
        int type;          // the dialog's type list
        const char* macro; // the dialog's macro text
        int keyCode;       // the hard-key list's current code
    };
    // Where a value names no key, the dialog's key list stands on the first entry of the table,
    // whatever its code is.
    const int firstKey = KeyCodes::GetByIndex(0)->code;
    // The sign picks the dialog's type: -12 opens as macro 12, whereas 0 and above open as a hard
    // key with the macro text at its default of "1".
    const Row rows[] = {
        {-12, "Macro #12", DravoButtonDialog::TYPE_MACRO, "12", firstKey},
        {62, "Go", DravoButtonDialog::TYPE_HARD_KEY, "1", 62},
        {209, "Tab", DravoButtonDialog::TYPE_HARD_KEY, "1", 209},
        {900, "", DravoButtonDialog::TYPE_HARD_KEY, "1", firstKey}, // no key of the table
        {0, "", DravoButtonDialog::TYPE_HARD_KEY, "1", firstKey},   // the digit 0 is left out
    };
    DravoFacePanel panel(nullptr, Services());
    panel.LoadSettings();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        panel.ButtonAt(4)->setValue(row.value);
        EXPECT_EQ(LabelOf(panel, 4), row.label);
        EXPECT_TRUE(panel.SaveSettings());
        EXPECT_EQ(Stored("Button4"), row.value) << "kept as set, even without a key";
        DravoButtonDialog dialog(4, row.value, nullptr, ask);
        EXPECT_EQ(dialog.TypeList()->currentIndex(), row.type);
        EXPECT_EQ(dialog.TypeList()->currentText(), row.type == 0 ? "Macro" : "Vek Hard Key");
        EXPECT_EQ(dialog.MacroBox()->text(), row.macro);
        EXPECT_EQ(dialog.KeyList()->currentData().toInt(), row.keyCode);
        // Exactly one of the two rows is visible, the one that belongs to the selected type.
        EXPECT_EQ(dialog.MacroRow()->isHidden(), row.type != 0);
        EXPECT_EQ(dialog.KeyRow()->isHidden(), row.type == 0);
    }
    // Neither unknown codes nor the value 0 may raise a message on loading, saving or opening the
    // dialog.
    EXPECT_TRUE(asked.empty());
}

TEST_F(DravoPanelTest, ClickingTheLabelOrThePictureRunsTheDialog)
{
    DravoFacePanel panel(nullptr, Services());
    panel.LoadSettings();
    DravoButton& button = *panel.ButtonAt(3);
    // Acts on the dialog once its modal loop runs.
    auto whenShown = [](const std::function<void(DravoButtonDialog&)>& act) {
        // click() does not return until the dialog closes, so the action must be queued before the
        // click and run from the dialog's own event loop. The function is captured by value
        // because the caller's object is gone by then.
        QTimer::singleShot(0, [act] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<DravoButtonDialog*>(widget); dialog != nullptr && dialog->isVisible())
                    return act(*dialog);
            ADD_FAILURE() << "no button dialog";
        });
    };
    whenShown([](DravoButtonDialog& dialog) {
        // Button 3 still has its default, 60, so the dialog opens on that key.
        EXPECT_EQ(dialog.KeyList()->currentData().toInt(), 60);
        dialog.TypeList()->setCurrentIndex(DravoButtonDialog::TYPE_MACRO);
        // The box takes the macro number without a sign; accepting it stores -33 on the button.
        dialog.MacroBox()->setText("33");
        dialog.onAccept();
    });
    button.Label()->click();
    EXPECT_EQ(button.Value(), -33);
    EXPECT_EQ(LabelOf(panel, 3), "Macro #33");
    // The reopened dialog must show the value just accepted. The 34 typed here is thrown away by
    // the reject.
    whenShown([](DravoButtonDialog& dialog) {
        EXPECT_EQ(dialog.MacroBox()->text(), "33");
        dialog.MacroBox()->setText("34");
        dialog.reject();
    });
    button.Picture()->click();
    EXPECT_EQ(button.Value(), -33) << "cancelled";
}

TEST_F(DravoPanelTest, DialogAcceptsAMacroAboveZeroOrAChosenKey)
{
    struct Row {
        const char* text;
        int value; // 0: refused with the macro error
    };
    // Refused are empty text, zero, a negative number, letters, and a number too large for a
    // 32-bit int. An accepted number comes back negated, so "901" gives -901.
    const Row rows[] = {{"", 0}, {"0", 0}, {"-4", 0}, {"abc", 0}, {"99999999999", 0}, {"901", -901}, {"7", -7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        asked.clear();
        // Starting from -1 opens the dialog on the macro type, so onAccept checks the macro box
        // and not the key list.
        DravoButtonDialog dialog(0, -1, nullptr, ask);
        dialog.MacroBox()->setText(row.text);
        dialog.onAccept();
        if (row.value == 0) {
            EXPECT_EQ(dialog.result(), 0) << "stays open";
            EXPECT_EQ(Texts(), std::vector<std::string>{"Please enter a valid Macro index"});
            EXPECT_EQ(asked.at(0).title, "Dravo Button Error");
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Value(), row.value);
        }
    }
    // A hard key: the chosen entry's code.
    DravoButtonDialog keyDialog(0, 44, nullptr, ask);
    // The entry is found by its key code, so the test does not depend on where the key stands in
    // the list.
    keyDialog.KeyList()->setCurrentIndex(keyDialog.KeyList()->findData(355));
    keyDialog.onAccept();
    EXPECT_EQ(keyDialog.Value(), 355);
    // Without a table there is never a key to choose.
    KeyCodes::LoadFrom("C:\\NoSuchFolder\\");
    asked.clear();
    DravoButtonDialog empty(0, 44, nullptr, ask);
    EXPECT_EQ(empty.KeyList()->count(), 0);
    empty.onAccept();
    // Type 7 is not in the list. The dialog stays on the hard-key type, which is why the accept
    // after it gives the same error a second time.
    empty.onType(7);
    EXPECT_TRUE(empty.MacroRow()->isHidden()) << "an unknown type changes nothing";
    empty.onAccept();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Please enter a valid Vek hard key", "Please enter a valid Vek hard key"}));
    EXPECT_EQ(empty.result(), 0);
}

TEST_F(DravoPanelTest, RestoreDefaultsThenCancelLeavesVekIniUnchanged)
{
    MakeWindow();
    // Written before the panel exists, so that the page finds a value differing from the default
    // of 44 when it loads.
    Platform::WritePrivateProfileString("DRAVO", "Button0", "-5", "vek.ini");
    auto owned = std::make_unique<DravoFacePanel>(nullptr, Services());
    // The tab takes over ownership of the panel, so a plain pointer is kept for driving it. It is
    // valid while the tab lives.
    DravoFacePanel* panel = owned.get();
    Settings::ServicesC services;
    services.ask = ask;
    services.tabs[Settings::TAB_DRAVO] = new DravoTab(std::move(owned));
    Settings page(*window, false, services);
    page.show();
    EXPECT_EQ(LabelOf(*panel, 0), "Macro #5") << "the tab loaded vek.ini";
    // Taken after the page has loaded, because loading itself adds the defaults for the buttons
    // that vek.ini lacked, such as Button19=62.
    const std::string before = Ini();
    ASSERT_NE(before.find("Button19=62"), std::string::npos) << before;
    // Restoring changes the values and labels in the panel only; writing them to vek.ini is left
    // to a save.
    panel->onRestoreDefaults();
    EXPECT_EQ(LabelOf(*panel, 0), "Live");
    page.Exit();
    EXPECT_EQ(Ini(), before);
    page.hide();
}

TEST_F(DravoPanelTest, ImportOffersTheFirstDriveWithTheFileInLetterOrder)
{
    using Kind = DriveProvider::DriveKind;
    // The texts are compared as a whole list, so a superfluous question fails as well. button4
    // counts from 1 and is the value at index 3.
    struct Row {
        const char* name;
        std::vector<int> answers;
        std::vector<std::string> texts; // every question, in order
        int button4;                    // after the import
    };
    const std::string offerF =
        "Found a file containing Dravo button settings.\nF:\\DravoButtons.ini\n\nDo you wish to import these settings?";
    const std::string offerG =
        "Found a file containing Dravo button settings.\nG:\\DravoButtons.ini\n\nDo you wish to import these settings?";
    const std::string none = "Please insert the disk containing your\nDravo button settings and retry.";
    // Each answer list includes one for the closing message. In the second row 0 declines F:, 1
    // accepts G:, and the last 1 acknowledges "Import complete."
    const Row rows[] = {
        {"yes to the first", {1, 1}, {offerF, "Import complete."}, -33},
        {"no goes on", {0, 1, 1}, {offerF, offerG, "Import complete."}, -44},
        {"every offer declined", {0, 0, 1}, {offerF, offerG, none}, -1},
    };
    // D: must be passed over without a question, as the expected texts do not mention it.
    AddDrive("D:\\", Kind::Usb);    // no file
    AddDrive("F:\\", Kind::Remote); // only Button3, a bad number and an unknown key
    AddDrive("G:\\", Kind::CdRom);  // only Button3
    TempVekRoot::WriteFile(root.Mapped("F:\\DravoButtons.ini"), "[DRAVO]\nButton3=-33\nButton5=abc\nButton6=900\n");
    TempVekRoot::WriteFile(root.Mapped("G:\\DravoButtons.ini"), "[DRAVO]\nButton3=-44\n");
    TempVekRoot::WriteFile(root.Mapped("C:\\DravoButtons.ini"), "[DRAVO]\nButton3=-55\n"); // not a listed drive
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        asked.clear();
        answers = row.answers;
        DravoFacePanel panel(nullptr, Services());
        // -1 is neither a default nor a value in the files, so a button still holding it was not
        // touched by an import.
        for (int i = 0; i < 20; ++i)
            panel.ButtonAt(i)->setValue(-1);
        panel.onImport();
        EXPECT_EQ(Texts(), row.texts);
        EXPECT_EQ(panel.ButtonAt(3)->Value(), row.button4);
        // With every offer declined nothing is imported, so there are no defaults to look for.
        if (row.button4 == -1)
            continue;
        EXPECT_EQ(panel.ButtonAt(0)->Value(), 44) << "the default where the file has none";
        EXPECT_EQ(panel.ButtonAt(19)->Value(), 62);
        EXPECT_EQ(asked.front().buttonSet, DIALOG_YES_NO);
    }
    // From F: no number reads as 0 and an unknown code as itself, both with
    // an empty label and a log line; vek.ini is not touched.
    answers = {1, 1};
    DravoFacePanel panel(nullptr, Services());
    panel.onImport();
    EXPECT_EQ(panel.ButtonAt(5)->Value(), 0);
    EXPECT_EQ(panel.ButtonAt(6)->Value(), 900);
    EXPECT_EQ(LabelOf(panel, 6), "");
    const std::string log = ShellLog();
    // The log counts buttons from 1, so button 7 here is the one at index 6.
    EXPECT_NE(log.find("Imported Dravo button 7 holds 900"), std::string::npos) << log;
    EXPECT_NE(log.find("Imported Dravo button 6 holds 0"), std::string::npos) << log;
    // This test never calls LoadSettings or SaveSettings, so a DRAVO section could only have come
    // from the import.
    EXPECT_EQ(Ini().find("DRAVO"), std::string::npos) << "vek.ini waits for the tab's save";
}

TEST_F(DravoPanelTest, ExportWritesTwentySignedIntegersOrRefusesAReadOnlyFile)
{
    AddDrive("E:\\", DriveProvider::DriveKind::Usb);
    DravoFacePanel panel(nullptr, Services());
    panel.LoadSettings();
    // Differs from the default -903, so the export has to take the panel's current values and not
    // the defaults or vek.ini.
    panel.ButtonAt(7)->setValue(-12);

    chosenDrive = std::nullopt;
    panel.onExport();
    EXPECT_TRUE(asked.empty()) << "cancelled: nothing";

    chosenDrive = "E:\\";
    const std::string file = root.Mapped("E:\\DravoButtons.ini");
    // The existing file has a section of its own and an outdated Button7: the first must survive
    // the export, the second must be replaced.
    TempVekRoot::WriteFile(file, "[Other]\nKeep=1\n[DRAVO]\nButton7=5\n");
    ::chmod(file.c_str(), 0444);
    panel.onExport();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Unable to overwrite the file [E:\\DravoButtons.ini]"});
    // A refused export leaves the file as it was, without a partly written section.
    EXPECT_EQ(TempVekRoot::ReadFile(file), "[Other]\nKeep=1\n[DRAVO]\nButton7=5\n");

    asked.clear();
    ::chmod(file.c_str(), 0644);
    panel.onExport();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Export complete."});
    EXPECT_EQ(asked.at(0).title, "Dravo Button Settings");
    // An independent parser reads the result. In its default strict mode configparser rejects a
    // repeated section or key, so a second Button7 beside the old one would fail here, and int()
    // rejects anything that is not a whole number.
    QProcess python;
    python.start("python3", {"-c",
                             "import configparser, sys\n"
                             "c = configparser.ConfigParser()\n"
                             "c.read(sys.argv[1])\n"
                             "print(c['Other']['Keep'], *[int(c['DRAVO']['Button%d' % i]) for i in range(20)])\n",
                             QString::fromStdString(file)});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The leading 1 is Keep from the other section, followed by the buttons in order. The value at
    // index 7 is the -12 set above in place of -903.
    EXPECT_EQ(python.readAllStandardOutput().toStdString(),
              "1 44 209 355 60 213 -901 -902 -12 -904 50 45 120 58 61 59 -905 -906 -907 -908 62\n");
}

TEST_F(DravoPanelTest, Gallery)
{
    VekShellWindow& shell = ShowWindow();
    // ContentArea is shared state and is not passed to the widgets, so it is set before the panel
    // and the dialogs are built.
    Graphics::ContentArea = VekShellWindow::ComputeContentArea({1920, 1080}, shell.LogoWidget()->width());
    auto shoot = [](QWidget& widget, const QString& name) {
        widget.show();
        // Lets the pending layout and paint events run, so that the grab shows the finished
        // widget.
        QCoreApplication::processEvents();
        const QImage shot = widget.grab().toImage();
        SaveGalleryShot(shot, name);
        widget.hide();
        return shot;
    };
    DravoFacePanel panel(nullptr, Services());
    panel.LoadSettings();
    panel.ButtonAt(7)->setValue(-12);
    const QImage picture = shoot(panel, "shell-dravo-panel.png");
    // A rough check that the panel was laid out at a real size. The dialog shots that follow are
    // saved for viewing and not compared.
    EXPECT_GT(picture.width(), 600);
    DravoButtonDialog macro(7, -12, &shell, ask);
    shoot(macro, "shell-dravo-dialog-macro.png");
    DravoButtonDialog key(19, 62, &shell, ask);
    shoot(key, "shell-dravo-dialog-hard-key.png");
    Dialog error("Dravo Button Error", "Please enter a valid Macro index", DIALOG_OK, &shell);
    shoot(error, "shell-dravo-error.png");
}

} // namespace
