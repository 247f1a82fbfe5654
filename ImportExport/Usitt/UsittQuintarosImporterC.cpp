#include "ImportExport/Usitt/UsittQuintarosImporterC.h"


#include "ImportExport/Usitt/UsittGeneratedNumbers.h"

namespace {

const UsittImporterC::DialectC QUINTAROS_DIALECT = {Usitt::MANUFACTURER_QEL, Usitt::CONSOLE_QUINTAROS,
                                                    Usitt::QUINTAROS_CHANNEL_MAX, Usitt::QUINTAROS_DIMMER_MAX,
                                                    /*followsManufacturer*/ true, "Quintaros"};

constexpr UsittImporterC::KeywordC QUINTAROS_BASIC[] = {
    {17, "$$SHOWNAME"}, {18, "$$SHOWCOMMENT"}, {19, "$$SOFTWAREVERSION"}};
constexpr UsittImporterC::KeywordC QUINTAROS_OBJECT[] = {
    {273, "$DECIMALCUE"},    {274, "$MLATTRIBUTE"}, {275, "$MLPERS"},      {276, "$MLPATCH"},
    {277, "$EFFECT"},        {280, "$DIMMERPROFILE"}, {281, "$DIMMERDATA"}, {282, "$CHANDATA"},
    {283, "$COLORSTRING"},   {285, "$TIMECODEREF"},  {286, "$TIMECODE"}};
constexpr UsittImporterC::KeywordC QUINTAROS_SECONDARY[] = {
    {529, "$$FOCUSLEVEL"},   {531, "$$CUEBLOCK"},     {532, "$$LINKDPCUE"},       {533, "$$LINKMACRO"},
    {535, "$$RATE"},         {536, "$$ISPARKED"},     {537, "$$PARKFADER"},       {544, "$$UPPROFILE"},
    {545, "$$DNPROFILE"},    {547, "$$LINKITERATION"}, {548, "$$UPMANUAL"},        {549, "$$DNMANUAL"},
    {550, "$$DWELL"},        {551, "$$BUMPTYPE"},     {553, "$$INHIBSUBM"},       {554, "$$MLCATEGORY"},
    {555, "$$MLPERSCHAN"},   {556, "$$PR"},           {557, "$$FIXTPATCH"},       {558, "$$FIXTFLAGS"},
    {559, "$$ATTRFLAGS"},    {561, "$$CEPARAMS"},     {562, "$$CESTEP"},          {563, "$$LOOPCOUNT"},
    {565, "$$PROFILETBL"},   {566, "$$PROFILE"},      {569, "$$ACCESSORY"},       {570, "$$SCROLLSTR"},
    {587, "$$STRINGFRAME"},  {588, "$$FIRSTFRAME"},   {589, "$$LASTFRAME"},       {590, "$$FRAMESPERSECOND"},
    {591, "$$TIMECODEDATA"}, {592, "$$CHANMOVES"},    {593, "$$FOCUSMOVE"},       {594, "$$FOCUSGROUP"},
    {595, "$$EFFECTNAME"}};

} // namespace

UsittQuintarosImporterC::UsittQuintarosImporterC(UsittTextReaderC& reader)
    : UsittImporterC(reader, QUINTAROS_DIALECT)
{
    FillKeywords(Keywords(QUINTAROS_BASIC), Keywords(QUINTAROS_OBJECT), Keywords(QUINTAROS_SECONDARY));
}

bool UsittQuintarosImporterC::Apply(IShowDataC&)
{
    return false;
}

int UsittQuintarosImporterC::HandleObjectKeyword(int)
{
    return STATE_SKIP;
}

int UsittQuintarosImporterC::NextGeneratedNumber()
{
    return Usitt::TakeGeneratedNumber(m_generatedNumber, Usitt::QEL_ROUND_NUMBER);
}
