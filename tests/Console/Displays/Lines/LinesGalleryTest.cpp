// Pictures of the strips in their looks, for the developer to look at (the
// build tree's gallery).

#include "Console/Core/BlinkPhaseC.h"
#include "Console/Displays/Lines/DisplayCommandLineC.h"
#include "Console/Displays/Lines/DisplayMessageLineC.h"
#include "Console/Displays/Lines/DisplaySoftkeyLabelsC.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Displays/Lines/LineFakes.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include <gtest/gtest.h>

namespace {

constexpr int WIDTH = 1024;

class LinesGalleryTest : public ::testing::Test {
protected:
    // Widgets need a running QApplication. A fatal failure here makes gtest skip the test body, so
    // no widget is built without one.
    void SetUp() override { ASSERT_TRUE(EnsureWorkspaceApplication()); }
};

TEST_F(LinesGalleryTest, CommandLineLooks)
{
    struct CaseC {
        const char* file;
        bool live;
        bool inactive;
        CommandLineTextsC texts;
    };
    // 33 characters repeated four times give 132, meant to be wider than the strip together with
    // the error text of its case.
    const QString longCommand = QString(QStringLiteral("Chan 1 Thru 24 + 31 Thru 48 - 40 ")).repeated(4);
    const CaseC cases[] = {
        {"command-line-live.png", true, false, {QStringLiteral("Chan 1 Thru 10 At 75"), {}, QStringLiteral("Cue 5 "), false}},
        {"command-line-blind-complete.png", false, false,
         {QStringLiteral("Record Cue 3 Time 5"), {}, QStringLiteral("BLIND: Cue 3 "), true}},
        {"command-line-live-confirm.png", true, false,
         {QStringLiteral("Delete Cue 12"), QStringLiteral("Please Confirm"), {}, false}},
        {"command-line-inactive.png", true, true, {QStringLiteral("Chan 5 Full"), {}, QStringLiteral("Cue 1 "), true}},
        {"command-line-too-long.png", true, false, {longCommand, QStringLiteral("Error: Out Of Range"), QStringLiteral("Cue 7 "), true}},
    };
    for (const CaseC& c : cases) {
        // Source, blink phase and display are new for each case, so no look leaks into the next
        // picture. The display is declared last and therefore destroyed first, while the source
        // and blink it points to still exist.
        LineCommandSourceFakeC line;
        line.texts = c.texts;
        line.live = c.live;
        BlinkPhaseC blink;
        DisplayCommandLineServicesC services;
        services.source = &line;
        services.blink = &blink;
        DisplayCommandLineC display(nullptr, services);
        display.resize(WIDTH, DisplayCommandLineC::HEIGHT);
        display.RefreshKinds({3, 4, 6, 7});
        display.SetInactive(c.inactive);
        // One tick on a fresh phase puts each case at the same point of the blink, so the pictures
        // can be compared with one another.
        blink.Tick();
        display.show();
        SaveGalleryShot(display, QString::fromLatin1(c.file));
    }
}

TEST_F(LinesGalleryTest, MessageLineLayoutsAndSoftKeys)
{
    // One source feeds both message strips. Its fields are changed between pictures, and each
    // change needs a RefreshKinds before the next shot; what is not reassigned carries over to the
    // later pictures.
    MessageSourceFakeC source;
    source.prompt = QStringLiteral("LIVE: Cue 12 : ");
    source.message = QStringLiteral("Cue 12 recorded");
    source.time = QStringLiteral("19:42:07");
    source.showName = QStringLiteral("Hamlet Act 2");
    source.showInfo = QStringLiteral("Saved 16-Dec-2026 19:30");
    source.network = 1;
    source.user = 1;
    source.facts.present = true;
    source.facts.master = true;
    source.facts.inControl = true;
    source.facts.backupSeen = true;
    source.masters = {100, 0, 100};
    source.parked = true;
    source.lists = {{2, 1, QStringLiteral("00:12:31:07"), 0}};
    // The same list goes with each refresh, so a picture differs from the one before by the
    // source's fields and not by what was refreshed.
    const std::vector<int> kinds = {5, 9, 10, 11, 17, 34, 37, 44};

    DisplayMessageLineC cia(nullptr, true, &source);
    cia.resize(WIDTH, DisplayMessageLineC::HEIGHT);
    cia.RefreshKinds(kinds);
    cia.show();
    SaveGalleryShot(cia, QStringLiteral("message-line-cia-master-lost-backup.png"));

    // backupSeen is still true from above, so this one flag turns the lost backup of the first
    // picture into a connected one.
    source.facts.backupConnected = true;
    source.popup = true;
    cia.RefreshKinds(kinds);
    SaveGalleryShot(cia, QStringLiteral("message-line-cia-master-green.png"));

    // Clearing the facts first drops master, inControl and both backup flags; otherwise the client
    // picture would carry two roles at once.
    source.facts = {};
    source.facts.present = true;
    source.facts.client = true;
    source.facts.synchronised = true;
    source.facts.masterBusy = 2;
    source.popup = false;
    cia.RefreshKinds(kinds);
    SaveGalleryShot(cia, QStringLiteral("message-line-cia-client-busy.png"));

    // Two start-up problems told at once: the message stops short of the
    // show name.
    source.message = QStringLiteral(
        "Fixture library /opt/vek/Library/fixtures.xml: not readable as XML (line 3, column 1); "
        "On-screen keyboard map C:/WINDOWS/system32/1033.keys: no rows; the built-in US map is used");
    source.popup = true;
    cia.RefreshKinds(kinds);
    SaveGalleryShot(cia, QStringLiteral("message-line-cia-long-message.png"));
    // The short message and the popup state are put back before the second strip is built, because
    // it reads the same source. The client facts, the master at 0 and the parked flag stay set for
    // it.
    source.message = QStringLiteral("Cue 12 recorded");
    source.popup = false;
    cia.RefreshKinds(kinds);

    DisplayMessageLineC area(nullptr, false, &source);
    area.resize(WIDTH, DisplayMessageLineC::HEIGHT);
    area.RefreshKinds(kinds);
    area.show();
    SaveGalleryShot(area, QStringLiteral("message-line-area.png"));

    SoftkeySourceFakeC keys;
    keys.labels = {QStringLiteral("Intensity"), QStringLiteral("Focus"), QStringLiteral("Color"),
                   QStringLiteral("Beam"), QStringLiteral("Image"), QStringLiteral("More SK")};
    // Three labels and three blanks show a next page that is partly filled, next to a full current
    // page.
    keys.next = {QStringLiteral("Shutter"), QStringLiteral("Form"), QStringLiteral("Custom"), {}, {}, {}};
    // No queue is passed, since this widget is drawn and not touched. It is not resized either: it
    // comes with its own fixed size.
    DisplaySoftkeyLabelsC labels(nullptr, &keys, nullptr);
    labels.RefreshKinds({DisplaySoftkeyLabelsC::KIND_SOFTKEYS});
    labels.show();
    SaveGalleryShot(labels, QStringLiteral("softkey-labels.png"));
}

} // namespace
