// The context wrapper owns the magic sheets: it loads their file when it is
// built and saves it when it ends.

#include "ContextWrapperFixture.h"

#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetListC.h"

TEST_F(ContextWrapperTest, TheMagicSheetsLoadWithTheWrapperAndSaveWhenItEnds)
{
    const std::string path = root.Mapped("C:\\Program Files\\QEL\\VEK\\magicsheets.vek");
    TempVekRoot::WriteFile(path, "<vekmagicsheets version=\"1.0\"><MagicSheet><Label>Front</Label><Active>1</Active>"
                                 "</MagicSheet></vekmagicsheets>");
    auto wrapper = Make();
    MagicSheetListC* sheets = wrapper->GetMagicSheets();
    ASSERT_NE(sheets, nullptr);
    ASSERT_EQ(sheets->ActiveSheets().size(), 1u);
    EXPECT_EQ(sheets->ActiveSheets()[0]->Name(), "Front");
    sheets->GetSheet("Later", true, true);
    wrapper.reset();

    const std::string saved = TempVekRoot::ReadFile(path);
    EXPECT_NE(saved.find("<Label>Front</Label>"), std::string::npos);
    EXPECT_NE(saved.find("<Label>Later</Label>"), std::string::npos);
}
