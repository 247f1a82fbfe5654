// Category 34: the texts of the command results, indexed by result code.
// Codes 0, 1, 3 and 4 have no text.
#include "Text/TextTables.h"

namespace {

// Each entry's index must be above the one before it and below the table's size, or FillCategory
// skips it and that code reads as an empty text. Several codes may share a wording, as 15 and 20
// do; equal source and comment give them one translation. The wording is part of the translation
// key, so even a changed space before a colon loses an existing translation.
constexpr TextEntryC kParserErrors[] = {
    {2, "Error : Parser State Not Valid"},
    {5, "Error : Unknown error"},
    {6, "Error : Insufficient Memory"},
    {7, "Error: Syntax Error"},
    {8, "Error: Syntax Error"},
    {9, "Error : Level out of range"},
    {10, "Error: Number Out Of Range"},
    {11, "Error: Number Out Of Range"},
    {12, "Error : Parameter already specified"},
    {13, "Error : Group Does Not Exist"},
    {14, "Error : Submaster Does Not Exist"},
    {15, "Error : Cue Does Not Exist"},
    {16, "Error : Palette Does Not Exist"},
    {17, "Error : Preset Does Not Exist"},
    {18, "Error : Effect Does Not Exist"},
    {19, "Error : Path Does Not Exist"},
    {20, "Error : Cue Does Not Exist"},
    {21, "Error : Channel List is Empty"},
    {22, "Please Confirm"},
    {23, "Error: Expression Not Handled"},
    {24, "Error: Not valid for this mode"},
    {25, "Error: No Channels Were Modified"},
    {26, "Error: Not allowed on Inhibitive Subs"},
    {27, "Error: Not valid for multiple targets"},
    {28, "Error: Not valid while automark enabled"},
    {29, "Error: Not valid while automark disabled"},
    {30, "Error : Macro Does Not Exist"},
    {31, "Error : Effect Contains no Live changes"},
    {32, "Error: Illegal Address"},
    {33, "Error: Command Not Found for Selected Fixtures"},
    {34, "Error: Effect Not Running"},
    {35, "Error: Not allowed on running effects"},
    {36, "Error: Lights active in mark range"},
    {37, "Error: Not a valid command to perform across multiple cue lists"},
    {38, "Create New Cue to Mark In?"},
    {39, "Error: Snapshot Does Not Exist"},
    {40, "Cue Does Not Exist, Continue?"},
    {41, "Error: Not valid for this effect type"},
    {42, "Error Curve Does Not Exist"},
    {43, "Address already in use, overwrite?"},
};
// The size is the highest code plus one: 43 + 1 = 44. A new code 44 needs 45 here.
constexpr TextCategoryTableC kTables[] = {
    {34, "Parser Error", 44, kParserErrors},
};

} // namespace

std::span<const TextCategoryTableC> ParserErrorTextTables()
{
    // The span points at constant static data, so table pointers taken from it stay valid.
    return kTables;
}
