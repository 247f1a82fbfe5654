/*
 * Reads a show text into records that the cue and submaster builders later turn into show objects.
 * An opening keyword creates one pending record and selects a state, the secondary keywords are
 * routed by that state and fill the record, and storing it moves it into its list. Channel levels
 * do not go into the record directly: they gather in the shared table m_channels, which is cleared
 * when an object or effect step starts and copied out when it ends. For that reason a record has
 * to be stored before the next one opens. Dimmer data is the exception and is written straight
 * into the dimmer table.
 */
#include "ImportExport/Usitt/UsittDalvenmoreImporterC.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "ImportExport/Usitt/UsittGeneratedNumbers.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"

namespace {

// The console code given here is the starting value; Run sets it again from the code the reader
// found.
const UsittImporterC::DialectC DALVENMORE_DIALECT = {Usitt::MANUFACTURER_QEL, Usitt::CONSOLE_DALVENMORE,
                                                     Usitt::PLAIN_CHANNEL_MAX, Usitt::PLAIN_DIMMER_MAX,
                                                     /*followsManufacturer*/ true, "Dalvenmore"};

using D = UsittDalvenmoreImporterC;

constexpr UsittImporterC::KeywordC DALVENMORE_BASIC[] = {{D::KW_SHOWNAME, "$$SHOWNAME"},
                                                         {D::KW_SOFTWAREVERSION, "$$SOFTWAREVERSION"}};
// These keywords open an object. One without a case in HandleObjectKeyword leads to the skip
// state.
constexpr UsittImporterC::KeywordC DALVENMORE_OBJECT[] = {
    {D::KW_FOCUSPOINT, "$FOCUSPOINT"},     {D::KW_MLATTRIBUTE, "$MLATTRIBUTE"}, {D::KW_MLPERS, "$MLPERS"},
    {D::KW_MLPATCH, "$MLPATCH"},           {D::KW_DEWAVEFORM, "$DEWAVEFORM"},   {D::KW_DETEMPLATE, "$DETEMPLATE"},
    {D::KW_FRAMETABLE, "$FRAMETABLE"},     {D::KW_DIMMERPROFILE, "$DIMMERPROFILE"},
    {D::KW_DIMMERDATA, "$DIMMERDATA"},     {D::KW_CHANDATA, "$CHANDATA"},       {D::KW_TIMECODEREF, "$TIMECODEREF"},
    {D::KW_TIMECODE, "$TIMECODE"},         {D::KW_REALTIMEPROGRAM, "$REALTIMEPROGRAM"}};
// Which of these is accepted depends on the open object: a handler returns false for a keyword it
// has no case for.
constexpr UsittImporterC::KeywordC DALVENMORE_SECONDARY[] = {
    {D::KW_FOCUSLEVEL, "$$FOCUSLEVEL"},     {D::KW_BLOCKCHAN, "$$BLOCKCHAN"},   {D::KW_CUEBLOCK, "$$CUEBLOCK"},
    {D::KW_LINKBLOCK, "$$LINKBLOCK"},       {D::KW_LINKMACRO, "$$LINKMACRO"},   {D::KW_LINKSUBM, "$$LINKSUBM"},
    {D::KW_RATE, "$$RATE"},                 {D::KW_INHIBITMWD, "$$INHIBITMWD"}, {D::KW_DWELL, "$$DWELL"},
    {D::KW_BUMPTYPE, "$$BUMPTYPE"},         {D::KW_INHIBSUBM, "$$INHIBSUBM"},   {D::KW_SUPERMASTER, "$$SUPERMASTER"},
    {D::KW_MLCATEGORY, "$$MLCATEGORY"},     {D::KW_MLPERSCHAN, "$$MLPERSCHAN"}, {D::KW_PR, "$$PR"},
    {D::KW_FIXTPATCH, "$$FIXTPATCH"},       {D::KW_FIXTFLAGS, "$$FIXTFLAGS"},   {D::KW_DEPARAMS, "$$DEPARAMS"},
    {D::KW_DECONTROLS, "$$DECONTROLS"},     {D::KW_DECHANNEL, "$$DECHANNEL"},   {D::KW_DEFIXTURE, "$$DEFIXTURE"},
    {D::KW_DEWFTIME, "$$DEWFTIME"},         {D::KW_DEWFFLAGS, "$$DEWFFLAGS"},   {D::KW_DEWFTABLE, "$$DEWFTABLE"},
    {D::KW_DETPLTPARAMS, "$$DETPLTPARAMS"}, {D::KW_DETPLTSTEP, "$$DETPLTSTEP"}, {D::KW_CEPARAMS, "$$CEPARAMS"},
    {D::KW_CESTEP, "$$CESTEP"},             {D::KW_SUBRSTEP, "$$SUBRSTEP"},     {D::KW_FRAME, "$$FRAME"},
    {D::KW_PROFILETBL, "$$PROFILETBL"},     {D::KW_PROFILE, "$$PROFILE"},       {D::KW_FRAMETBL, "$$FRAMETBL"},
    {D::KW_CHANFLAGS, "$$CHANFLAGS"},       {D::KW_ACCESSORY, "$$ACCESSORY"},   {D::KW_FIRSTFRAME, "$$FIRSTFRAME"},
    {D::KW_LASTFRAME, "$$LASTFRAME"},       {D::KW_FRAMESPERSECOND, "$$FRAMESPERSECOND"},
    {D::KW_TIMECODEDATA, "$$TIMECODEDATA"}, {D::KW_RTCTYPE, "$$RTCTYPE"},       {D::KW_RTCTIME, "$$RTCTIME"},
    {D::KW_RTCDAYS, "$$RTCDAYS"},           {D::KW_RTCDATE, "$$RTCDATE"},       {D::KW_RTCMACRO, "$$RTCMACRO"}};

using Usitt::ClampOrDefault;

constexpr int PART_MAX = 100;
constexpr int LINKED_MACRO_MAX = 2000;
constexpr int EVENT_MACRO_MAX = 2000;
constexpr int EFFECT_VALUE_MAX = 2000;
constexpr int EFFECT_STEP_TIME_MAX = 599000;
constexpr int STEP_TIME_DEFAULT = 200;
constexpr int SUBROUTINE_TIME_MAX = 5999000;
// Serves as both the lowest accepted value and the fallback. For times 1 and 2 of a step that runs
// a cue it keeps the cue's own times; for time 3 it means a follow at the end of the fade.
constexpr int SUBROUTINE_TIME_NONE = -3;
constexpr int SUBROUTINE_MODE_MAX = 2;
constexpr int SUB_PAGE_MAX = 10;
constexpr int PATCH_NUMBER_MAX = 10000;
constexpr int DIMMER_ENTRY_MAX = 32766;
constexpr int PROFILE_NUMBER_LAST = 32;
constexpr int TEMPLATE_MAX = 1000;
constexpr int TEMPLATE_STEP_VALUES = 6;
constexpr int WAVEFORM_TIME_MIN = 100;
constexpr int WAVEFORM_TIME_MAX = 100000;
constexpr int WAVEFORM_TIME_DEFAULT = 4000;
constexpr int TIME_CODE_SUB_MAX = 108;
constexpr int REAL_TIME_KIND_MAX = 4;
constexpr int DAYS_IN_WEEK = 7;
// The seven lowest bits, 127, one for each day.
constexpr unsigned WEEK_BITS = (1u << DAYS_IN_WEEK) - 1;
constexpr int DAY_MAX = 31;
constexpr int MONTH_MAX = 12;
constexpr int YEAR_MAX = 99;
// Together with the month factor this packs a date into one number. Day 31 and month 12 give 31 +
// 384 = 415, which stays below 512, so day and month do not run into the year.
constexpr int DATE_YEAR_FACTOR = 512;
constexpr int DATE_MONTH_FACTOR = 32;
// Lifts each dated event above the weekday keys, which end at 127.
constexpr int DATE_GIVEN_BIT = 4096;
constexpr int ORDER_TIME_SHIFT = 17;
// Minutes after midnight: sunrise is taken as 6:00 and sunset as 18:00 for sorting.
constexpr int SUN_OFFSET_SUNRISE = 360;
constexpr int SUN_OFFSET_SUNSET = 1080;
constexpr int LAST_FRAME_OF_DAY = 2591999; // 23:59:59:29 at 30 frames a second
constexpr int FPS_FILM = 24;
constexpr int FPS_PAL = 25;
constexpr int DYNAMIC_TEMPLATE_MAX = 1000;
constexpr int DYNAMIC_SMALL_MAX = 9;
constexpr int DYNAMIC_SIZE_MAX = 200;
constexpr int DYNAMIC_AMOUNT_MAX = 10000;
constexpr int DYNAMIC_CHANNEL_GROWTH = 20;

template <std::size_t N>
void CopyLabel(std::array<char, N>& field, const char* text)
{
    // At most N - 1 characters, the rest of the field zeroed.
    const std::size_t length = strnlen(text, N - 1);
    std::memcpy(field.data(), text, length);
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(length), field.end(), '\0');
}

} // namespace

