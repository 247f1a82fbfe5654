/*
 * Drives the reading of one console dialect as a state machine over keywords. Run repeats RunState
 * until the data ends or the reader's console or manufacturer code no longer fits the dialect,
 * then returns the code that tells the caller how to go on. Basic keywords are handled in any
 * state, an object keyword opens an object, and secondary keywords go to the open object through
 * HandleSecondary. StoreObject closes an object when the next one begins, the data ends or the
 * dialect changes. FillKeywords has to load the keyword table before Run.
 */
#include "ImportExport/Usitt/UsittImporterC.h"

#include "ImportExport/Usitt/UsittCueBuilding.h"

#include <algorithm>
#include <cstring>

#include "ImportExport/Usitt/UsittPlainObjects.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"

namespace {

constexpr UsittImporterC::KeywordC COMMON_BASIC[] = {
    {Usitt::KW_CLEAR, "CLEAR"},           {Usitt::KW_CONSOLE, "CONSOLE"}, {Usitt::KW_ENDDATA, "ENDDATA"},
    {Usitt::KW_IDENT, "IDENT"},           {Usitt::KW_MANUFACTUR, "MANUFACTUR"}, {Usitt::KW_PATCH, "PATCH"},
    {Usitt::KW_SET, "SET"},
};
constexpr UsittImporterC::KeywordC COMMON_OBJECT[] = {
    {Usitt::KW_CUE, "CUE"},
    {Usitt::KW_GROUP, "GROUP"},
    {Usitt::KW_SUB, "SUB"},
};
constexpr UsittImporterC::KeywordC COMMON_SECONDARY[] = {
    {Usitt::KW_CHAN, "CHAN"}, {Usitt::KW_DOWN, "DOWN"}, {Usitt::KW_FOLLOWON, "FOLLOWON"}, {Usitt::KW_LINK, "LINK"},
    {Usitt::KW_PART, "PART"}, {Usitt::KW_TEXT, "TEXT"}, {Usitt::KW_UP, "UP"},
};

} // namespace

UsittImporterC::UsittImporterC(UsittTextReaderC& reader, const DialectC& dialect)
    : m_reader(reader)
    , m_keywords(Usitt::KEYWORD_LENGTH)
    , m_channelLimit(dialect.channelMax)
    , m_dimmerLimit(dialect.dimmerMax)
    , m_dialect(dialect)
    , m_channelUse(static_cast<std::size_t>(Usitt::PLAIN_CHANNEL_MAX), false)
{
}

UsittImporterC::~UsittImporterC() = default;

// Adds the shared words of each class before the dialect's own, and keeps the classes in the order
// basic, object, secondary.
void UsittImporterC::FillKeywords(KeywordSetC ownBasic, KeywordSetC ownObject, KeywordSetC ownSecondary)
{
    const KeywordSetC sets[] = {Keywords(COMMON_BASIC),     ownBasic, Keywords(COMMON_OBJECT), ownObject,
                                Keywords(COMMON_SECONDARY), ownSecondary};
    for (const KeywordSetC& set : sets)
        for (int i = 0; i < set.count; ++i)
            m_keywords.Add(set.keywords[i].id, set.keywords[i].text);
}

// Channels outside the table are ignored. Its size comes from PLAIN_CHANNEL_MAX and not from the
// dialect's own limit.
void UsittImporterC::MarkChannelUsed(int channel)
{
    if (channel >= 1 && channel <= static_cast<int>(m_channelUse.size()))
        m_channelUse[static_cast<std::size_t>(channel - 1)] = true;
}

void UsittImporterC::ResetRun()
{
    // SET lines lower these limits while reading, so each run starts again from the dialect's
    // maximum.
    m_channelLimit = m_dialect.channelMax;
    m_dimmerLimit = m_dialect.dimmerMax;
    m_channelsSet = false;
}

bool UsittImporterC::HandleSecondary(int, int) { return false; }

void UsittImporterC::StoreObject(int) {}

// The manufacturer matters only to dialects that follow it; for the others a change of
// manufacturer does not end the run.
bool UsittImporterC::StillReading() const
{
    if (m_reader.GetConsoleCode() != m_dialect.consoleCode)
        return false;
    return !m_dialect.followsManufacturer || m_reader.GetManufacturerCode() == m_dialect.manufacturerCode;
}

int UsittImporterC::Run()
{
    ResetRun();
    // The reader's codes must match the dialect before the loop, since StillReading compares them
    // after each keyword and would otherwise stop after the first.
    m_reader.SetConsoleCode(m_dialect.consoleCode);
    if (m_dialect.followsManufacturer)
        m_reader.SetManufacturerCode(m_dialect.manufacturerCode);

    int state = STATE_BETWEEN;
    // CONSOLE and MANUFACTUR keywords change the reader's codes without changing the state, which
    // is why the codes are tested besides STATE_DONE.
    do {
        state = RunState(state);
    } while (state != STATE_DONE && StillReading());

    if (state == STATE_DONE) {
        m_reader.SetConsoleCode(Usitt::CONSOLE_DONE);
        return Usitt::CONSOLE_DONE;
    }
    // Handed over in the middle of an object: the object ends here.
    if (state >= STATE_FIRST_OBJECT)
        StoreObject(state);
    // A changed console code names the dialect to go on with. If only the manufacturer changed,
    // the console code still matches and the plain console takes over.
    if (m_reader.GetConsoleCode() != m_dialect.consoleCode)
        return m_reader.GetConsoleCode();
    return Usitt::CONSOLE_PLAIN;
}

