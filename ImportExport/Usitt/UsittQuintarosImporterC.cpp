/*
 * Turns the keyword lines of a Quintaros show text into records that are held until the show is
 * built. An object keyword opens one record and returns a state, the secondary keywords that
 * follow fill that record through the handler for the state, and StoreObject completes it and
 * moves it into its list. The calls must come in that order, because most handlers use the open
 * record without testing it. Channel levels of cues, groups and submasters pass through one shared
 * channel table, which is cleared on opening and gathered into moves on storing. Dimmers and
 * intensity flags go straight into tables indexed by number instead.
 */
#include "ImportExport/Usitt/UsittQuintarosImporterC.h"

#include <algorithm>

#include "ImportExport/Usitt/UsittGeneratedNumbers.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"

namespace {

const UsittImporterC::DialectC QUINTAROS_DIALECT = {Usitt::MANUFACTURER_QEL, Usitt::CONSOLE_QUINTAROS,
                                                    Usitt::QUINTAROS_CHANNEL_MAX, Usitt::QUINTAROS_DIMMER_MAX,
                                                    /*followsManufacturer*/ true, "Quintaros"};

using Q = UsittQuintarosImporterC;

// Basic and secondary keywords both begin with two dollar signs, so it is the table a word stands
// in, not its spelling, that decides how it is handled.
constexpr UsittImporterC::KeywordC QUINTAROS_BASIC[] = {
    {Q::KW_SHOWNAME, "$$SHOWNAME"}, {Q::KW_SHOWCOMMENT, "$$SHOWCOMMENT"}, {Q::KW_SOFTWAREVERSION, "$$SOFTWAREVERSION"}};
constexpr UsittImporterC::KeywordC QUINTAROS_OBJECT[] = {
    {Q::KW_DECIMALCUE, "$DECIMALCUE"},   {Q::KW_MLATTRIBUTE, "$MLATTRIBUTE"}, {Q::KW_MLPERS, "$MLPERS"},
    {Q::KW_MLPATCH, "$MLPATCH"},         {Q::KW_EFFECT, "$EFFECT"},           {Q::KW_DIMMERPROFILE, "$DIMMERPROFILE"},
    {Q::KW_DIMMERDATA, "$DIMMERDATA"},   {Q::KW_CHANDATA, "$CHANDATA"},       {Q::KW_COLORSTRING, "$COLORSTRING"},
    {Q::KW_TIMECODEREF, "$TIMECODEREF"}, {Q::KW_TIMECODE, "$TIMECODE"}};
constexpr UsittImporterC::KeywordC QUINTAROS_SECONDARY[] = {
    {Q::KW_FOCUSLEVEL, "$$FOCUSLEVEL"},     {Q::KW_CUEBLOCK, "$$CUEBLOCK"},
    {Q::KW_LINKDPCUE, "$$LINKDPCUE"},       {Q::KW_LINKMACRO, "$$LINKMACRO"},
    {Q::KW_RATE, "$$RATE"},                 {Q::KW_ISPARKED, "$$ISPARKED"},
    {Q::KW_PARKFADER, "$$PARKFADER"},       {Q::KW_UPPROFILE, "$$UPPROFILE"},
    {Q::KW_DNPROFILE, "$$DNPROFILE"},       {Q::KW_LINKITERATION, "$$LINKITERATION"},
    {Q::KW_UPMANUAL, "$$UPMANUAL"},         {Q::KW_DNMANUAL, "$$DNMANUAL"},
    {Q::KW_DWELL, "$$DWELL"},               {Q::KW_BUMPTYPE, "$$BUMPTYPE"},
    {Q::KW_INHIBSUBM, "$$INHIBSUBM"},       {Q::KW_MLCATEGORY, "$$MLCATEGORY"},
    {Q::KW_MLPERSCHAN, "$$MLPERSCHAN"},     {Q::KW_PR, "$$PR"},
    {Q::KW_FIXTPATCH, "$$FIXTPATCH"},       {Q::KW_FIXTFLAGS, "$$FIXTFLAGS"},
    {Q::KW_ATTRFLAGS, "$$ATTRFLAGS"},       {Q::KW_CEPARAMS, "$$CEPARAMS"},
    {Q::KW_CESTEP, "$$CESTEP"},             {Q::KW_LOOPCOUNT, "$$LOOPCOUNT"},
    {Q::KW_PROFILETBL, "$$PROFILETBL"},     {Q::KW_PROFILE, "$$PROFILE"},
    {Q::KW_ACCESSORY, "$$ACCESSORY"},       {Q::KW_SCROLLSTR, "$$SCROLLSTR"},
    {Q::KW_STRINGFRAME, "$$STRINGFRAME"},   {Q::KW_FIRSTFRAME, "$$FIRSTFRAME"},
    {Q::KW_LASTFRAME, "$$LASTFRAME"},       {Q::KW_FRAMESPERSECOND, "$$FRAMESPERSECOND"},
    {Q::KW_TIMECODEDATA, "$$TIMECODEDATA"}, {Q::KW_CHANMOVES, "$$CHANMOVES"},
    {Q::KW_FOCUSMOVE, "$$FOCUSMOVE"},       {Q::KW_FOCUSGROUP, "$$FOCUSGROUP"},
    {Q::KW_EFFECTNAME, "$$EFFECTNAME"}};

using Usitt::ClampOrDefault;

// The first five limits are tested by HandleObjectKeyword, and a number outside them drops the
// whole object. Most of the others are given to ClampOrDefault with a fall-back, so a bad value
// costs one field and not the record.
constexpr int PERSONALITY_MAX = 100;
constexpr int PATCH_RECORD_MAX = 499;
// An accepted number is used directly as an index into m_dimmers, so this limit must stay within
// the size of that table.
constexpr int DIMMER_DATA_MAX = 8191;
constexpr int DIMMER_PROFILE_MAX = 32;
constexpr int COLOUR_STRING_MAX = 100;
constexpr int UNIVERSE_MAX = 64;
constexpr int ADDRESS_MAX = 512;
constexpr int WIDTH_MAX = 4;
constexpr int KIND_MAX = 3;
constexpr int KIND_WIDE = 2;
constexpr int STEP_MAX = 4;
constexpr int HOME_MAX = 255;
constexpr int HOME_WIDE_MAX = 65535;
constexpr int RATE_MAX = 999;
constexpr int PARK_FADER_MAX = 126;
constexpr int PROFILE_NUMBER_MAX = 32;
constexpr int LINK_MACRO_MAX = 2000;
constexpr int LINK_ITERATION_MAX = 9;
constexpr int CUE_BLOCK_MAX = 2;
constexpr int EFFECT_MAX = 999;
constexpr int STEP_TIME_MAX = 999000;
constexpr int EVENT_LIST_MAX = 999;
constexpr int MACRO_MAX = 2000;
constexpr int SUB_TARGET_MAX = 48;
constexpr int ATTRIBUTE_FLAG_SET = 1;
constexpr int ATTRIBUTE_FLAG_FULL = 255;

// Takes the size from the array itself, so the reader is told the true room for each field,
// whichever length its type has.
template <std::size_t N>
void ReadText(UsittTextReaderC& reader, std::array<char, N>& field)
{
    reader.ReadRestOfLine(field.data(), static_cast<int>(N));
}

} // namespace