// The tables have one entry more than the highest number, so channel and dimmer numbers index them
// directly. StartObject then gives each channel entry its number.
UsittDalvenmoreImporterC::UsittDalvenmoreImporterC(UsittTextReaderC& reader)
    : UsittImporterC(reader, DALVENMORE_DIALECT)
    , m_channels(static_cast<std::size_t>(Usitt::PLAIN_CHANNEL_MAX) + 1)
    , m_dimmers(static_cast<std::size_t>(Usitt::PLAIN_DIMMER_MAX) + 1)
{
    FillKeywords(Keywords(DALVENMORE_BASIC), Keywords(DALVENMORE_OBJECT), Keywords(DALVENMORE_SECONDARY));
    StartObject();
}

UsittDalvenmoreImporterC::~UsittDalvenmoreImporterC() = default;

int UsittDalvenmoreImporterC::Run()
{
    // Two consoles share this importer, and any code but the second one's is treated as the first.
    // The choice is made before the base class runs; BuildCues uses it later to name the main cue
    // list.
    const int console = m_reader.GetConsoleCode();
    m_korvanth = console == Usitt::CONSOLE_KORVANTH;
    SetConsoleCode(m_korvanth ? Usitt::CONSOLE_KORVANTH : Usitt::CONSOLE_DALVENMORE);
    return UsittImporterC::Run();
}

int UsittDalvenmoreImporterC::NextGeneratedNumber()
{
    return Usitt::TakeGeneratedNumber(m_generatedNumber, Usitt::QEL_ROUND_NUMBER);
}

int UsittDalvenmoreImporterC::GetCollectedCount() const
{
    int count = 0;
    for (const UsittObjectListC* list : ObjectLists(*this))
        count += list->GetCount();
    return count;
}

UsittDalDimmerC UsittDalvenmoreImporterC::GetDimmer(int dimmer) const
{
    // Entry 0 exists but belongs to no dimmer, so it is refused like a number past the end, and
    // the caller gets an unpatched default.
    if (dimmer < 1 || dimmer >= static_cast<int>(m_dimmers.size()))
        return UsittDalDimmerC();
    return m_dimmers[static_cast<std::size_t>(dimmer)];
}

void UsittDalvenmoreImporterC::ResetRun()
{
    UsittImporterC::ResetRun();
    std::fill(m_dimmers.begin(), m_dimmers.end(), UsittDalDimmerC());
    m_patchChanged = false;
    // Personalities and effects are numbered in the order they are met and not by the text.
    // Restarting at 1 gives a repeated run the same numbers.
    m_personalityNumber = 1;
    m_effectNumber = 1;
}

// Puts each channel back to unset, drops an effect step that is still open and empties the text
// buffer. Without the last step a dynamic effect cue without a label would take over the text of
// an earlier object.
void UsittDalvenmoreImporterC::StartObject()
{
    for (std::size_t c = 0; c < m_channels.size(); ++c)
        m_channels[c] = {static_cast<std::uint16_t>(c), 0, 0, 0, false, false};
    m_step.reset();
    m_text.fill('\0');
}

void UsittDalvenmoreImporterC::ReadText(char* field, int size)
{
    // The line is read whole into m_text and then cut to the field. StoreCue reads m_text again
    // for the label of a dynamic effect, so this buffer must outlive the call. The size has to be
    // at least 1, as the last character is set to zero.
    m_reader.ReadRestOfLine(m_text.data(), static_cast<int>(m_text.size()));
    std::strncpy(field, m_text.data(), static_cast<std::size_t>(size) - 1);
    field[size - 1] = '\0';
}

// ---- basic keywords ---------------------------------------------------------------

void UsittDalvenmoreImporterC::HandlePatch()
{
    if (ReadPatchLine())
        m_patchChanged = true;
}

void UsittDalvenmoreImporterC::PatchDimmer(int dimmer, int channel, int proportion)
{
    // The dimmer is used as an index without a check, so it must lie within the table. Label and
    // profile of the entry stay as they are.
    UsittDalDimmerC& entry = m_dimmers[static_cast<std::size_t>(dimmer)];
    entry.channel = static_cast<std::uint16_t>(channel);
    entry.level = static_cast<std::uint8_t>(proportion);
}

void UsittDalvenmoreImporterC::DefaultPatch()
{
    std::fill(m_dimmers.begin(), m_dimmers.end(), UsittDalDimmerC());
    // Patches one to one up to the smallest of the limits: with 300 channels and 200 dimmers,
    // dimmers 1 to 200 are patched and the rest stay empty. Clearing the table first also removes
    // labels and profiles.
    const int last = std::min({m_channelLimit, m_dimmerLimit, Usitt::PLAIN_DIMMER_MAX});
    for (int i = 1; i <= last; ++i)
        m_dimmers[static_cast<std::size_t>(i)].channel = static_cast<std::uint16_t>(i);
    m_patchChanged = true;
}

// ---- opening objects --------------------------------------------------------------

