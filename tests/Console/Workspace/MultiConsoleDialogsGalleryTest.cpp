// The multi-console dialogs as the operator sees them over area 0, written
// to the build tree (gallery/network-mode.png, connection-dialog.png,
// sync-confirmation.png) for the developer to look at.

#include "Support/GalleryUnderTsan.h"
#include "tests/Console/Workspace/MultiConsoleDialogsFixture.h"

#include "Console/Workspace/AnimatedLabel.h"
#include "Console/Workspace/DialogMCInfoDisconnect.h"
#include "Console/Workspace/DialogMasterSelect.h"
#include "Console/Workspace/DialogShowRequestConfirmation.h"
#include "Console/Workspace/MultiConsoleLook.h"

#include <QDir>
#include <QImage>
#include <QPixmap>


namespace {

class MultiConsoleDialogsGallery : public MultiConsoleDialogsFixture {
protected:
    void SetUp() override
    {
#ifdef VEK_GALLERY_UNDER_TSAN
        // Painting starts Qt's pooled threads, whose synchronisation the
        // uninstrumented Qt libraries hide from the race detector.
        GTEST_SKIP() << "painting under the race detector";
#endif
        MultiConsoleDialogsFixture::SetUp();
    }

    // Places the dialog over area 0, shoots it and checks the picture: the
    // dialog's size, its dark ground in the corner and amber text on it.
    void Shoot(DialogMCInfo& dialog, const char* file)
    {
        ASSERT_TRUE(dialog.PlaceOverArea());
        dialog.show();
        QCoreApplication::processEvents();
        const QImage picture = dialog.grab().toImage();
        EXPECT_EQ(picture.size(), QSize(1280, 389 - 36));
        EXPECT_EQ(picture.pixelColor(2, 2), MultiConsoleLook::kBackground);
        int amber = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                amber += picture.pixelColor(x, y) == MultiConsoleLook::kText ? 1 : 0;
        }
        EXPECT_GT(amber, 50) << file;
        const QString folder = QString::fromLatin1(VEK_GALLERY_DIR);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(picture.save(folder + "/" + file));
        dialog.hide();
    }
};

TEST_F(MultiConsoleDialogsGallery, NetworkModeConnectionAndConfirmation)
{
    StartOnline();
    SetRole(RoleE::CLIENT);
    multiConsole.masterHandle = 103;
    const char* names[] = {"FOH Primary <1 : Hamlet>", "Stage Left <2 : Hamlet>", "Studio B <1 : Rehearsal>",
                           "Arena <3 : Tour 2026>",   "Balcony <4 : Hamlet>",    "Booth <1 : Matinee>",
                           "Concert Hall <2 : Gala>", "Dock <1 : untitled>",     "Fly Floor <5 : Hamlet>",
                           "Gallery <1 : Opera>",     "Lobby <2 : untitled>",    "Pit <3 : Musical>",
                           "Rig Check <1 : Test>",    "Tech Desk <6 : Hamlet>",  "Tower <2 : Festival>"};
    int handle = 101;
    for (const char* name : names) {
        AddMaster(handle, name, handle - 100, true, handle != 103);
        ++handle;
    }
    multiConsole.connectedToMaster = true;
    multiConsole.fileActivity = 2;
    DialogMasterSelect networkMode(Home(), nullptr);
    Shoot(networkMode, "network-mode.png");

    multiConsole.connectedToMaster = false;
    DialogMCInfoDisconnect connection(Home(), nullptr);
    connection.SetWaiting(false);
    connection.Prepare();
    connection.Label()->onAnimate();
    connection.Label()->onAnimate();
    Shoot(connection, "connection-dialog.png");
    connection.Finish();

    DialogShowRequestConfirmation confirmation(Home(), nullptr);
    Shoot(confirmation, "sync-confirmation.png");
}

} // namespace