// The tables are one longer than the highest number, so channels and dimmers index them directly
// and entry 0 is spare. They have the full size of the console, whatever lower limits are in
// force.
UsittQuintarosImporterC::UsittQuintarosImporterC(UsittTextReaderC& reader)
    : UsittImporterC(reader, QUINTAROS_DIALECT)
    , m_channels(static_cast<std::size_t>(Usitt::QUINTAROS_CHANNEL_MAX) + 1)
    , m_dimmers(static_cast<std::size_t>(Usitt::QUINTAROS_DIMMER_MAX) + 1)
    , m_intensityChannels(static_cast<std::size_t>(Usitt::QUINTAROS_CHANNEL_MAX) + 1, false)
{
    FillKeywords(Keywords(QUINTAROS_BASIC), Keywords(QUINTAROS_OBJECT), Keywords(QUINTAROS_SECONDARY));
    // Gives each entry its own channel number before the first object is opened.
    ResetChannels();
}

UsittQuintarosImporterC::~UsittQuintarosImporterC() = default;

// Continues from the start that StartGeneratedNumbers set, so that method has to run before the
// first number is taken.
int UsittQuintarosImporterC::NextGeneratedNumber()
{
    return Usitt::TakeGeneratedNumber(m_generatedNumber, Usitt::QEL_ROUND_NUMBER);
}

// Counts the records in the object lists. Patched dimmers, intensity channels and time-code
// settings are kept outside the lists and do not show up here.
int UsittQuintarosImporterC::GetCollectedCount() const
{
    int count = 0;
    for (const UsittObjectListC* list : ObjectLists(*this))
        count += list->GetCount();
    return count;
}

// Returns a copy. Dimmer 0 or a number past the table gives an empty record, so the caller needs
// no range test.
UsittQelDimmerC UsittQuintarosImporterC::GetDimmer(int dimmer) const
{
    if (dimmer < 1 || dimmer >= static_cast<int>(m_dimmers.size()))
        return UsittQelDimmerC();
    return m_dimmers[static_cast<std::size_t>(dimmer)];
}

// The range is tested first, so any number may be asked for; 0 and numbers past the table are no
// intensity channels.
bool UsittQuintarosImporterC::IsIntensityChannel(int channel) const
{
    return channel >= 1 && channel < static_cast<int>(m_intensityChannels.size()) &&
           m_intensityChannels[static_cast<std::size_t>(channel)];
}

// Clears what is kept in tables and not in object lists; otherwise a second run would start with
// the dimmers of the first. The channel table is left alone because each object that uses it
// clears it on opening.
void UsittQuintarosImporterC::ResetRun()
{
    UsittImporterC::ResetRun();
    std::fill(m_dimmers.begin(), m_dimmers.end(), UsittQelDimmerC());
    std::fill(m_intensityChannels.begin(), m_intensityChannels.end(), false);
    m_patchGiven = false;
}

void UsittQuintarosImporterC::ResetChannels()
{
    // The cleared set flag is what counts here: it lets CollectMoves tell a channel that was given
    // level 0 from one that was not mentioned.
    for (std::size_t c = 0; c < m_channels.size(); ++c)
        m_channels[c] = {static_cast<std::uint16_t>(c), 0, 0, false, 0};
}

// ---- basic keywords ---------------------------------------------------------------

bool UsittQuintarosImporterC::HandleOwnBasicKeyword(int id)
{
    // The software version is among the known keywords, but its text is not kept.
    if (id == KW_SHOWNAME)
        ReadText(m_reader, m_showName);
    else if (id == KW_SHOWCOMMENT)
        ReadText(m_reader, m_showComment);
    return false;
}

void UsittQuintarosImporterC::HandlePatch()
{
    // A line that gives no usable patch leaves the mark as it was.
    if (ReadPatchLine())
        m_patchGiven = true;
}

