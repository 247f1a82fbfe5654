// The fixture-type chooser written to the build tree (gallery/patchtype_*.png)
// for the developer to look at: the three browse modes, the list of user
// types, the parameter and range grids, the parameter-type picker and a
// question.

#include "tests/Console/Displays/Cia/PatchTypeSelectorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Text/TextCatalogueC.h"

namespace {

using Selector = CIAPatchTypeSelectorC;

// Fills the library with sample types, steers the chooser into one state after another and saves a
// picture of the page at each stop. The tests make no checks of their own, so a wrong picture does
// not fail them. The order of key presses decides what a picture shows, since each shot builds on
// the state left by the one before.
class PatchTypeGallery : public PatchTypeSelectorTest {
protected:
    void SetUp() override
    {
        if (kGalleryUnderTsan)
            GTEST_SKIP() << "the gallery is for the eye; Qt paints on threads the sanitizer cannot see";
        PatchTypeSelectorTest::SetUp();
        // GTEST_SKIP in the base class leaves only the base SetUp, so the skip has to be passed on
        // here before the library is filled.
        if (IsSkipped())
            return;
        const char* makers[] = {"Acme", "Brightline", "Custom_Works", "Lumen_Co", "Orbit"};
        for (const char* maker : makers)
            for (int n = 1; n <= 6; ++n)
                context.patched.push_back(AddType(maker, std::string("Spot_") + std::to_string(n * 150))->GetKey());
        // Not added to context.patched, unlike the thirty Spot types.
        AddType("Acme", "Wash_Zoom");
        AddType("Generic", "Incandescent", true, Selector::kDefaultTypeKey);
        for (const char* model : {"Led_Bar", "Strobe_Mk2", "Fog_Machine"})
            AddType("Custom", model, false);
    }
    void Shot(const char* name) { SaveGalleryShot(*page, QString("patchtype_") + name + ".png"); }
};

TEST_F(PatchTypeGallery, BrowseModes)
{
    Make();
    Shot("show");
    // The mode values double as soft key numbers.
    chooser->SoftKey(Selector::MODE_MANUFACTURER);
    Press(0, 0);
    Shot("manufacturer");
    chooser->SoftKey(Selector::MODE_USER);
    Shot("user");
    chooser->AskQuestion(Selector::QUESTION_DELETE, GetText(23, 115));
    Shot("question");
}

TEST_F(PatchTypeGallery, Editors)
{
    Make();
    OpenList();
    chooser->SoftKey(0);
    chooser->HandleKey(Qt::Key_Up);
    Shot("fixtures");
    chooser->HandleKey(Qt::Key_Down);
    chooser->HandleKey(Qt::Key_Down);
    chooser->SoftKey(5);
    // Together with the first parameter this makes four; only the current one is then switched to
    // 16 bits, so the picture shows both sizes.
    for (int n = 0; n < 3; ++n)
        chooser->SoftKey(0);
    chooser->SoftKey(4);
    chooser->HandleKey(Qt::Key_Right);
    Shot("parameters");
    chooser->SoftKey(5);
    context.label = QStringLiteral("Open");
    chooser->SoftKey(3);
    chooser->SoftKey(0);
    chooser->HandleKey(Qt::Key_Left);
    chooser->HandleKey(Qt::Key_Left);
    Shot("ranges");
    // Goes back to the parameter grid, where key 3 opens the picker; in the range grid it would
    // ask for a label.
    chooser->SoftKey(6);
    chooser->SoftKey(3);
    Shot("picker");
}

} // namespace
