#pragma once
// The entry of one effect that a target (a cue) runs: per-target overrides
// of the effect's size, rate, horizontal and vertical form (each 0..2000)
// and axis (0..360 degrees), -1 for "the effect's own"; the cue at which
// the effect was started; and the channels it runs on in this target. The
// entry's number is the effect number.
//
// The value setters clamp and always report. No lock: used under the
// context lock.

#include <cstdint>
#include <memory>

#include "ShowDataObjects/Core/ShowObjectC.h"

class ChannelLevelListC;
class TambFile;

class TargetEffectC : public ShowObjectC {
public:
    static constexpr int NOT_SET = -1;
    static constexpr int VALUE_HIGHEST = 2000;
    static constexpr int AXIS_HIGHEST = 360;

    // Every value -1, start cue -1.0, no channels.
    TargetEffectC();
    ~TargetEffectC() override;

    // A negative value stores 0, above 2000 stores 2000; then a report.
    void SetSize(int size);
    void SetRate(int rate);
    void SetHorizontalForm(int form);
    void SetVerticalForm(int form);
    // A negative value stores 0, above 360 stores 360; then a report.
    void SetAxis(int axis);
    // Reports when it changed.
    void SetStartCue(double cue);

    int GetSize() const { return m_size; }
    int GetRate() const { return m_rate; }
    int GetHorizontalForm() const { return m_horizontalForm; }
    int GetVerticalForm() const { return m_verticalForm; }
    int GetAxis() const { return m_axis; }
    double GetStartCue() const { return m_startCue; }
    ChannelLevelListC& GetChannels() { return *m_channels; }
    const ChannelLevelListC& GetChannels() const { return *m_channels; }

    // Channels cleared, start cue -1.0, every value -1; one report.
    void Reset();
    // With an entry: its channels and its five values (the start cue stays);
    // with null: Reset. One report at the end.
    void CopyFrom(const TargetEffectC* other);
    // Writes every value of this entry that is set into to (clamped; to
    // reports each); with clearSource each value written becomes 0 here.
    // Answers 0 when to is null, -1 when the axis is not set (the axis is
    // then left alone), 1 when the axis was written as well.
    int TransferValues(TargetEffectC* to, bool clearSource);

    // One object: size, rate, horizontal form, vertical form, axis, the
    // channel list. Neither the start cue nor the show-object fields are
    // stored (the list stores the number).
    void Serialize(TambFile& archive);

private:
    // Clamps into 0..highest.
    static int Clamp(int value, int highest);
    void StoreClamped(std::int32_t& field, int value, int highest);

    std::int32_t m_size;
    std::int32_t m_rate;
    std::int32_t m_horizontalForm;
    std::int32_t m_verticalForm;
    std::int32_t m_axis;
    double m_startCue;
    std::unique_ptr<ChannelLevelListC> m_channels;
};