// The dimmer is not tested here, so the caller must pass a number inside the table. Label and
// profile of the entry are left as they are, since they come from separate dimmer data lines.
void UsittQuintarosImporterC::PatchDimmer(int dimmer, int channel, int proportion)
{
    UsittQelDimmerC& entry = m_dimmers[static_cast<std::size_t>(dimmer)];
    entry.channel = static_cast<std::uint16_t>(channel);
    entry.proportion = static_cast<std::uint8_t>(proportion);
}

void UsittQuintarosImporterC::DefaultPatch()
{
    // Clears whole entries, labels and profiles included, before patching one to one.
    std::fill(m_dimmers.begin(), m_dimmers.end(), UsittQelDimmerC());
    // The smaller limit ends the run: with 500 dimmers and 1000 channels, dimmers 1 to 500 feed
    // channels 1 to 500 and the channels above have none.
    const int last = std::min(m_channelLimit, m_dimmerLimit);
    for (int i = 1; i <= last; ++i)
        m_dimmers[static_cast<std::size_t>(i)].channel = static_cast<std::uint16_t>(i);
}

// ---- opening objects --------------------------------------------------------------

int UsittQuintarosImporterC::HandleObjectKeyword(int id)
{
    // The state returned here chooses the handler for the secondary lines that follow and the
    // branch in StoreObject. STATE_SKIP opens nothing, so the lines below a refused object are not
    // stored anywhere.
    switch (id) {
    case Usitt::KW_CUE:
    case KW_DECIMALCUE:
        // The previous object's levels are still in the shared table; without this they would
        // become moves of the new cue.
        ResetChannels();
        m_cue = std::make_unique<UsittQelCueC>();
        // Both cue keywords read the number alike, in hundredths: cue 12.5 is held as 1250.
        m_cue->number = m_reader.ReadHundredths();
        // Opens a part numbered 0 for the lines that come before any part keyword. A cue without
        // parts keeps it to the end.
        m_part = UsittQelPartC();
        return STATE_CUE;
    case Usitt::KW_GROUP:
        ResetChannels();
        m_group = std::make_unique<UsittQelGroupC>();
        m_group->number = m_reader.ReadInt();
        return STATE_GROUP;
    case Usitt::KW_SUB:
        ResetChannels();
        m_sub = std::make_unique<UsittQelSubC>();
        m_sub->number = m_reader.ReadInt();
        // The page is optional, and a line with the number alone means page 1.
        m_sub->page = m_reader.HasToken() ? ClampOrDefault(m_reader.ReadInt(), 1, 2, 1) : 1;
        return STATE_SUB;
    case KW_EFFECT:
        m_effect = std::make_unique<UsittQelEffectC>();
        m_effect->number = m_reader.ReadInt();
        // Drops a step left open before, so it cannot end up in this effect, and starts the step
        // numbers at 1 again.
        m_step.reset();
        m_nextStepNumber = 1;
        return STATE_EFFECT;
    case KW_MLPERS: {
        const int number = m_reader.ReadInt();
        UsittQelNameC name{};
        ReadText(m_reader, name);
        // An empty name refuses the personality just as a number out of range does.
        if (number < 1 || number > PERSONALITY_MAX || name[0] == '\0')
            return STATE_SKIP;
        m_personality = std::make_unique<UsittQelPersonalityC>();
        m_personality->number = number;
        m_personality->name = name;
        return STATE_PERSONALITY;
    }
    case KW_MLPATCH: {
        const int number = m_reader.ReadInt();
        if (number < 1 || number > PATCH_RECORD_MAX)
            return STATE_SKIP;
        m_patchRecord = std::make_unique<UsittQelPatchRecordC>();
        m_patchRecord->number = number;
        return STATE_PATCH_RECORD;
    }
    case KW_DIMMERDATA: {
        const int dimmer = m_reader.ReadInt();
        if (dimmer < 1 || dimmer > DIMMER_DATA_MAX)
            return STATE_SKIP;
        // No record is created for dimmer data. The number is remembered, and the secondary lines
        // write into that entry of the table.
        m_openDimmer = dimmer;
        return STATE_DIMMER_DATA;
    }
    case KW_DIMMERPROFILE: {
        const int number = m_reader.ReadInt();
        if (number < 1 || number > DIMMER_PROFILE_MAX)
            return STATE_SKIP;
        m_dimmerProfile = std::make_unique<UsittQelDimmerProfileC>();
        m_dimmerProfile->number = number;
        return STATE_DIMMER_PROFILE;
    }
    case KW_COLORSTRING: {
        const int number = m_reader.ReadInt();
        if (number < 1 || number > COLOUR_STRING_MAX)
            return STATE_SKIP;
        m_colourString = std::make_unique<UsittQelColourStringC>();
        m_colourString->number = number;
        return STATE_COLOUR_STRING;
    }
    case KW_CHANDATA: {
        const int channel = ClampOrDefault(m_reader.ReadInt(), 1, Usitt::QUINTAROS_CHANNEL_MAX, 0);
        if (channel == 0)
            return STATE_SKIP;
        // The flag is set at once, so it holds even when no secondary line follows and StoreObject
        // has nothing to keep.
        if (m_reader.ReadLetter() == 'I')
            m_intensityChannels[static_cast<std::size_t>(channel)] = true;
        m_openChannel = channel;
        // The record is made later, when an accessory or scroll line asks for it.
        m_channelRecord.reset();
        return STATE_CHANNEL_DATA;
    }
    case KW_TIMECODEREF:
        // Each settings block starts again from 30 frames a second and the whole day, so a value
        // it leaves out does not carry over from an earlier block.
        m_framesPerSecond = Usitt::FRAMES_PER_SECOND;
        m_firstFrame = 0;
        m_lastFrame = UsittQel::LAST_FRAME_OF_DAY;
        return STATE_TIME_CODE_SETTINGS;
    case KW_TIMECODE: {
        const int frames = m_reader.ReadTimeCode();
        // A negative result means that the time code could not be used, and an event without a
        // time is not opened.
        if (frames < 0)
            return STATE_SKIP;
        m_event = std::make_unique<UsittQelEventC>();
        m_event->timeCode = frames;
        return STATE_TIME_CODE_EVENT;
    }
    default:
        return STATE_SKIP;
    }
}