int UsittDalvenmoreImporterC::HandleObjectKeyword(int id)
{
    // Creates the pending record and returns the state that routes the following secondaries. An
    // unusable number gives the skip state and no new record.
    switch (id) {
    case Usitt::KW_CUE:
        // The channel table may still hold the levels of the previous object, so it is cleared
        // before the first level of this one can arrive.
        StartObject();
        m_cue = std::make_unique<UsittDalCueC>();
        m_cue->number = m_reader.ReadTenths();
        // Part 0 stands for the whole cue until a part keyword gives it a number.
        m_part = UsittDalPartC();
        return STATE_CUE;
    case Usitt::KW_GROUP:
        StartObject();
        m_group = std::make_unique<UsittDalGroupC>();
        m_group->number = m_reader.ReadTenths();
        return STATE_GROUP;
    case Usitt::KW_SUB: {
        const int number = m_reader.ReadInt();
        // The page is optional and falls back to 1 when the line ends after the number.
        const int page = m_reader.HasToken() ? ClampOrDefault(m_reader.ReadInt(), 1, SUB_PAGE_MAX, 1) : 1;
        if (number < 1)
            return STATE_SKIP;
        StartObject();
        m_sub = std::make_unique<UsittDalSubC>();
        m_sub->number = number;
        m_sub->page = page;
        return STATE_SUB;
    }
    case KW_FOCUSPOINT: {
        const int number = m_reader.ReadInt();
        // Focus points may have the number 0, while submasters start at 1.
        if (number < 0)
            return STATE_SKIP;
        StartObject();
        m_focusPoint = std::make_unique<UsittDalFocusPointC>();
        m_focusPoint->number = number;
        return STATE_FOCUS_POINT;
    }
    case KW_MLPERS: {
        UsittLabelC label{};
        m_reader.ReadRestOfLine(label.data(), static_cast<int>(label.size()));
        // A personality is known by its label, so one without a label is skipped and uses up no
        // running number.
        if (label[0] == '\0')
            return STATE_SKIP;
        m_personality = std::make_unique<UsittDalPersonalityC>();
        m_personality->number = m_personalityNumber++;
        m_personality->label = label;
        return STATE_PERSONALITY;
    }
    case KW_MLPATCH: {
        const int number = m_reader.ReadInt();
        if (number < 1 || number > PATCH_NUMBER_MAX)
            return STATE_SKIP;
        m_patchRecord = std::make_unique<UsittDalPatchRecordC>();
        m_patchRecord->number = number;
        return STATE_PATCH_RECORD;
    }
    case KW_DIMMERDATA: {
        const int dimmer = m_reader.ReadInt();
        if (dimmer < 1 || dimmer > DIMMER_ENTRY_MAX)
            return STATE_SKIP;
        m_openDimmer = dimmer;
        return STATE_DIMMER_DATA;
    }
    case KW_DIMMERPROFILE: {
        const int number = m_reader.ReadInt();
        if (number < 1 || number > PROFILE_NUMBER_LAST)
            return STATE_SKIP;
        m_dimmerProfile = std::make_unique<UsittDalDimmerProfileC>();
        m_dimmerProfile->number = number;
        return STATE_DIMMER_PROFILE;
    }
    case KW_TIMECODEREF:
        // The defaults are set on opening, so a reference that lacks one of its keywords covers
        // the whole day at the standard rate.
        m_framesPerSecond = Usitt::FRAMES_PER_SECOND;
        m_firstFrame = 0;
        m_lastFrame = LAST_FRAME_OF_DAY;
        return STATE_TIME_CODE_REFERENCE;
    case KW_TIMECODE: {
        // A negative result means that no usable time code was read, and no event is opened.
        const int frames = m_reader.ReadTimeCode();
        if (frames < 0)
            return STATE_SKIP;
        m_timeCodeEvent = std::make_unique<UsittDalTimeCodeEventC>();
        m_timeCodeEvent->frames = frames;
        return STATE_TIME_CODE_EVENT;
    }
    case KW_REALTIMEPROGRAM:
        m_realTimeEvent = std::make_unique<UsittDalRealTimeEventC>();
        return STATE_REAL_TIME_EVENT;
    case KW_DETEMPLATE: {
        const int number = m_reader.ReadInt();
        if (number < 1 || number > TEMPLATE_MAX)
            return STATE_SKIP;
        StartObject();
        m_template = std::make_unique<UsittDalTemplateC>();
        m_template->number = number;
        return STATE_TEMPLATE;
    }
    case KW_DEWAVEFORM: {
        const int number = m_reader.ReadInt();
        if (number < 0)
            return STATE_SKIP;
        m_waveform = std::make_unique<UsittDalWaveformC>();
        m_waveform->number = number;
        return STATE_WAVEFORM;
    }
    default: // "$MLATTRIBUTE", "$FRAMETABLE", "$CHANDATA"
        return STATE_SKIP;
    }
}

// ---- shared secondaries -----------------------------------------------------------

bool UsittDalvenmoreImporterC::HandleSecondary(int state, int id)
{
    // The result tells the caller whether the open object accepts the keyword; in any state
    // without handlers it is false.
    switch (state) {
    case STATE_CUE:
        return HandleCueSecondary(id);
    case STATE_GROUP:
        return HandleGroupSecondary(id);
    case STATE_SUB:
        return HandleSubSecondary(id);
    case STATE_FOCUS_POINT:
        if (id == Usitt::KW_CHAN)
            ReadLevels(0, false);
        else if (id == Usitt::KW_TEXT)
            ReadText(m_focusPoint->label.data(), Usitt::LABEL_LENGTH);
        else
            return false;
        return true;
    case STATE_PERSONALITY:
        return HandlePersonalitySecondary(id);
    case STATE_PATCH_RECORD:
        return HandlePatchRecordSecondary(id);
    case STATE_DIMMER_DATA:
    case STATE_DIMMER_PROFILE:
        return HandleDimmerSecondary(state, id);
    case STATE_TIME_CODE_REFERENCE:
    case STATE_TIME_CODE_EVENT:
    case STATE_REAL_TIME_EVENT:
        return HandleTimeSecondary(state, id);
    case STATE_TEMPLATE:
    case STATE_WAVEFORM:
        return HandleTemplateSecondary(state, id);
    default:
        return false;
    }
}

// Reads pairs of channel and value up to the end of the line. A refused channel or a negative
// value ends the line early, but the pairs before it stay. With focus set the values go into the
// focus level, and the plain level is not touched.
void UsittDalvenmoreImporterC::ReadLevels(int part, bool focus)
{
    while (m_reader.HasToken()) {
        int channel = 0;
        if (!ReadListChannel(channel, std::min(m_channelLimit, Usitt::PLAIN_CHANNEL_MAX)))
            return;
        // The value is capped at 255 before it is narrowed to eight bits, where 300 would
        // otherwise wrap to 44.
        const int value = focus ? m_reader.ReadInt() : m_reader.ReadLevel();
        if (value < 0)
            return;
        ChannelC& entry = m_channels[static_cast<std::size_t>(channel)];
        // A channel set in part 3 ignores a pair given for part 2, while the same or a higher part
        // overwrites it. The test comes after the value has been read, so that the next read
        // starts at a channel again.
        if (part < entry.part)
            continue; // a later part set it already
        (focus ? entry.focusLevel : entry.level) = static_cast<std::uint8_t>(std::min(value, 0xFF));
        entry.part = static_cast<std::uint8_t>(part);
        // Set is separate from the level, so a channel given at 0 is still collected.
        entry.set = true;
    }
}

void UsittDalvenmoreImporterC::ReadBlockedChannels()
{
    while (m_reader.HasToken()) {
        const int channel = m_reader.ReadInt();
        // A wrong channel is reported and ends the line; the channels before it stay blocked.
        if (channel < 1 || channel > std::min(m_channelLimit, Usitt::PLAIN_CHANNEL_MAX)) {
            m_reader.ReportError(Usitt::ERROR_CHANNEL);
            return;
        }
        ChannelC& entry = m_channels[static_cast<std::size_t>(channel)];
        entry.blocked = true;
        // Makes CollectLevels keep a channel that is only blocked and has no level of its own.
        entry.set = true;
    }
}

int UsittDalvenmoreImporterC::ReadRate()
{
    const int rate = m_reader.ReadInt();
    // A negative value becomes the smallest rate, which RatePercent later shows as 1 percent. A
    // rate of 0 is kept.
    if (rate < 0)
        return 1;
    return std::min(rate, UsittDal::RATE_MAX);
}

