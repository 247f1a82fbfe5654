// A root's library after imports: the console's own types stay, imported
// definitions join them, a definition imported again replaces its types,
// channel names keep their parameter type numbers, and a root without a
// library is left alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FixtureImportTestSupport.h"
#include "ImportExport/FixtureDefinitions/ImportedLibraryStoreC.h"
#include "Support/TempVekRoot.h"

namespace {

// Finds the library relative to this source file, three folders up at the root of the source tree,
// so the tree must still be in place when the test runs.
std::string ShippedLibrary()
{
    return TempVekRoot::ReadFile(
        (std::filesystem::path(__FILE__).parent_path() / "../../../ShowDataObjects/data/fixture.lib").string());
}

// Builds a one-mode definition as XML. The mode uses the channels in another order than they are
// declared, so "Sparkle Amount" is declared second but sits at offset 2. Both arguments go into
// the text unescaped and must not contain XML special characters.
std::string Definition(const std::string& model, const std::string& mode)
{
    return "<FixtureDefinition><Manufacturer>Test Maker</Manufacturer><Model>" + model +
           "</Model><Channel Name=\"Dimmer\" Preset=\"IntensityDimmer\"/>"
           "<Channel Name=\"Sparkle Amount\"><Group Byte=\"0\">Effect</Group></Channel>"
           "<Channel Name=\"Glitter\"><Group Byte=\"0\">Effect</Group></Channel><Mode Name=\"" +
           mode +
           "\"><Channel Number=\"0\">Dimmer</Channel><Channel Number=\"1\">Glitter</Channel>"
           "<Channel Number=\"2\">Sparkle Amount</Channel></Mode></FixtureDefinition>";
}

// The root must be declared before folder, whose initializer calls it.
struct RootC {
    TempVekRoot root;
    std::string folder = root.Mapped("C:\\Program Files\\QEL\\VEK");

    RootC() { std::filesystem::create_directories(folder); }

    // Imports the definitions into the root; the store's verdict.
    bool Import(const std::vector<std::string>& definitions, std::string& error)
    {
        // Store and types are new on each call, so a second import knows about the first only
        // through what was saved in the folder. The types are loaded before the run starts, which
        // lets a channel name find the number it already has.
        ImportedLibraryStoreC store(folder);
        ImportedParameterTypesC types;
        store.LoadTypes(types, error);
        FixtureImportRunC run(types);
        for (const std::string& definition : definitions)
            run.ImportData("test.qxf", definition.data(), definition.size());
        return store.Save(run, types, error);
    }
};

// The parameter is a position in the first mode, not a type number: 2 is the sparkle channel of
// Definition.
std::uint32_t TypeOf(const FixtureDescC& fixture, std::size_t parameter)
{
    return fixture.GetModes().front().m_parameters[parameter].m_functions.Functions().front().m_parameterType;
}

TEST(ImportedLibraryStore, ImportedTypesJoinTheRootsLibraryAndAReimportReplacesThem)
{
    RootC root;
    TempVekRoot::WriteFile(root.folder + "/fixture.lib", ShippedLibrary());
    std::string error;
    ASSERT_TRUE(root.Import({Definition("Odd Par", "3ch"), Definition("Even Par", "3ch")}, error)) << error;

    ParameterTypeTableC types;
    FixtureDescListC library;
    ASSERT_EQ(library.LoadLibraryFile(&types, (root.folder + "/fixture.lib").c_str()), 0);
    EXPECT_EQ(library.GetLoadProblemCount(), 0);
    EXPECT_NE(library.FindByManufacturerModel("Generic", "Spot_CMY"), nullptr) << "the console's own types stay";
    const FixtureDescC* odd = library.FindByManufacturerModel("Test_Maker", "Odd_Par_(3ch)");
    ASSERT_NE(odd, nullptr);
    EXPECT_NE(library.FindByManufacturerModel("Test_Maker", "Even_Par_(3ch)"), nullptr);
    // Kept for the comparison after the second import; the name check below proves that position 2
    // really is the sparkle channel.
    const std::uint32_t sparkle = TypeOf(*odd, 2);
    ASSERT_NE(types.Find(static_cast<int>(sparkle)), nullptr);
    EXPECT_STREQ(types.Find(static_cast<int>(sparkle))->GetName(), "Sparkle_Amount");

    // The same definition with another mode: its old type goes, the other
    // definition stays, and the channel name keeps its type number.
    ASSERT_TRUE(root.Import({Definition("Odd Par", "three")}, error)) << error;
    // A fresh table and list, so that what is found now can only come from the saved file.
    ParameterTypeTableC typesAgain;
    FixtureDescListC again;
    ASSERT_EQ(again.LoadLibraryFile(&typesAgain, (root.folder + "/fixture.lib").c_str()), 0);
    // Manufacturer and model are unchanged and just the mode name differs, so the old type has to
    // go although the new one has another full name.
    EXPECT_EQ(again.FindByManufacturerModel("Test_Maker", "Odd_Par_(3ch)"), nullptr);
    const FixtureDescC* three = again.FindByManufacturerModel("Test_Maker", "Odd_Par_(three)");
    ASSERT_NE(three, nullptr);
    EXPECT_NE(again.FindByManufacturerModel("Test_Maker", "Even_Par_(3ch)"), nullptr);
    EXPECT_EQ(TypeOf(*three, 2), sparkle);
    EXPECT_NE(again.FindByManufacturerModel("Generic", "Spot_CMY"), nullptr);
}

TEST(ImportedLibraryStore, ARootWithoutALibraryIsRefusedAndLeftAlone)
{
    RootC root;
    std::string error;
    EXPECT_FALSE(root.Import({Definition("Odd Par", "3ch")}, error));
    EXPECT_NE(error.find("there is no fixture library"), std::string::npos) << error;
    // The refusal must not leave a new library or a partial file behind.
    EXPECT_TRUE(std::filesystem::is_empty(root.folder));
}

} // namespace