// ---- secondaries ------------------------------------------------------------------

bool UsittQuintarosImporterC::HandleSecondary(int state, int id)
{
    // Passes the keyword to the handler of the open object. False means that the keyword does not
    // belong to it, which is also the answer while an object is being skipped.
    switch (state) {
    case STATE_CUE:
        return HandleCueSecondary(id);
    case STATE_GROUP:
        return HandleGroupSecondary(id);
    case STATE_SUB:
        return HandleSubSecondary(id);
    case STATE_EFFECT:
        return HandleEffectSecondary(id);
    case STATE_PERSONALITY:
        return HandlePersonalitySecondary(id);
    case STATE_PATCH_RECORD:
        return HandlePatchRecordSecondary(id);
    case STATE_CHANNEL_DATA:
    case STATE_DIMMER_DATA:
    case STATE_DIMMER_PROFILE:
    case STATE_COLOUR_STRING:
        return HandleObjectDataSecondary(state, id);
    case STATE_TIME_CODE_SETTINGS:
    case STATE_TIME_CODE_EVENT:
        return HandleTimeCodeSecondary(state, id);
    default:
        return false;
    }
}

void UsittQuintarosImporterC::ReadLevelPairs(int currentPart, bool groupReferences)
{
    // The line is a run of pairs, a channel and its value. A bad channel or a negative value ends
    // the line, but the pairs before it have been entered.
    while (m_reader.HasToken()) {
        int channel = 0;
        if (!ReadListChannel(channel, m_channelLimit))
            return;
        const int value = groupReferences ? m_reader.ReadInt() : m_reader.ReadLevel();
        if (value < 0)
            return;
        ChannelC& entry = m_channels[static_cast<std::size_t>(channel)];
        // The highest part that names a channel keeps it, whatever order the lines come in: after
        // part 2 has set channel 5, a line of part 1 is ignored, while part 2 or 3 replaces the
        // value. The value has been read by then, so the next pair starts in the right place.
        if (entry.part > currentPart)
            continue; // a later part moved it already
        // Level and group are held side by side, and a group other than 0 decides when the moves
        // are used. The number is cut to what 16 bits can hold.
        if (groupReferences)
            entry.group = static_cast<std::uint16_t>(std::min(value, 0xFFFF));
        else
            entry.level = static_cast<std::uint8_t>(value);
        entry.part = static_cast<std::uint8_t>(currentPart);
        // Marks the channel as given even if its value is 0, so CollectMoves includes it.
        entry.set = true;
    }
}

bool UsittQuintarosImporterC::HandleCueSecondary(int id)
{
    UsittQelCueC& cue = *m_cue;
    switch (id) {
    case Usitt::KW_CHAN:
    case KW_FOCUSLEVEL:
        break; // a cue's levels are its moves
    case Usitt::KW_UP:
    case Usitt::KW_DOWN:
        // The times go to the part that is open now, not to the cue; BuildCue later takes the
        // cue's own times from its first part.
        ReadPartTiming(m_part.timing, id == Usitt::KW_UP);
        break;
    case Usitt::KW_TEXT:
        ReadText(m_reader, cue.label);
        break;
    case KW_CHANMOVES:
    case KW_FOCUSMOVE:
        ReadLevelPairs(m_part.number, id == KW_FOCUSMOVE);
        break;
    case Usitt::KW_FOLLOWON: {
        const int time = m_reader.ReadTime();
        // An unusable time leaves the cue's follow as it was.
        if (time >= 0)
            cue.followMs = time;
        break;
    }
    case Usitt::KW_LINK:
    case KW_LINKDPCUE:
        // A cue links to another cue or to a macro, not to both. Whichever line comes last clears
        // the other.
        cue.link = m_reader.ReadHundredths();
        cue.linkMacro = 0;
        break;
    case Usitt::KW_PART: {
        const int number = ClampOrDefault(m_reader.ReadInt(), 1, UsittQel::PART_LAST, 1);
        // The first part keyword gives a number to the part already open instead of starting
        // another. Times read above it thus belong to that part, and the cue gets no empty part 0
        // beside it.
        if (m_part.number == 0) {
            m_part.number = number;
            break;
        }
        // A further part keyword closes the part before it. Its missing up or down times are
        // filled in now, as nothing more will be read for it.
        FinishPartTiming(m_part.timing);
        cue.parts.push_back(m_part);
        m_part = UsittQelPartC();
        m_part.number = number;
        break;
    }
    case KW_CUEBLOCK:
        cue.cueBlock = ClampOrDefault(m_reader.ReadInt(), 0, CUE_BLOCK_MAX, 0);
        break;
    case KW_LINKMACRO:
        cue.linkMacro = ClampOrDefault(m_reader.ReadInt(), 1, LINK_MACRO_MAX, 0);
        // The counterpart of the cue link above: naming a macro removes the linked cue.
        cue.link = 0;
        break;
    case KW_RATE:
        m_part.rate = ClampOrDefault(m_reader.ReadInt(), 0, RATE_MAX, UsittQel::DEFAULT_RATE);
        break;
    case KW_ISPARKED:
        m_part.parked = true;
        break;
    case KW_PARKFADER:
        m_part.parkFader = ClampOrDefault(m_reader.ReadInt(), 1, PARK_FADER_MAX, 1);
        break;
    case KW_UPPROFILE:
    case KW_DNPROFILE:
        (id == KW_UPPROFILE ? m_part.upProfile : m_part.downProfile) =
            ClampOrDefault(m_reader.ReadInt(), 1, PROFILE_NUMBER_MAX, 0);
        break;
    case KW_LINKITERATION:
        cue.linkIteration = ClampOrDefault(m_reader.ReadInt(), 1, LINK_ITERATION_MAX, 0);
        break;
    case KW_UPMANUAL:
        // In a cue the keyword alone is enough and no value is read.
        m_part.upManual = true;
        break;
    case KW_DNMANUAL:
        m_part.downManual = true;
        break;
    case KW_EFFECTNAME:
        m_part.effect = ClampOrDefault(m_reader.ReadInt(), 1, EFFECT_MAX, 0);
        break;
    default:
        return false;
    }
    return true;
}