int UsittDalvenmoreImporterC::ReadDwell()
{
    // Both numbers are read before the mode is tested, since mode 1 or 2 replaces the time
    // altogether.
    const int time = m_reader.ReadInt();
    const int mode = m_reader.ReadInt();
    if (mode == 1)
        return UsittDal::DWELL_NONE;
    if (mode == 2)
        return UsittDal::DWELL_MANUAL;
    return time;
}

// Copies the set channels out in rising order and marks them as used in the show. The table itself
// is not cleared, so a new object or step has to clear it before reading levels.
std::vector<UsittDalLevelC> UsittDalvenmoreImporterC::CollectLevels()
{
    std::vector<UsittDalLevelC> levels;
    const int limit = std::min(m_channelLimit, Usitt::PLAIN_CHANNEL_MAX);
    for (int c = 1; c <= limit; ++c) {
        const ChannelC& entry = m_channels[static_cast<std::size_t>(c)];
        if (!entry.set)
            continue;
        levels.push_back({entry.channel, entry.level, entry.focusLevel, entry.part, entry.blocked});
        MarkChannelUsed(c);
    }
    return levels;
}

// ---- cues, groups, submasters -----------------------------------------------------

bool UsittDalvenmoreImporterC::HandleCueSecondary(int id)
{
    UsittDalCueC& cue = *m_cue;
    // Data that arrives before the first part keyword belongs to the whole cue. From then on part
    // keywords are ignored: with an up time first and part 2 after it, all later levels and times
    // stay in part 0.
    if (id != Usitt::KW_PART && m_part.number == 0)
        cue.baseData = true;
    switch (id) {
    case Usitt::KW_CHAN:
    case KW_FOCUSLEVEL:
        ReadLevels(m_part.number, id == KW_FOCUSLEVEL);
        break;
    case KW_BLOCKCHAN:
        ReadBlockedChannels();
        break;
    case Usitt::KW_UP:
    case Usitt::KW_DOWN:
        ReadPartTiming(m_part.timing, id == Usitt::KW_UP);
        break;
    case Usitt::KW_TEXT:
        ReadText(cue.label.data(), Usitt::LABEL_LENGTH);
        break;
    case Usitt::KW_FOLLOWON: {
        const int time = m_reader.ReadTime();
        // A negative time leaves the follow as it was.
        if (time >= 0)
            cue.followMs = time;
        break;
    }
    case Usitt::KW_LINK:
        // Cue, macro and submaster links exclude each other. Each of them clears the other two, so
        // the last one in the text counts.
        cue.link = m_reader.ReadTenths();
        cue.linkMacro = 0;
        cue.linkSubmaster = 0;
        break;
    case Usitt::KW_PART: {
        if (cue.baseData)
            break; // the cue's own times switched its parts off
        const int number = ClampOrDefault(m_reader.ReadInt(), 1, PART_MAX, 1);
        // The first part keyword only names the part opened with the cue. Each later one closes
        // the part before it: on part 2 after part 1, part 1 is finished and stored and part 2
        // starts with default times. The last part is left for StoreCue.
        if (m_part.number == 0) {
            m_part.number = number;
            break;
        }
        FinishPartTiming(m_part.timing);
        cue.parts.push_back(m_part);
        m_part = UsittDalPartC();
        m_part.number = number;
        break;
    }
    case KW_CUEBLOCK: {
        const int mode = m_reader.ReadInt();
        // Other values leave the block mode unchanged.
        if (mode == 1 || mode == 2)
            cue.blockMode = mode;
        break;
    }
    case KW_LINKMACRO:
        cue.linkMacro = ClampOrDefault(m_reader.ReadInt(), 1, LINKED_MACRO_MAX, cue.linkMacro);
        cue.linkSubmaster = 0;
        cue.link = 0;
        break;
    case KW_LINKSUBM:
        cue.linkSubmaster = m_reader.ReadSignedInt();
        cue.linkMacro = 0;
        cue.link = 0;
        break;
    case KW_RATE:
        cue.rate = ReadRate();
        break;
    case KW_INHIBITMWD:
        cue.inhibit = true;
        break;
    case KW_DWELL:
        cue.dwell = ReadDwell();
        break;
    case KW_DEPARAMS:
    case KW_DECONTROLS:
    case KW_DECHANNEL:
    case KW_DEFIXTURE:
        // The content keywords decide the kind of the cue, and the last one read wins. StoreCue
        // finishes only the data of that kind.
        cue.kind = UsittDalCueC::KIND_DYNAMIC;
        HandleDynamicSecondary(cue.dynamic, id);
        break;
    case KW_CEPARAMS:
    case KW_CESTEP:
        cue.kind = UsittDalCueC::KIND_EFFECT;
        HandleEffectSecondary(cue.effect, id);
        break;
    case KW_SUBRSTEP:
        cue.kind = UsittDalCueC::KIND_SUBROUTINE;
        HandleSubroutineStep(cue.subroutine);
        break;
    default:
        return false;
    }
    return true;
}

bool UsittDalvenmoreImporterC::HandleGroupSecondary(int id)
{
    switch (id) {
    case Usitt::KW_CHAN:
    case KW_FOCUSLEVEL:
        ReadLevels(0, id == KW_FOCUSLEVEL);
        return true;
    case Usitt::KW_TEXT:
        ReadText(m_group->label.data(), Usitt::LABEL_LENGTH);
        return true;
    // Accepted without effect: a group has no parts, and its channels are all read as part 0.
    case Usitt::KW_PART:
        return true;
    default:
        return false;
    }
}

bool UsittDalvenmoreImporterC::HandleSubSecondary(int id)
{
    UsittDalSubC& sub = *m_sub;
    switch (id) {
    case Usitt::KW_CHAN:
    case KW_FOCUSLEVEL:
        ReadLevels(0, id == KW_FOCUSLEVEL);
        break;
    case Usitt::KW_UP:
    case Usitt::KW_DOWN:
        ReadPartTiming(sub.timing, id == Usitt::KW_UP);
        break;
    case Usitt::KW_TEXT:
        ReadText(sub.label.data(), Usitt::LABEL_LENGTH);
        break;
    case KW_RATE:
        sub.rate = ReadRate();
        break;
    case KW_DWELL:
        sub.dwell = ReadDwell();
        break;
    case KW_BUMPTYPE: {
        const int mode = m_reader.ReadInt();
        // Anything but 1 and 2 resets the mode to 0, even if an earlier line had set it.
        sub.bumpMode = (mode == 1 || mode == 2) ? mode : 0;
        break;
    }
    case KW_INHIBSUBM:
        sub.kind = UsittDalSubC::KIND_INHIBITIVE;
        break;
    case KW_SUPERMASTER:
        sub.kind = UsittDalSubC::KIND_SUPERMASTER;
        break;
    case KW_DEPARAMS:
    case KW_DECONTROLS:
    case KW_DECHANNEL:
    case KW_DEFIXTURE:
        sub.kind = UsittDalSubC::KIND_DYNAMIC;
        HandleDynamicSecondary(sub.dynamic, id);
        break;
    case KW_CEPARAMS:
    case KW_CESTEP:
        sub.kind = UsittDalSubC::KIND_EFFECT;
        HandleEffectSecondary(sub.effect, id);
        break;
    case KW_SUBRSTEP:
        sub.kind = UsittDalSubC::KIND_SUBROUTINE;
        HandleSubroutineStep(sub.subroutine);
        break;
    default:
        return false;
    }
    return true;
}

