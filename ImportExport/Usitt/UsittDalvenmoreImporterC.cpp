#include "ImportExport/Usitt/UsittDalvenmoreImporterC.h"


#include "ImportExport/Usitt/UsittGeneratedNumbers.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"

namespace {

const UsittImporterC::DialectC DALVENMORE_DIALECT = {Usitt::MANUFACTURER_QEL, Usitt::CONSOLE_DALVENMORE,
                                                     Usitt::PLAIN_CHANNEL_MAX, Usitt::PLAIN_DIMMER_MAX,
                                                     /*followsManufacturer*/ true, "Dalvenmore"};

constexpr UsittImporterC::KeywordC DALVENMORE_BASIC[] = {{17, "$$SHOWNAME"}, {18, "$$SOFTWAREVERSION"}};
constexpr UsittImporterC::KeywordC DALVENMORE_OBJECT[] = {
    {273, "$FOCUSPOINT"},   {274, "$MLATTRIBUTE"},   {275, "$MLPERS"},     {276, "$MLPATCH"},
    {277, "$DEWAVEFORM"},   {278, "$DETEMPLATE"},    {279, "$FRAMETABLE"}, {280, "$DIMMERPROFILE"},
    {281, "$DIMMERDATA"},   {282, "$CHANDATA"},      {283, "$TIMECODEREF"}, {284, "$TIMECODE"},
    {285, "$REALTIMEPROGRAM"}};
constexpr UsittImporterC::KeywordC DALVENMORE_SECONDARY[] = {
    {529, "$$FOCUSLEVEL"},      {530, "$$BLOCKCHAN"},    {531, "$$CUEBLOCK"},     {532, "$$LINKBLOCK"},
    {533, "$$LINKMACRO"},       {534, "$$LINKSUBM"},     {535, "$$RATE"},         {536, "$$INHIBITMWD"},
    {537, "$$DWELL"},           {544, "$$BUMPTYPE"},     {545, "$$INHIBSUBM"},    {546, "$$SUPERMASTER"},
    {547, "$$MLCATEGORY"},      {548, "$$MLPERSCHAN"},   {549, "$$PR"},           {550, "$$FIXTPATCH"},
    {551, "$$FIXTFLAGS"},       {552, "$$DEPARAMS"},     {553, "$$DECONTROLS"},   {554, "$$DECHANNEL"},
    {555, "$$DEFIXTURE"},       {556, "$$DEWFTIME"},     {557, "$$DEWFFLAGS"},    {558, "$$DEWFTABLE"},
    {559, "$$DETPLTPARAMS"},    {560, "$$DETPLTSTEP"},   {561, "$$CEPARAMS"},     {562, "$$CESTEP"},
    {563, "$$SUBRSTEP"},        {564, "$$FRAME"},        {565, "$$PROFILETBL"},   {566, "$$PROFILE"},
    {567, "$$FRAMETBL"},        {568, "$$CHANFLAGS"},    {569, "$$ACCESSORY"},    {570, "$$FIRSTFRAME"},
    {587, "$$LASTFRAME"},       {588, "$$FRAMESPERSECOND"}, {589, "$$TIMECODEDATA"}, {590, "$$RTCTYPE"},
    {591, "$$RTCTIME"},         {592, "$$RTCDAYS"},      {593, "$$RTCDATE"},      {594, "$$RTCMACRO"}};

} // namespace

UsittDalvenmoreImporterC::UsittDalvenmoreImporterC(UsittTextReaderC& reader)
    : UsittImporterC(reader, DALVENMORE_DIALECT)
{
    FillKeywords(Keywords(DALVENMORE_BASIC), Keywords(DALVENMORE_OBJECT), Keywords(DALVENMORE_SECONDARY));
}

int UsittDalvenmoreImporterC::Run()
{
    const int console = m_reader.GetConsoleCode();
    m_korvanth = console == Usitt::CONSOLE_KORVANTH;
    SetConsoleCode(m_korvanth ? Usitt::CONSOLE_KORVANTH : Usitt::CONSOLE_DALVENMORE);
    return UsittImporterC::Run();
}

bool UsittDalvenmoreImporterC::Apply(IShowDataC&)
{
    return false;
}

int UsittDalvenmoreImporterC::HandleObjectKeyword(int)
{
    return STATE_SKIP;
}

int UsittDalvenmoreImporterC::NextGeneratedNumber()
{
    return Usitt::TakeGeneratedNumber(m_generatedNumber, Usitt::QEL_ROUND_NUMBER);
}