bool UsittQuintarosImporterC::HandleGroupSecondary(int id)
{
    switch (id) {
    case Usitt::KW_CHAN:
    case KW_FOCUSLEVEL:
        // Groups have no parts, so part 0 is used throughout and a later line for the same channel
        // replaces the earlier one.
        ReadLevelPairs(0, id == KW_FOCUSLEVEL);
        return true;
    case Usitt::KW_TEXT:
        ReadText(m_reader, m_group->label);
        return true;
    case Usitt::KW_PART:
        // Accepted so that it counts as known, but its number has no effect on a group.
        return true;
    default:
        return false;
    }
}

bool UsittQuintarosImporterC::HandleSubSecondary(int id)
{
    UsittQelSubC& sub = *m_sub;
    switch (id) {
    case Usitt::KW_CHAN:
    case KW_FOCUSLEVEL:
        ReadLevelPairs(0, id == KW_FOCUSLEVEL);
        break;
    case Usitt::KW_UP:
    case Usitt::KW_DOWN:
        ReadPartTiming(sub.timing, id == Usitt::KW_UP);
        break;
    case Usitt::KW_TEXT:
        ReadText(m_reader, sub.label);
        break;
    case KW_RATE:
        sub.rate = ClampOrDefault(m_reader.ReadInt(), 0, RATE_MAX, UsittQel::DEFAULT_RATE);
        break;
    case KW_DWELL: {
        // The time comes first and the mode second. Mode 1 replaces the time with the hold value
        // and mode 2 with the manual one; any other mode keeps the time.
        sub.dwell = m_reader.ReadTime();
        const int mode = m_reader.ReadInt();
        if (mode == 1)
            sub.dwell = UsittQel::DWELL_HOLD;
        else if (mode == 2)
            sub.dwell = UsittQel::DWELL_MANUAL;
        break;
    }
    case KW_BUMPTYPE: {
        const int type = m_reader.ReadInt();
        // Types other than 1 and 2 become 0.
        sub.bumpType = (type == 1 || type == 2) ? type : 0;
        break;
    }
    case KW_INHIBSUBM:
        sub.type = UsittQelSubC::TYPE_INHIBITIVE;
        break;
    case KW_EFFECTNAME:
        sub.effect = ClampOrDefault(m_reader.ReadInt(), 1, EFFECT_MAX, 0);
        break;
    default:
        return false;
    }
    return true;
}

// Adds to what is there, so a channel list may be spread over several lines of the same step.
void UsittQuintarosImporterC::ReadIntList(std::vector<int>& values)
{
    while (m_reader.HasToken())
        values.push_back(m_reader.ReadInt());
}

// Moves the open step into the effect. It runs when the next step begins and once more on storing,
// and does nothing when no step is open, so an effect without steps causes no trouble.
void UsittQuintarosImporterC::FinishStep()
{
    if (m_step == nullptr)
        return;
    m_effect->steps.push_back(std::move(*m_step));
    m_step.reset();
}