// ---- effects, subroutines, dynamic effects ----------------------------------------

void UsittDalvenmoreImporterC::FinishEffectStep(UsittDalEffectC& effect)
{
    // Does nothing without an open step, so it can be called before the first step as well as at
    // the end of the effect.
    if (m_step == nullptr)
        return;
    // The channel table holds the levels read since the step began. They have to be taken before
    // it is cleared for the next step.
    m_step->levels = CollectLevels();
    effect.steps.push_back(std::move(*m_step));
    m_step.reset();
}

bool UsittDalvenmoreImporterC::HandleEffectSecondary(UsittDalEffectC& effect, int id)
{
    if (id == KW_CEPARAMS) {
        effect.value1 = ClampOrDefault(m_reader.ReadInt(), 0, EFFECT_VALUE_MAX, UsittDal::EFFECT_VALUE_DEFAULT);
        effect.value2 = ClampOrDefault(m_reader.ReadInt(), 0, EFFECT_VALUE_MAX, UsittDal::EFFECT_VALUE_DEFAULT);
        effect.flags = 0;
        static constexpr char LETTERS[] = "NAVBLOR";
        // The flag bit of a letter is its position in the string: A gives 2 and B gives 8,
        // together 10. Repeated letters change nothing and unknown ones are ignored. Reordering
        // the string would change the meaning of the flags that BuildEffect passes on.
        while (m_reader.HasToken()) {
            const int letter = m_reader.ReadLetter();
            for (unsigned bit = 0; LETTERS[bit] != '\0'; ++bit)
                if (letter == LETTERS[bit])
                    effect.flags |= 1u << bit;
        }
        return true;
    }
    // The previous step takes its levels here, before the table is cleared; in the other order
    // they would be lost.
    FinishEffectStep(effect);
    for (std::size_t c = 0; c < m_channels.size(); ++c)
        m_channels[c] = {static_cast<std::uint16_t>(c), 0, 0, 0, false, false};
    m_step = std::make_unique<UsittDalEffectStepC>();
    UsittDalEffectStepC& step = *m_step;
    // Step numbers are counted in the order of the text and are not read from it.
    step.number = effect.stepCounter++;
    step.stepTime = ClampOrDefault(m_reader.ReadInt(), 0, EFFECT_STEP_TIME_MAX, STEP_TIME_DEFAULT);
    for (int* time : {&step.inTime, &step.dwell, &step.outTime})
        *time = ClampOrDefault(m_reader.ReadInt(), 0, EFFECT_STEP_TIME_MAX, 0);
    // The text gives the low level before the high one, the reverse of the order in which
    // BuildEffect passes them on.
    step.low = ClampOrDefault(m_reader.ReadInt(), 0, Usitt::LEVEL_FULL, 0);
    step.high = ClampOrDefault(m_reader.ReadInt(), 0, Usitt::LEVEL_FULL, Usitt::LEVEL_FULL);
    // A step without any times of its own holds for its whole duration: a step time of 500 with
    // three zeros gives a dwell of 500.
    if (step.inTime == 0 && step.dwell == 0 && step.outTime == 0)
        step.dwell = step.stepTime;
    return true;
}

void UsittDalvenmoreImporterC::FinishEffect(UsittDalEffectC& effect, int upTime, int downTime, int dwell)
{
    // The last step has no following step keyword to close it, so it is closed here.
    FinishEffectStep(effect);
    std::stable_sort(effect.steps.begin(), effect.steps.end(),
                     [](const UsittDalEffectStepC& a, const UsittDalEffectStepC& b) { return a.number < b.number; });
    // Cues and submasters draw from the same counter, so an effect number is unique across both
    // and follows the order of storing.
    effect.number = m_effectNumber++;
    effect.upTime = upTime;
    effect.downTime = downTime;
    effect.dwell = dwell;
}

void UsittDalvenmoreImporterC::HandleSubroutineStep(std::vector<UsittDalSubroutineStepC>& steps)
{
    using S = UsittDalSubroutineStepC;
    S step;
    auto& v = step.values;
    const int letter = m_reader.ReadLetter();
    v[S::LETTER] = letter;
    switch (letter) {
    case 'A': case 'F': case 'G': case 'K': case 'U': case 'X':
        // Cue targets are kept in tenths, so 12.5 becomes 125, the form in which cue records are
        // numbered.
        v[S::TARGET] = m_reader.ReadTenths();
        break;
    case 'B': case 'J': case 'L':
        // Step targets are stored from 0; BuildSubroutineStep adds the 1 again for jumps and
        // loops.
        v[S::TARGET] = m_reader.ReadInt() - 1;
        break;
    case 'D': case 'H': case 'O':
        (void)m_reader.ReadInt();
        break;
    case 'M':
        v[S::TARGET] = m_reader.ReadInt();
        break;
    default:
        break;
    }
    v[S::LEVEL] = m_reader.ReadInt();
    // The times are read as signed numbers, since a negative one has a meaning when the step runs
    // a cue.
    v[S::TIME1] = m_reader.ReadSignedInt();
    v[S::TIME2] = m_reader.ReadSignedInt();
    v[S::TIME3] = m_reader.ReadSignedInt();
    v[S::MODE] = m_reader.ReadInt();
    switch (letter) {
    case 'A': case 'K': case 'U': case 'X':
        v[S::LEVEL] = ClampOrDefault(v[S::LEVEL], 0, Usitt::LEVEL_FULL, Usitt::LEVEL_FULL);
        // Runs over the three times by index, so their positions in the array have to stay next to
        // each other.
        for (int i = S::TIME1; i <= S::TIME3; ++i)
            v[i] = ClampOrDefault(v[i], SUBROUTINE_TIME_NONE, SUBROUTINE_TIME_MAX, SUBROUTINE_TIME_NONE);
        v[S::MODE] = ClampOrDefault(v[S::MODE], 0, SUBROUTINE_MODE_MAX, 0);
        break;
    case 'G':
        v[S::LEVEL] = ClampOrDefault(v[S::LEVEL], 0, 1, 1);
        v[S::TIME1] = v[S::TIME2] = v[S::TIME3] = v[S::MODE] = 0;
        break;
    case 'L':
        v[S::LEVEL] = ClampOrDefault(v[S::LEVEL], 0, Usitt::LEVEL_FULL, 0);
        v[S::TIME1] = v[S::TIME2] = v[S::TIME3] = v[S::MODE] = 0;
        break;
    case 'O':
        v[S::LEVEL] = 0;
        v[S::TIME1] = ClampOrDefault(v[S::TIME1], 0, SUBROUTINE_TIME_MAX, 0);
        v[S::TIME2] = v[S::TIME3] = v[S::MODE] = 0;
        break;
    case 'B': case 'D': case 'F': case 'H': case 'J': case 'M':
        v[S::LEVEL] = v[S::TIME1] = v[S::TIME2] = v[S::TIME3] = v[S::MODE] = 0;
        break;
    default:
        break;
    }
    // Steps past the limit are still read in full but not kept.
    if (steps.size() < static_cast<std::size_t>(UsittDal::SUBROUTINE_STEPS_MAX))
        steps.push_back(step);
}

