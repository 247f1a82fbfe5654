/*
 * Holds the values one target sets over an effect's own, together with a channel list. The value
 * setters share one clamping store that reports every time, while Reset, CopyFrom and Serialize
 * write the fields directly, because only a direct write lets NOT_SET through. The channel list
 * has this entry as its owner, so it has to go before the entry does.
 */
#include "ShowDataObjects/Cues/TargetEffectC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

TargetEffectC::TargetEffectC()
    : m_size(NOT_SET),
      m_rate(NOT_SET),
      m_horizontalForm(NOT_SET),
      m_verticalForm(NOT_SET),
      m_axis(NOT_SET),
      m_startCue(-1.0),
      m_channels(std::make_unique<ChannelLevelListC>(LEVEL_KIND_RECORDED, LEVEL_INDEX_MAP))
{
    m_channels->SetOwner(this, false);
}

TargetEffectC::~TargetEffectC()
{
    // Freed in the body, while the owner the list points to still has its other members.
    m_channels.reset();
}

int TargetEffectC::Clamp(int value, int highest)
{
    // Against 2000, -5 gives 0 and 2500 gives 2000, so no value setter can put a field back to
    // NOT_SET.
    if (value < 0)
        return 0;
    return value > highest ? highest : value;
}

void TargetEffectC::StoreClamped(std::int32_t& field, int value, int highest)
{
    field = Clamp(value, highest);
    NotifyOwner();
}

void TargetEffectC::SetSize(int size)
{
    StoreClamped(m_size, size, VALUE_HIGHEST);
}

void TargetEffectC::SetRate(int rate)
{
    StoreClamped(m_rate, rate, VALUE_HIGHEST);
}

void TargetEffectC::SetHorizontalForm(int form)
{
    StoreClamped(m_horizontalForm, form, VALUE_HIGHEST);
}

void TargetEffectC::SetVerticalForm(int form)
{
    StoreClamped(m_verticalForm, form, VALUE_HIGHEST);
}

void TargetEffectC::SetAxis(int axis)
{
    StoreClamped(m_axis, axis, AXIS_HIGHEST);
}

void TargetEffectC::SetStartCue(double cue)
{
    if (cue == m_startCue)
        return;
    m_startCue = cue;
    NotifyOwner();
}

void TargetEffectC::Reset()
{
    m_channels->Clear();
    m_startCue = -1.0;
    m_size = NOT_SET;
    m_rate = NOT_SET;
    m_horizontalForm = NOT_SET;
    m_verticalForm = NOT_SET;
    m_axis = NOT_SET;
    NotifyOwner();
}

void TargetEffectC::CopyFrom(const TargetEffectC* other)
{
    if (other == nullptr) {
        Reset();
        return;
    }
    if (other == this)
        return;
    m_channels->AssignFrom(*other->m_channels);
    // Direct assignment keeps a -1 as -1; SetSize would turn it into 0.
    m_size = other->m_size;
    m_rate = other->m_rate;
    m_horizontalForm = other->m_horizontalForm;
    m_verticalForm = other->m_verticalForm;
    m_axis = other->m_axis;
    NotifyOwner();
}

// Pairs each field with its setter, so that the receiving entry clamps and reports, while a
// NOT_SET value here leaves the receiver's own in place. With size 500 and everything else -1,
// only the size is written and the answer is -1, which therefore does not mean that nothing was
// moved.
int TargetEffectC::TransferValues(TargetEffectC* to, bool clearSource)
{
    if (to == nullptr)
        return 0;
    struct Value {
        std::int32_t TargetEffectC::*field;
        void (TargetEffectC::*set)(int);
    };
    static constexpr Value VALUES[] = {
        {&TargetEffectC::m_size, &TargetEffectC::SetSize},
        {&TargetEffectC::m_rate, &TargetEffectC::SetRate},
        {&TargetEffectC::m_horizontalForm, &TargetEffectC::SetHorizontalForm},
        {&TargetEffectC::m_verticalForm, &TargetEffectC::SetVerticalForm},
    };
    for (const Value& value : VALUES) {
        if (this->*value.field == NOT_SET)
            continue;
        (to->*value.set)(this->*value.field);
        if (clearSource) {
            // 0 counts as set, so a second transfer would write 0 to the receiver.
            this->*value.field = 0;
            NotifyOwner();
        }
    }
    if (m_axis == NOT_SET)
        return -1;
    to->SetAxis(m_axis);
    if (clearSource) {
        m_axis = 0;
        NotifyOwner();
    }
    return 1;
}

void TargetEffectC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "TargetEffectC");
    if (!scope.Began())
        return;
    archive.SerializeInt(m_size)
        .SerializeInt(m_rate)
        .SerializeInt(m_horizontalForm)
        .SerializeInt(m_verticalForm)
        .SerializeInt(m_axis);
    m_channels->Serialize(archive);
}