bool UsittQuintarosImporterC::HandleEffectSecondary(int id)
{
    UsittQelEffectC& effect = *m_effect;
    switch (id) {
    case Usitt::KW_CHAN:
    case KW_FOCUSGROUP:
        if (m_step != nullptr)
            ReadIntList(id == Usitt::KW_CHAN ? m_step->channels : m_step->focusGroups);
        break; // without a step the line is dropped
    case Usitt::KW_UP:
        effect.upTime = m_reader.ReadTime();
        break;
    case Usitt::KW_DOWN:
        effect.downTime = m_reader.ReadTime();
        break;
    case Usitt::KW_TEXT:
        ReadText(m_reader, effect.label);
        break;
    case KW_UPMANUAL:
        // Unlike in a cue, the keyword carries a value here, and 0 turns the manual setting off.
        effect.upManual = m_reader.ReadInt() != 0;
        break;
    case KW_DNMANUAL:
        effect.downManual = m_reader.ReadInt() != 0;
        break;
    case KW_DWELL:
        effect.dwell = m_reader.ReadTime();
        // Just mode 2 has a meaning for effects; with other modes the time that was read stays.
        if (m_reader.ReadInt() == 2)
            effect.dwell = UsittQel::DWELL_MANUAL;
        break;
    case KW_CEPARAMS: {
        effect.parameter1 = ClampOrDefault(m_reader.ReadInt(), 0, EFFECT_MAX, UsittQel::DEFAULT_RATE);
        effect.parameter2 = ClampOrDefault(m_reader.ReadInt(), 0, EFFECT_MAX, UsittQel::DEFAULT_RATE);
        // Cleared first, so the letters of this line replace those of an earlier one.
        effect.flags = 0;
        // The place of a letter in this string is its bit: A is bit 1 and B is bit 3, so the two
        // together give 2 + 8 = 10. A letter not listed sets nothing. The order is relied on when
        // the flags are passed to the built effect.
        static constexpr char LETTERS[] = "NAVBLORH";
        while (m_reader.HasToken()) {
            const int letter = m_reader.ReadLetter();
            for (unsigned bit = 0; LETTERS[bit] != '\0'; ++bit)
                if (letter == LETTERS[bit])
                    effect.flags |= 1u << bit;
        }
        break;
    }
    case KW_CESTEP: {
        // A new step closes the one before it, so the lines that follow go to the new step.
        FinishStep();
        m_step = std::make_unique<UsittQelStepC>();
        UsittQelStepC& step = *m_step;
        step.number = m_nextStepNumber++;
        // The order here is the order on the line: step time, in time, dwell, out time.
        int* const times[] = {&step.stepTime, &step.inTime, &step.dwell, &step.outTime};
        for (int* time : times)
            *time = ClampOrDefault(m_reader.ReadInt(), 0, STEP_TIME_MAX, 0);
        // Low stands before high on the line. Low falls back to 0 and high to full.
        step.low = ClampOrDefault(m_reader.ReadInt(), 0, Usitt::LEVEL_FULL, 0);
        step.high = ClampOrDefault(m_reader.ReadInt(), 0, Usitt::LEVEL_FULL, Usitt::LEVEL_FULL);
        // A step that gives its step time and nothing else holds for that whole time: 500, 0, 0, 0
        // ends with a dwell of 500.
        if (step.inTime == 0 && step.dwell == 0 && step.outTime == 0)
            step.dwell = step.stepTime;
        break;
    }
    case KW_LOOPCOUNT:
        effect.loopCount = ClampOrDefault(m_reader.ReadInt(), 1, EFFECT_MAX, 0);
        break;
    default:
        return false;
    }
    return true;
}

bool UsittQuintarosImporterC::HandlePersonalitySecondary(int id)
{
    if (id != KW_MLPERSCHAN)
        return false;
    UsittQelPersChannelC channel;
    // Taken as read and tested further down, after the rest of the line has been used up.
    channel.slot = m_reader.ReadInt();
    channel.parameterCode = ClampOrDefault(m_reader.ReadInt(), 0, UsittQel::PERSONALITY_SLOTS, 0);
    channel.kind = ClampOrDefault(m_reader.ReadInt(), 1, KIND_MAX, 1);
    channel.coarseOffset = ClampOrDefault(m_reader.ReadInt(), 0, UsittQel::PERSONALITY_SLOTS, 0);
    channel.fineOffset = ClampOrDefault(m_reader.ReadInt(), 0, UsittQel::PERSONALITY_SLOTS, 0);
    channel.step = ClampOrDefault(m_reader.ReadInt(), 1, STEP_MAX, 1);
    const int home = m_reader.ReadInt();
    // The range depends on the kind, which is why the kind has to be read before this: the wide
    // kind goes up to 65535, the others up to 255.
    channel.home = ClampOrDefault(home, 0, channel.kind == KIND_WIDE ? HOME_WIDE_MAX : HOME_MAX, 0);
    // The flag letters may come in any order and number, and unknown ones are passed over.
    while (m_reader.HasToken()) {
        switch (m_reader.ReadLetter()) {
        case 'F':
            channel.flags |= UsittQelPersChannelC::FLAG_F;
            break;
        case 'I':
            channel.flags |= UsittQelPersChannelC::FLAG_I;
            break;
        case 'L':
            channel.flags |= UsittQelPersChannelC::FLAG_L;
            break;
        case 'R':
            channel.flags |= UsittQelPersChannelC::FLAG_R;
            break;
        default:
            break;
        }
    }
    UsittQelPersonalityC& personality = *m_personality;
    // A slot out of range or a personality that is already full drops the channel. The result is
    // still true, because the keyword itself was recognised.
    if (channel.slot < 0 || channel.slot >= UsittQel::PERSONALITY_SLOTS ||
        personality.channels.size() >= static_cast<std::size_t>(UsittQel::PERSONALITY_SLOTS))
        return true;
    personality.channels.push_back(channel);
    // Maps an offset to the slot it belongs to. Slot 4 with coarse 2 and fine 3 sets entry 2 to 4
    // and entry 3 to 5; a fine offset of 0 means that there is none.
    personality.offsetMap[static_cast<std::size_t>(channel.coarseOffset)] = channel.slot;
    if (channel.fineOffset > 0)
        personality.offsetMap[static_cast<std::size_t>(channel.fineOffset)] = channel.slot + 1;
    // Noted a second time in an entry of its own, so BuildPatch finds the R slot without searching
    // the channels. If several carry the flag, the last one stays.
    if ((channel.flags & UsittQelPersChannelC::FLAG_R) != 0)
        personality.offsetMap[UsittQel::R_SLOT_ENTRY] = channel.slot;
    return true;
}