void UsittDalvenmoreImporterC::HandleDynamicSecondary(UsittDalDynamicEffectC& dynamic, int id)
{
    switch (id) {
    case KW_DEPARAMS:
        dynamic.templateNumber = ClampOrDefault(m_reader.ReadInt(), 1, DYNAMIC_TEMPLATE_MAX, 1);
        // Read as signed numbers because -1 is a permitted value as well as the fallback.
        dynamic.signedValues[0] = ClampOrDefault(m_reader.ReadSignedInt(), -1, DYNAMIC_SMALL_MAX, -1);
        dynamic.signedValues[1] = ClampOrDefault(m_reader.ReadSignedInt(), -1, DYNAMIC_SMALL_MAX, -1);
        dynamic.signedValues[2] = ClampOrDefault(m_reader.ReadSignedInt(), -1, EFFECT_VALUE_MAX, -1);
        dynamic.rates[0] = ClampOrDefault(m_reader.ReadInt(), 0, EFFECT_VALUE_MAX, UsittDal::EFFECT_VALUE_DEFAULT);
        dynamic.rates[1] = ClampOrDefault(m_reader.ReadInt(), 0, EFFECT_VALUE_MAX, UsittDal::EFFECT_VALUE_DEFAULT);
        dynamic.rates[2] = ClampOrDefault(m_reader.ReadInt(), 0, DYNAMIC_SIZE_MAX, UsittDal::EFFECT_VALUE_DEFAULT);
        dynamic.size = ClampOrDefault(m_reader.ReadInt(), 0, DYNAMIC_AMOUNT_MAX, 0);
        dynamic.flags[0] = m_reader.ReadInt() != 0;
        dynamic.flags[1] = m_reader.ReadInt() != 0;
        break;
    case KW_DECONTROLS:
        for (int& channel : dynamic.controls)
            channel = ClampOrDefault(m_reader.ReadInt(), 0, m_channelLimit, 0);
        break;
    default: // "$$DECHANNEL", "$$DEFIXTURE"
        while (m_reader.HasToken()) {
            int channel = 0;
            if (!ReadListChannel(channel, m_channelLimit))
                return;
            // Makes room for 20 more entries at a time when the vector is full.
            if (dynamic.channels.size() == dynamic.channels.capacity())
                dynamic.channels.reserve(dynamic.channels.size() + DYNAMIC_CHANNEL_GROWTH);
            // The sign keeps the two sorts of number apart in one list: channel 12 is stored as
            // -12 and fixture 12 as 12.
            dynamic.channels.push_back(id == KW_DECHANNEL ? -channel : channel);
        }
        break;
    }
}

// ---- personalities, patch records, dimmers ----------------------------------------

bool UsittDalvenmoreImporterC::HandlePersonalitySecondary(int id)
{
    if (id != KW_MLPERSCHAN)
        return false;
    UsittDalPersChannelC channel;
    channel.slot = m_reader.ReadInt();
    channel.attribute = m_reader.ReadInt();
    channel.third = m_reader.ReadInt();
    while (m_reader.HasToken()) {
        switch (m_reader.ReadLetter()) {
        case 'I': channel.flags |= UsittDalPersChannelC::FLAG_I; break;
        case 'L': channel.flags |= UsittDalPersChannelC::FLAG_L; break;
        case 'F': channel.flags |= UsittDalPersChannelC::FLAG_F; break;
        case 'M': channel.flags |= UsittDalPersChannelC::FLAG_M; break;
        case 'R': channel.flags |= UsittDalPersChannelC::FLAG_R; break;
        default: break;
        }
    }
    UsittDalPersonalityC& personality = *m_personality;
    // A slot out of range, or a channel beyond the limit, is dropped after its line has been read.
    // The result is still true, because the keyword itself was accepted.
    if (channel.slot < 0 || channel.slot >= UsittDal::PERSONALITY_SLOTS ||
        personality.channels.size() >= static_cast<std::size_t>(UsittDal::PERSONALITY_SLOTS))
        return true;
    personality.channels.push_back(channel);
    // The count follows the highest slot and not the number of channels: slots 0 and 5 alone give
    // 6.
    personality.slotCount = std::max(personality.slotCount, channel.slot + 1);
    // Flag R marks the intensity slot; if several channels carry it, the last one counts.
    if ((channel.flags & UsittDalPersChannelC::FLAG_R) != 0)
        personality.intensitySlot = channel.slot;
    return true;
}

bool UsittDalvenmoreImporterC::HandlePatchRecordSecondary(int id)
{
    UsittDalPatchRecordC& record = *m_patchRecord;
    switch (id) {
    case Usitt::KW_TEXT:
        ReadText(record.label.data(), Usitt::LABEL_LENGTH);
        break;
    case KW_PR:
        ReadText(record.personalityName.data(), Usitt::LABEL_LENGTH);
        break;
    case KW_FIXTPATCH:
        record.channel = m_reader.ReadInt();
        record.universe = m_reader.ReadInt();
        record.address = m_reader.ReadInt();
        // The fourth number is optional, and without it the record keeps its default.
        if (m_reader.HasToken())
            record.remoteDimmer = m_reader.ReadInt();
        break;
    case KW_FIXTFLAGS:
        // Each letter adds its flag, so their order does not matter, and other letters are passed
        // over.
        while (m_reader.HasToken()) {
            switch (m_reader.ReadLetter()) {
            case 'S': record.flags |= UsittDalPatchRecordC::FLAG_S; break;
            case 'P': record.flags |= UsittDalPatchRecordC::FLAG_P; break;
            case 'T': record.flags |= UsittDalPatchRecordC::FLAG_T; break;
            default: break;
            }
        }
        break;
    default:
        return false;
    }
    return true;
}

bool UsittDalvenmoreImporterC::HandleDimmerSecondary(int state, int id)
{
    if (state == STATE_DIMMER_DATA) {
        UsittDalDimmerC& dimmer = m_dimmers[static_cast<std::size_t>(m_openDimmer)];
        if (id == Usitt::KW_TEXT)
            ReadText(dimmer.label.data(), UsittDal::DIMMER_LABEL_LENGTH);
        else if (id == KW_PROFILE)
            dimmer.profile = static_cast<std::uint8_t>(ClampOrDefault(m_reader.ReadInt(), 1, PROFILE_NUMBER_LAST, 0));
        else
            return false;
        return true;
    }
    UsittDalDimmerProfileC& profile = *m_dimmerProfile;
    if (id == Usitt::KW_TEXT) {
        ReadText(profile.label.data(), UsittDal::PROFILE_LABEL_LENGTH);
    } else if (id == KW_PROFILETBL) {
        while (m_reader.HasToken()) {
            const int value = m_reader.ReadInt();
            // The table can be spread over several lines, as the count carries on from the last
            // value. Values past the size are read and dropped.
            if (profile.count < UsittDal::PROFILE_SIZE)
                profile.table[static_cast<std::size_t>(profile.count++)] = static_cast<std::uint8_t>(value);
        }
    } else {
        return false;
    }
    return true;
}

// ---- time code and real-time events -----------------------------------------------

