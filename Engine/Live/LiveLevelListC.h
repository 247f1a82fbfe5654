#pragma once
// A live level list (fading values) that reports its changes to its
// observers under its list type code (23 manual, 14 park, 22 scaled park,
// 26 a playback's levels, the change kind for the others), deferred until
// the pass dispatches them. Output-stage lists change on every tick: they
// record only "everything changed".
//
// Under the context lock (folder rule).

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"

class LiveLevelListC : public ChannelLevelListC {
public:
    enum class ReportC { EACH_CHANNEL, EVERYTHING };

    LiveLevelListC(int typeCode, ReportC report)
        : ChannelLevelListC(LEVEL_KIND_FADING)
        , m_typeCode(typeCode)
    {
        SetModes(true, report == ReportC::EVERYTHING);
    }
    int GetChangeCode() const override { return m_typeCode; }

private:
    int m_typeCode;
};