int UsittImporterC::RunState(int state)
{
    if (state >= STATE_FIRST_OBJECT)
        return RunObjectState(state);
    const int id = m_reader.NextKeyword(m_keywords);
    if (Usitt::IsBasicKeyword(id)) {
        const bool stop = HandleBasicKeyword(id);
        if (stop)
            return STATE_DONE;
        return state;
    }
    if (Usitt::IsObjectKeyword(id))
        return HandleObjectKeyword(id);
    // Between objects a stray secondary keyword is an error. In the other states below
    // STATE_FIRST_OBJECT it is passed over silently.
    if (state == STATE_BETWEEN)
        m_reader.ReportError(Usitt::ERROR_SECONDARY);
    return state;
}

int UsittImporterC::RunObjectState(int state)
{
    const int id = m_reader.NextKeyword(m_keywords);
    if (Usitt::IsBasicKeyword(id)) {
        // A basic keyword does not close the object: after a SET line, say, secondary keywords
        // still belong to it. Only one that stops the run stores the object here.
        if (HandleBasicKeyword(id)) {
            StoreObject(state);
            return STATE_DONE;
        }
        return state;
    }
    if (Usitt::IsObjectKeyword(id)) {
        // The open object has to be stored before HandleObjectKeyword starts the next one.
        StoreObject(state);
        return HandleObjectKeyword(id);
    }
    if (!HandleSecondary(state, id))
        m_reader.ReportError(Usitt::ERROR_SECONDARY);
    return state;
}

void UsittImporterC::ReadPartTiming(UsittPartTimingC& timing, bool up)
{
    // Time comes before delay in the text, so the reads must keep this order. Negative results are
    // stored as 0, and the set flag goes up either way, which keeps an explicit 0 apart from no
    // timing.
    const int time = m_reader.ReadTime();
    const int delay = m_reader.ReadTime();
    (up ? timing.upTime : timing.downTime) = std::max(time, 0);
    (up ? timing.upDelay : timing.downDelay) = std::max(delay, 0);
    (up ? timing.upSet : timing.downSet) = true;
}

bool UsittImporterC::ReadListChannel(int& channel, int limit)
{
    channel = m_reader.ReadInt();
    // A negative number ends the list quietly, while 0 or a number above the limit is reported
    // first. Both return false, so a caller's loop stops at a bad channel.
    if (channel < 0)
        return false;
    if (channel < 1 || channel > limit) {
        m_reader.ReportError(Usitt::ERROR_CHANNEL);
        return false;
    }
    return true;
}

bool UsittImporterC::ReadChannelLevel(int& channel, int& level)
{
    // The level is read only after a valid channel. On false, channel may already have been
    // overwritten.
    if (!ReadListChannel(channel, m_channelLimit))
        return false;
    level = m_reader.ReadLevel();
    return level >= 0;
}

bool UsittImporterC::ReadPatchLine()
{
    // Only rack 1 is accepted; any other number is reported and the entries on the line are left
    // unread.
    if (m_reader.ReadInt() != 1) {
        m_reader.ReportError(Usitt::ERROR_RACK);
        return false;
    }
    Usitt::PatchEntryC entry;
    while (m_reader.HasToken() && Usitt::ReadPatchEntry(m_reader, m_channelLimit, m_dimmerLimit, entry))
        PatchDimmer(entry.dimmer, entry.channel, entry.proportion);
    return true;
}

// Returns true when reading must stop: at ENDDATA, at the end of the input, or when CheckIdent or
// the dialect's own handler says so.
bool UsittImporterC::HandleBasicKeyword(int id)
{
    switch (id) {
    case Usitt::KW_CONSOLE:
        m_reader.ReadConsole();
        return false;
    case Usitt::KW_ENDDATA:
        m_reader.ReportError(Usitt::ERROR_END_OF_DATA);
        return true;
    case Usitt::CODE_END_OF_INPUT:
        return true;
    case Usitt::KW_IDENT:
        return m_reader.CheckIdent();
    case Usitt::KW_MANUFACTUR:
        m_reader.ReadManufacturer();
        return false;
    case Usitt::KW_PATCH:
        HandlePatch();
        return false;
    case Usitt::KW_SET:
        HandleSet();
        return false;
    default:
        return HandleOwnBasicKeyword(id);
    }
}

void UsittImporterC::HandleSet()
{
    m_reader.NextToken();
    char word[Usitt::KEYWORD_LENGTH + 1];
    m_reader.UpperToken(word, sizeof word);
    if (std::strcmp(word, "CHANNELS") == 0 || std::strcmp(word, "DIMMERS") == 0) {
        const bool channels = word[0] == 'C';
        const int value = m_reader.ReadInt();
        // Checked against the dialect's maximum and not the current limit, so a later SET may
        // raise a limit that an earlier one lowered.
        const int maximum = channels ? m_dialect.channelMax : m_dialect.dimmerMax;
        if (value < 1 || value > maximum)
            m_reader.ReportError(Usitt::ERROR_SET_VALUE);
        else
            (channels ? m_channelLimit : m_dimmerLimit) = value;
        // An accepted value has just become the limit, so the comparison tells it from a rejected
        // one and m_channelsSet records only a limit that took effect.
        if (channels && value == m_channelLimit)
            m_channelsSet = true;
    } else if (std::strcmp(word, "PATCH") == 0) {
        m_reader.NextToken();
        m_reader.UpperToken(word, sizeof word);
        if (std::strcmp(word, "DEFAULT") == 0)
            DefaultPatch();
        else
            m_reader.ReportError(Usitt::ERROR_SET_WORD);
    } else if (word[0] == '$') {
        HandleSetDollarWord(word);
    } else {
        m_reader.ReportError(Usitt::ERROR_SET_WORD);
    }
}