bool UsittDalvenmoreImporterC::HandleTimeSecondary(int state, int id)
{
    if (state == STATE_TIME_CODE_REFERENCE) {
        if (id == KW_FIRSTFRAME || id == KW_LASTFRAME) {
            const int frames = m_reader.ReadTimeCode();
            // An unusable time code leaves the first or last frame at the default set on opening.
            if (frames >= 0)
                (id == KW_FIRSTFRAME ? m_firstFrame : m_lastFrame) = frames;
        } else if (id == KW_FRAMESPERSECOND) {
            const int rate = m_reader.ReadInt();
            // Other rates are ignored, so the frames are later fitted to one of these three.
            if (rate == FPS_FILM || rate == FPS_PAL || rate == Usitt::FRAMES_PER_SECOND)
                m_framesPerSecond = rate;
        } else {
            return false;
        }
        return true;
    }
    if (state == STATE_TIME_CODE_EVENT) {
        UsittDalTimeCodeEventC& event = *m_timeCodeEvent;
        if (id == Usitt::KW_TEXT) {
            ReadText(event.label.data(), UsittDal::SHORT_LABEL_LENGTH);
            return true;
        }
        if (id != KW_TIMECODEDATA)
            return false;
        auto& d = event.data;
        d[0] = m_reader.ReadTenths();
        // The fallback -1 lies outside the accepted range, so it cannot be mistaken for a value
        // that was read.
        d[1] = ClampOrDefault(m_reader.ReadSignedInt(), 1, EFFECT_VALUE_MAX, -1);
        d[2] = m_reader.ReadTenths();
        d[3] = ClampOrDefault(m_reader.ReadSignedInt(), 1, EFFECT_VALUE_MAX, -1);
        d[4] = ClampOrDefault(m_reader.ReadInt(), 0, TIME_CODE_SUB_MAX, 0);
        d[5] = m_reader.ReadInt() != 0 ? 1 : 0;
        d[6] = ClampOrDefault(m_reader.ReadSignedInt(), -1, EFFECT_VALUE_MAX, -1);
        d[7] = ClampOrDefault(m_reader.ReadInt(), 0, EVENT_MACRO_MAX, 0);
        return true;
    }
    UsittDalRealTimeEventC& event = *m_realTimeEvent;
    switch (id) {
    case Usitt::KW_TEXT:
        ReadText(event.label.data(), UsittDal::SHORT_LABEL_LENGTH);
        break;
    case KW_RTCTYPE:
        event.kind = ClampOrDefault(m_reader.ReadInt(), 0, REAL_TIME_KIND_MAX, 0);
        break;
    case KW_RTCTIME:
        event.minutes = m_reader.ReadClockTime();
        break;
    case KW_RTCDAYS:
        // Day 1 sets bit 0 and day 7 sets bit 6, and several lines add up.
        while (m_reader.HasToken()) {
            const int day = m_reader.ReadSignedInt();
            // Days outside the week set no bit (a shift by a negative count
            // otherwise).
            if (day >= 1 && day <= DAYS_IN_WEEK)
                event.days |= 1u << (day - 1);
        }
        event.days &= WEEK_BITS;
        // Month 0 tells RealTimeOrder to sort by weekdays. A date and a set of weekdays exclude
        // each other, and the one read last decides.
        event.month = 0;
        break;
    case KW_RTCDATE:
        event.day = ClampOrDefault(m_reader.ReadInt(), 0, DAY_MAX, 0);
        // A month that cannot be used falls back to 0, which makes the event count as a weekday
        // event.
        event.month = ClampOrDefault(m_reader.ReadInt(), 1, MONTH_MAX, 0);
        event.year = ClampOrDefault(m_reader.ReadSignedInt(), -1, YEAR_MAX, -1);
        break;
    case KW_RTCMACRO:
        event.macro = ClampOrDefault(m_reader.ReadInt(), 1, EVENT_MACRO_MAX, 0);
        break;
    default:
        return false;
    }
    return true;
}

// Builds one sort key with the time of day in the high bits and the date or weekdays in the low 17
// bits. Events are thus ordered by time first, and the date decides only between equal times.
int UsittDalvenmoreImporterC::RealTimeOrder(const UsittDalRealTimeEventC& event)
{
    int date = 0;
    if (event.month != 0) {
        // The added 512 balances a year of -1, so the sum stays positive: day 5 in month 3 without
        // a year gives 5 - 512 + 96 + 512 = 101, and 4197 with the date bit.
        date = (event.day + event.year * DATE_YEAR_FACTOR + event.month * DATE_MONTH_FACTOR + DATE_YEAR_FACTOR) |
               DATE_GIVEN_BIT;
    } else {
        // Mirrors the week so that day 1 weighs most, then inverts it so that earlier days give
        // smaller keys. Day 1 alone gives 63, day 7 alone 126, the whole week 0 and no day at all
        // 127.
        unsigned reversed = 0;
        for (int d = 0; d < DAYS_IN_WEEK; ++d)
            if ((event.days & (1u << d)) != 0)
                reversed |= 1u << (DAYS_IN_WEEK - 1 - d);
        date = static_cast<int>(~reversed & WEEK_BITS);
    }
    int time = event.minutes;
    // Turns offsets from the sun into minutes of the day: 30 minutes before sunrise is 330, and 30
    // after sunset is 1110.
    switch (event.kind) {
    case UsittDalRealTimeEventC::KIND_BEFORE_SUNRISE: time = SUN_OFFSET_SUNRISE - event.minutes; break;
    case UsittDalRealTimeEventC::KIND_AFTER_SUNRISE: time = event.minutes + SUN_OFFSET_SUNRISE; break;
    case UsittDalRealTimeEventC::KIND_BEFORE_SUNSET: time = SUN_OFFSET_SUNSET - event.minutes; break;
    case UsittDalRealTimeEventC::KIND_AFTER_SUNSET: time = event.minutes + SUN_OFFSET_SUNSET; break;
    default: break;
    }
    // The largest date, day 31 of month 12 in year 99, gives 55711 and fits below the shift of 17
    // bits, so it cannot disturb the time. A time of 330 contributes 43253760.
    return date + static_cast<int>(static_cast<unsigned>(time) << ORDER_TIME_SHIFT);
}

// ---- templates and waveforms ------------------------------------------------------

bool UsittDalvenmoreImporterC::HandleTemplateSecondary(int state, int id)
{
    if (state == STATE_TEMPLATE) {
        UsittDalTemplateC& entry = *m_template;
        if (id == Usitt::KW_TEXT) {
            ReadText(entry.label.data(), UsittDal::SHORT_LABEL_LENGTH);
        } else if (id == KW_DETPLTPARAMS) {
            entry.parameters[0] = ClampOrDefault(m_reader.ReadInt(), 0, DYNAMIC_SMALL_MAX, 1);
            entry.parameters[1] = ClampOrDefault(m_reader.ReadInt(), 0, DYNAMIC_SMALL_MAX, 0);
            entry.parameters[2] = ClampOrDefault(m_reader.ReadInt(), 0, EFFECT_VALUE_MAX, UsittDal::EFFECT_VALUE_DEFAULT);
        } else if (id == KW_DETPLTSTEP) {
            // Each row holds the lowest value, the highest value and the fallback for one number
            // of the step.
            static constexpr int RANGES[TEMPLATE_STEP_VALUES][3] = {
                {0, 250, 0}, {1, 64, 1}, {0, 10, 1}, {0, 100, 0}, {0, 2000, 6}, {0, 2000, 100}};
            // The numbers have to be read in the order of the text before they can be rearranged:
            // a b c d e f is stored as a b d e f c.
            std::array<int, TEMPLATE_STEP_VALUES> read{};
            for (int i = 0; i < TEMPLATE_STEP_VALUES; ++i)
                read[static_cast<std::size_t>(i)] = ClampOrDefault(m_reader.ReadInt(), RANGES[i][0], RANGES[i][1], RANGES[i][2]);
            // The third value read is stored last.
            entry.steps.push_back({read[0], read[1], read[3], read[4], read[5], read[2]});
        } else {
            return false;
        }
        return true;
    }
    UsittDalWaveformC& waveform = *m_waveform;
    switch (id) {
    case Usitt::KW_TEXT: {
        ReadText(waveform.label.data(), UsittDal::SHORT_LABEL_LENGTH);
        static constexpr char STOP[] = "stop";
        // The length test demands the whole word, so "Stop" counts in any mix of case, but "stop
        // 2" does not. The cast to unsigned char is needed because tolower does not accept
        // negative character values.
        bool stop = std::strlen(waveform.label.data()) == sizeof STOP - 1;
        for (std::size_t i = 0; stop && i < sizeof STOP - 1; ++i)
            stop = std::tolower(static_cast<unsigned char>(waveform.label[i])) == STOP[i];
        waveform.stop = stop;
        break;
    }
    case KW_DEWFTIME:
        waveform.timeMs = ClampOrDefault(m_reader.ReadInt(), WAVEFORM_TIME_MIN, WAVEFORM_TIME_MAX, WAVEFORM_TIME_DEFAULT);
        break;
    case KW_DEWFFLAGS:
        waveform.flags[0] = m_reader.ReadInt() != 0;
        waveform.flags[1] = m_reader.ReadInt() != 0;
        break;
    case KW_DEWFTABLE:
        while (m_reader.HasToken()) {
            // Each value is limited to the range from -1 to 1. Values beyond the waveform size are
            // read but not stored, and further lines continue the table.
            const double value = std::clamp(m_reader.ReadReal(), -1.0, 1.0);
            if (waveform.values.size() < static_cast<std::size_t>(UsittDal::WAVEFORM_SIZE))
                waveform.values.push_back(value);
        }
        break;
    default:
        return false;
    }
    return true;
}

