#include "ImportExport/Usitt/UsittSolmarisImporterC.h"

#include <cstring>

#include "ImportExport/Usitt/UsittGeneratedNumbers.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"

namespace {

const UsittImporterC::DialectC SOLMARIS_DIALECT = {Usitt::MANUFACTURER_HALVERN, Usitt::CONSOLE_SOLMARIS,
                                                   Usitt::PLAIN_CHANNEL_MAX, Usitt::PLAIN_DIMMER_MAX,
                                                   /*followsManufacturer*/ true, "Solmaris"};

constexpr UsittImporterC::KeywordC SOLMARIS_BASIC[] = {{17, "$$DIMMERPROFILES"}};
constexpr UsittImporterC::KeywordC SOLMARIS_OBJECT[] = {
    {273, "$EFFECT"}, {274, "$PROFILE"}, {275, "$PATCHATTR"}, {276, "$PATCHXTRA"}};
constexpr UsittImporterC::KeywordC SOLMARIS_SECONDARY[] = {
    {529, "$$BLOCKED"},  {530, "$$ATTR"},       {531, "$$PRFOCUS"}, {532, "$$MACRO"},    {533, "$$EFFECT"},
    {534, "$$PROFILE"},  {535, "$$BUMPIND"},    {536, "$$INHIBIT"}, {537, "$$BOUNCE"},   {538, "$$BUILD"},
    {539, "$$RANDOM"},   {540, "$$LEVRANDOM"},  {541, "$$REVERSE"}, {542, "$$HIGH"},     {543, "$$LOW"},
    {544, "$$STEPTIME"}, {545, "$$INDWELLOUT"}, {546, "$$IN"},      {547, "$$DWELL"},    {548, "$$OUT"},
    {549, "$$STEP"},     {550, "$$CONTROL"},    {551, "$$TIME"},    {552, "$$CURVE"}};

constexpr int SETTITLE_LENGTH = Usitt::LABEL_LENGTH;

} // namespace

UsittSolmarisImporterC::UsittSolmarisImporterC(UsittTextReaderC& reader) : UsittImporterC(reader, SOLMARIS_DIALECT)
{
    FillKeywords(Keywords(SOLMARIS_BASIC), Keywords(SOLMARIS_OBJECT), Keywords(SOLMARIS_SECONDARY));
}

bool UsittSolmarisImporterC::Apply(IShowDataC&)
{
    return false;
}

int UsittSolmarisImporterC::HandleObjectKeyword(int)
{
    return STATE_SKIP;
}

int UsittSolmarisImporterC::NextGeneratedNumber()
{
    return Usitt::TakeGeneratedNumber(m_generatedNumber, Usitt::SOLMARIS_ROUND_NUMBER);
}

void UsittSolmarisImporterC::HandleSetDollarWord(const char* word)
{
    if (std::strcmp(word, "$TITLE") == 0)
        m_reader.ReadRestOfLine(m_title.data(), SETTITLE_LENGTH);
}
