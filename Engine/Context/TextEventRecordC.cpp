/*
 * Resets a playback event record and resolves its cue-only setting through the context; the
 * constructor shares Reset, so both give the same starting values.
 */
#include "Engine/Context/TextEventRecordC.h"

#include "Engine/Context/ContextC.h"

TextEventRecordC::TextEventRecordC(ContextC* context)
    : m_context(context)
{
    Reset();
}

void TextEventRecordC::Reset()
{
    m_singleParam = false;
    m_multiParam = false;
    m_movesOnly = false;
    m_plusLinks = false;
    m_loadForGo = false;
    // The one flag that starts true: an event counts as coming from a fader until SetFaderSource
    // says otherwise.
    m_faderSource = true;
    m_eventKind = EVENT_NONE;
    m_numbers.clear();
    m_value = -1;
    m_tracking = TRACKING_DEFAULT;
    m_cueType = CUE_TYPE_NONE;
    m_cue.Clear();
    m_cueTime = -1;
}

void TextEventRecordC::ReplaceNumber(std::size_t index, std::int32_t number)
{
    if (index < m_numbers.size())
        m_numbers[index] = number;
}

bool TextEventRecordC::IsCueOnly() const
{
    return ContextC::IsCueOnly(m_context, m_tracking);
}