// ---- storing ----------------------------------------------------------------------

void UsittDalvenmoreImporterC::StoreCue()
{
    UsittDalCueC& cue = *m_cue;
    // The part still open has no following part keyword to close it. In a cue without parts this
    // is part 0 with the cue's own times.
    FinishPartTiming(m_part.timing);
    cue.parts.push_back(m_part);
    // A cue with numbered parts gets a part 0 with the longest times of all of them, delays
    // included. Part 1 with up 3000 after a delay of 1000 and part 2 with up 3500 give an up time
    // of 4000.
    if (cue.parts.size() > 1 || cue.parts.front().number != 0) {
        int up = 0;
        int down = 0;
        for (const UsittDalPartC& part : cue.parts) {
            up = std::max(up, part.timing.upTime + part.timing.upDelay);
            down = std::max(down, part.timing.downTime + part.timing.downDelay);
        }
        auto zero = std::find_if(cue.parts.begin(), cue.parts.end(),
                                 [](const UsittDalPartC& part) { return part.number == 0; });
        if (zero == cue.parts.end()) {
            cue.parts.emplace_back();
            // Taken anew because adding an element may move the vector and invalidate the old
            // iterator.
            zero = cue.parts.end() - 1;
        }
        zero->timing.upTime = up;
        zero->timing.downTime = down;
    }
    // Puts part 0 first, which the effect case below relies on when it takes the times from the
    // front.
    std::stable_sort(cue.parts.begin(), cue.parts.end(),
                     [](const UsittDalPartC& a, const UsittDalPartC& b) { return a.number < b.number; });
    switch (cue.kind) {
    case UsittDalCueC::KIND_LEVELS:
        cue.levels = CollectLevels();
        break;
    case UsittDalCueC::KIND_EFFECT: {
        const UsittPartTimingC& whole = cue.parts.front().timing;
        // An effect cue without a dwell is stored with a manual one; submasters pass their dwell
        // on unchanged.
        FinishEffect(cue.effect, whole.upTime, whole.downTime,
                     cue.dwell == UsittDal::DWELL_NONE ? UsittDal::DWELL_MANUAL : cue.dwell);
        break;
    }
    case UsittDalCueC::KIND_DYNAMIC:
        // The label comes from the last text line read for this cue, and is empty if there was
        // none, because StartObject cleared the buffer.
        CopyLabel(cue.dynamic.label, m_text.data());
        break;
    default: // subroutine steps are collected into the cue as read
        break;
    }
    // The move leaves m_cue empty, so storing the same state again does nothing.
    m_cues.Push(std::move(m_cue));
}

void UsittDalvenmoreImporterC::StoreSub()
{
    UsittDalSubC& sub = *m_sub;
    switch (sub.kind) {
    case UsittDalSubC::KIND_LEVELS:
    case UsittDalSubC::KIND_INHIBITIVE:
    case UsittDalSubC::KIND_SUPERMASTER:
        sub.levels = CollectLevels();
        break;
    case UsittDalSubC::KIND_EFFECT:
        // The effect takes its times from the submaster itself, as a submaster has no parts.
        FinishEffect(sub.effect, sub.timing.upTime, sub.timing.downTime, sub.dwell);
        break;
    default:
        break;
    }
    m_subs.Push(std::move(m_sub));
}

void UsittDalvenmoreImporterC::StoreObject(int state)
{
    // Finishes what can only be done once the object is complete and hands the record to its list,
    // leaving the pending pointer empty.
    switch (state) {
    case STATE_CUE:
        if (m_cue != nullptr)
            StoreCue();
        break;
    case STATE_GROUP:
        if (m_group != nullptr) {
            m_group->levels = CollectLevels();
            m_groups.Push(std::move(m_group));
        }
        break;
    case STATE_SUB:
        if (m_sub != nullptr)
            StoreSub();
        break;
    case STATE_FOCUS_POINT:
        if (m_focusPoint != nullptr) {
            m_focusPoint->levels = CollectLevels();
            const int limit = std::min(m_channelLimit, Usitt::PLAIN_CHANNEL_MAX);
            // A second form of the levels, indexed by channel, with 0 for channels that the focus
            // point does not hold. CollectLevels uses the same limit, so each collected channel
            // fits.
            m_focusPoint->channelLevels.assign(static_cast<std::size_t>(limit) + 1, 0);
            for (const UsittDalLevelC& level : m_focusPoint->levels)
                m_focusPoint->channelLevels[level.channel] = level.level;
            m_focusPoints.Push(std::move(m_focusPoint));
        }
        break;
    case STATE_PERSONALITY:
        m_personalities.Push(std::move(m_personality));
        break;
    case STATE_PATCH_RECORD:
        m_patchRecords.Push(std::move(m_patchRecord));
        break;
    case STATE_DIMMER_DATA:
        // The entries were written into the dimmer table as they were read, so there is only the
        // open number to clear.
        m_openDimmer = 0;
        break;
    case STATE_DIMMER_PROFILE:
        m_dimmerProfiles.Push(std::move(m_dimmerProfile));
        break;
    case STATE_TIME_CODE_REFERENCE:
        // Done on closing, because the rate may come after the frames in the text.
        FitFramesToRate(m_firstFrame, m_lastFrame, m_framesPerSecond);
        break;
    case STATE_TIME_CODE_EVENT:
        m_timeCodeEvents.Push(std::move(m_timeCodeEvent));
        break;
    case STATE_REAL_TIME_EVENT:
        if (m_realTimeEvent != nullptr) {
            // The key needs kind, time and days or date together, so it is computed only when all
            // lines of the event have been read.
            m_realTimeEvent->order = RealTimeOrder(*m_realTimeEvent);
            m_realTimeEvents.Push(std::move(m_realTimeEvent));
        }
        break;
    case STATE_TEMPLATE:
        m_templates.Push(std::move(m_template));
        break;
    case STATE_WAVEFORM:
        m_waveforms.Push(std::move(m_waveform));
        break;
    default:
        break;
    }
}
