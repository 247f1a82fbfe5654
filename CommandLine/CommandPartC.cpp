/*
 * Clears, copies and fills the record in which a command is collected. The default constructor
 * runs Reset, so a new record and a reset one are alike. Copying goes field by field, so a field
 * added to the class has to be added to both Reset and operator=, or it keeps its old value there.
 * Label text enters through helpers that are given the size of the buffer.
 */
#include "CommandLine/CommandPartC.h"

#include <cstring>

#include "CommandLine/CommandText.h"

void CommandTargetPartC::Reset()
{
    identity.Clear();
    numbers.Clear();
    type = 0;
    spare = 0;
}

namespace {

void CopyTargetPart(CommandTargetPartC& to, const CommandTargetPartC& from)
{
    to.identity = from.identity;
    to.numbers.Assign(&from.numbers);
    to.type = from.type;
    to.spare = from.spare;
}

} // namespace

CommandPartC::CommandPartC()
{
    Reset();
}

CommandPartC::CommandPartC(const CommandPartC& other)
{
    *this = other;
}

CommandPartC& CommandPartC::operator=(const CommandPartC& other)
{
    // Leaving early keeps a list from being assigned to itself.
    if (&other == this)
        return *this;
    operation = other.operation;
    CopyTargetPart(first, other.first);
    CopyTargetPart(second, other.second);
    timing.CopyFrom(other.timing);
    loopCount = other.loopCount;
    rate = other.rate;
    CopyTargetPart(link, other.link);
    CopyTargetPart(effect, other.effect);
    trackMode = other.trackMode;
    blockMode = other.blockMode;
    trace = other.trace;
    markMode = other.markMode;
    allfade = other.allfade;
    htp = other.htp;
    hold = other.hold;
    std::memcpy(m_label, other.m_label, sizeof m_label);
    labelMode = other.labelMode;
    time1 = other.time1;
    time2 = other.time2;
    time3 = other.time3;
    independent = other.independent;
    additiveMode = other.additiveMode;
    return *this;
}

void CommandPartC::Reset()
{
    operation = 0;
    first.Reset();
    second.Reset();
    timing.ResetAll();
    loopCount = -1;
    rate = -1;
    link.Reset();
    effect.Reset();
    trackMode = 0;
    blockMode = 0;
    trace = false;
    markMode = 0;
    allfade = false;
    htp = false;
    hold = false;
    m_label[0] = '\0';
    labelMode = LABEL_UNTOUCHED;
    time1 = -1;
    time2 = -1;
    time3 = -1;
    independent = -1;
    additiveMode = -1;
}

void CommandPartC::SetLabel(const char* text)
{
    CopyCommandText(m_label, LABEL_SIZE, text == nullptr ? "" : text);
}


bool CommandPartC::AppendLabelWord(const char* word)
{
    // The leading :: picks the free function; without it the call would name this method.
    return ::AppendLabelWord(m_label, LABEL_SIZE, word == nullptr ? "" : word);
}

std::int32_t CommandPartC::TakeLabelWord(const char* word, bool complete, bool isLabelKeyword)
{
    constexpr std::int32_t syntaxError = 7;
    // The word Label is skipped while the mode is untouched. Once a word has been stored it counts
    // as text, so "Label Stage Label" keeps "Stage Label".
    if ((isLabelKeyword && labelMode == LABEL_UNTOUCHED) || !complete)
        return 0;
    if (!AppendLabelWord(word))
        return syntaxError;
    labelMode = LABEL_SET;
    return 0;
}