bool UsittQuintarosImporterC::HandlePatchRecordSecondary(int id)
{
    UsittQelPatchRecordC& record = *m_patchRecord;
    switch (id) {
    case Usitt::KW_TEXT:
        ReadText(m_reader, record.label);
        break;
    case KW_PR:
        // The number is what BuildPatch uses to find the personality; the name is kept beside it
        // but not looked up there.
        record.personality = m_reader.ReadInt();
        ReadText(m_reader, record.personalityName);
        break;
    case KW_FIXTPATCH:
        // Channel and dimmer are kept as read. BuildPatch drops a record whose channel is out of
        // range and takes a dimmer of 0 or less to mean that there is no separate intensity.
        record.channel = m_reader.ReadInt();
        record.universe = ClampOrDefault(m_reader.ReadInt(), 1, UNIVERSE_MAX, 1);
        record.address = ClampOrDefault(m_reader.ReadInt(), 1, ADDRESS_MAX, 1);
        record.intensityDimmer = m_reader.ReadInt();
        record.width = ClampOrDefault(m_reader.ReadInt(), 1, WIDTH_MAX, 1);
        break;
    case KW_FIXTFLAGS:
        while (m_reader.HasToken())
            if (m_reader.ReadLetter() == 'S')
                record.swap = true;
        break;
    case KW_ATTRFLAGS: {
        const int attribute = m_reader.ReadInt();
        const int code = m_reader.ReadInt();
        if (attribute < 1 || attribute > UsittQel::PERSONALITY_SLOTS)
            break;
        const auto index = static_cast<std::size_t>(attribute - 1);
        // Codes 1 and 2 go to the first table, 3 and 4 to the second, and within each pair the
        // first means 1 and the second 255. Attribute 5 with code 4 therefore sets entry 4 of the
        // second table to 255.
        if (code == 1 || code == 2)
            record.attributeFlags1[index] = code == 1 ? ATTRIBUTE_FLAG_SET : ATTRIBUTE_FLAG_FULL;
        else if (code == 3 || code == 4)
            record.attributeFlags2[index] = code == 3 ? ATTRIBUTE_FLAG_SET : ATTRIBUTE_FLAG_FULL;
        break;
    }
    default:
        return false;
    }
    return true;
}

bool UsittQuintarosImporterC::HandleObjectDataSecondary(int state, int id)
{
    switch (state) {
    case STATE_CHANNEL_DATA:
        if (id != KW_ACCESSORY && id != KW_SCROLLSTR)
            return false;
        // Made on the first of the two keywords and shared by the second, so accessory and scroll
        // string end in one record whatever their order.
        if (m_channelRecord == nullptr) {
            m_channelRecord = std::make_unique<UsittQelChannelRecordC>();
            m_channelRecord->channel = m_openChannel;
        }
        (id == KW_ACCESSORY ? m_channelRecord->accessory : m_channelRecord->scrollString) = m_reader.ReadInt();
        return true;
    case STATE_DIMMER_DATA: {
        // Writes into the table entry of the dimmer itself, so nothing is left to do when the
        // object is stored.
        UsittQelDimmerC& dimmer = m_dimmers[static_cast<std::size_t>(m_openDimmer)];
        if (id == Usitt::KW_TEXT)
            ReadText(m_reader, dimmer.label);
        else if (id == KW_PROFILE)
            dimmer.profile = static_cast<std::uint8_t>(ClampOrDefault(m_reader.ReadInt(), 1, PROFILE_NUMBER_MAX, 0));
        else
            return false;
        return true;
    }
    case STATE_DIMMER_PROFILE:
        if (id == Usitt::KW_TEXT) {
            ReadText(m_reader, m_dimmerProfile->name);
        } else if (id == KW_PROFILETBL) {
            UsittQelDimmerProfileC& profile = *m_dimmerProfile;
            while (m_reader.HasToken()) {
                const int value = m_reader.ReadInt();
                // The count lives in the profile, so the table may run over several lines. Values
                // past its end are read and dropped, and each value is cut to 8 bits.
                if (profile.written < UsittQel::PROFILE_SIZE)
                    profile.table[static_cast<std::size_t>(profile.written++)] = static_cast<std::uint8_t>(value);
            }
        } else {
            return false;
        }
        return true;
    case STATE_COLOUR_STRING:
        if (id == Usitt::KW_TEXT) {
            ReadText(m_reader, m_colourString->name);
        } else if (id == KW_STRINGFRAME) {
            UsittQelFrameC frame;
            frame.frame = m_reader.ReadInt();
            frame.value = m_reader.ReadInt();
            ReadText(m_reader, frame.label);
            // Frames are kept in the order of their lines, and a number that comes twice gives two
            // entries.
            m_colourString->frames.push_back(frame);
        } else {
            return false;
        }
        return true;
    default:
        return false;
    }
}

bool UsittQuintarosImporterC::HandleTimeCodeSecondary(int state, int id)
{
    if (state == STATE_TIME_CODE_SETTINGS) {
        if (id == KW_FIRSTFRAME || id == KW_LASTFRAME) {
            const int frames = m_reader.ReadTimeCode();
            // A time code that could not be read leaves the bound as it was.
            if (frames >= 0)
                (id == KW_FIRSTFRAME ? m_firstFrame : m_lastFrame) = frames;
        } else if (id == KW_FRAMESPERSECOND) {
            const int rate = m_reader.ReadInt();
            // Three rates are accepted, and any other leaves the one already set. Bounds are not
            // adjusted here, since they may still follow; StoreObject does that.
            if (rate == UsittQel::FPS_FILM || rate == UsittQel::FPS_PAL || rate == Usitt::FRAMES_PER_SECOND)
                m_framesPerSecond = rate;
        } else {
            return false;
        }
        return true;
    }
    UsittQelEventC& event = *m_event;
    if (id == Usitt::KW_TEXT) {
        ReadText(m_reader, event.label);
        return true;
    }
    if (id != KW_TIMECODEDATA)
        return false;
    // The type has to be read first, because it decides what the rest of the line means.
    event.type = ClampOrDefault(m_reader.ReadInt(), UsittQelEventC::TYPE_CUE, UsittQelEventC::TYPE_NEXT_CUE,
                                UsittQelEventC::TYPE_CUE);
    switch (event.type) {
    case UsittQelEventC::TYPE_CUE:
        event.value = m_reader.ReadHundredths();
        event.list = ClampOrDefault(m_reader.ReadInt(), 0, EVENT_LIST_MAX, UsittQel::EVENT_LIST_DEFAULT);
        break;
    case UsittQelEventC::TYPE_MACRO:
        event.value = ClampOrDefault(m_reader.ReadInt(), 1, MACRO_MAX, 1);
        break;
    case UsittQelEventC::TYPE_NEXT_CUE:
        // The next cue depends on where the show stands, so no number is read for it.
        event.value = 0;
        break;
    default:
        // The types left over act on submasters, whose number runs from 1 to 48.
        event.value = ClampOrDefault(m_reader.ReadInt(), 1, SUB_TARGET_MAX, 1);
        break;
    }
    return true;
}

// ---- storing ----------------------------------------------------------------------

std::vector<UsittQelMoveC> UsittQuintarosImporterC::CollectMoves()
{
    std::vector<UsittQelMoveC> moves;
    // Channels above the current limit are left out, and the second bound keeps the loop inside
    // the table.
    const int limit = std::min(m_channelLimit, Usitt::QUINTAROS_CHANNEL_MAX);
    for (int c = 1; c <= limit; ++c) {
        const ChannelC& entry = m_channels[static_cast<std::size_t>(c)];
        if (!entry.set)
            continue;
        // Goes through the table by number, so the moves come out in channel order and with one
        // move for each channel, however the lines were ordered.
        moves.push_back({static_cast<std::uint16_t>(c), entry.level, entry.part, entry.group});
        // Lets BuildPatch find the channels that are used but fed by nothing.
        MarkChannelUsed(c);
    }
    return moves;
}

void UsittQuintarosImporterC::StoreObject(int state)
{
    switch (state) {
    case STATE_CUE:
        // Storing moves the record away and leaves the pointer empty, so a second call for the
        // same object does nothing.
        if (m_cue == nullptr)
            break;
        // The last part has no further part keyword to close it, so that is done here. It also
        // means that a stored cue has at least one part.
        FinishPartTiming(m_part.timing);
        m_cue->parts.push_back(m_part);
        // BuildCue relies on the lowest part being first. The stable sort keeps parts with the
        // same number in the order in which they were read.
        std::stable_sort(m_cue->parts.begin(), m_cue->parts.end(),
                         [](const UsittQelPartC& a, const UsittQelPartC& b) { return a.number < b.number; });
        // Must come before the push, which gives the cue away, and before another object clears
        // the channel table.
        m_cue->moves = CollectMoves();
        m_cues.Push(std::move(m_cue));
        break;
    case STATE_GROUP:
        if (m_group == nullptr)
            break;
        m_group->moves = CollectMoves();
        m_groups.Push(std::move(m_group));
        break;
    case STATE_SUB:
        if (m_sub == nullptr)
            break;
        // A submaster has a single set of times, and it is completed like that of a cue's part.
        FinishPartTiming(m_sub->timing);
        m_sub->moves = CollectMoves();
        (m_sub->page == 2 ? m_subsPage2 : m_subsPage1).Push(std::move(m_sub));
        break;
    case STATE_EFFECT:
        if (m_effect == nullptr)
            break;
        // The last step is still open, as no further step keyword came to close it; without this
        // call it would be lost.
        FinishStep();
        std::stable_sort(m_effect->steps.begin(), m_effect->steps.end(),
                         [](const UsittQelStepC& a, const UsittQelStepC& b) { return a.number < b.number; });
        m_effects.Push(std::move(m_effect));
        break;
    case STATE_PERSONALITY:
        m_personalities.Push(std::move(m_personality));
        break;
    case STATE_PATCH_RECORD:
        m_patchRecords.Push(std::move(m_patchRecord));
        break;
    case STATE_CHANNEL_DATA:
        // Kept if it names an accessory and is the first for its channel. A record with a scroll
        // string alone, or a second one for the channel, is dropped by the reset below.
        if (m_channelRecord != nullptr && m_channelRecord->accessory != 0 &&
            m_channelRecords.FindByNumber(m_channelRecord->channel) == nullptr)
            m_channelRecords.Push(std::move(m_channelRecord));
        m_channelRecord.reset();
        m_openChannel = 0;
        break;
    case STATE_DIMMER_DATA:
        m_openDimmer = 0;
        break;
    case STATE_DIMMER_PROFILE:
        m_dimmerProfiles.Push(std::move(m_dimmerProfile));
        break;
    case STATE_COLOUR_STRING:
        m_colourStrings.Push(std::move(m_colourString));
        break;
    case STATE_TIME_CODE_SETTINGS:
        // Done at the end because bounds and rate may come in any order. At 25 frames a second, a
        // bound with frame part 28 becomes 24, the last frame that exists at that rate.
        FitFramesToRate(m_firstFrame, m_lastFrame, m_framesPerSecond);
        break;
    case STATE_TIME_CODE_EVENT:
        m_events.Push(std::move(m_event));
        break;
    default:
        break;
    }
}
