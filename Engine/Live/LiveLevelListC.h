#pragma once
// A live level list (fading values) that reports its changes to its
// observers under its list type code (23 manual, 14 park, 22 scaled park,
// 26 a playback's levels, the change kind for the others), deferred until
// the pass dispatches them. Output-stage lists change on every tick: they
// record only "everything changed".
//
// A list may be handed a change count that every change report of one of
// its values moves on (a source fade started, a level set, a flag changed):
// the parameter store reads it to tell whether anything can have become
// due since its last walk.
//
// Under the context lock (folder rule).

#include <cstdint>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"

class LiveLevelListC : public ChannelLevelListC {
public:
    enum class ReportC { EACH_CHANNEL, EVERYTHING };

    // changes: the count to move on (null: none); it must outlive the list.
    LiveLevelListC(int typeCode, ReportC report, std::uint64_t* changes = nullptr)
        : ChannelLevelListC(LEVEL_KIND_FADING)
        , m_typeCode(typeCode)
        , m_changes(changes)
    {
        SetModes(true, report == ReportC::EVERYTHING);
    }
    int GetChangeCode() const override { return m_typeCode; }
    void OnChange(double number, double listNumber, int changeCode) override
    {
        if (m_changes != nullptr)
            ++*m_changes;
        ChannelLevelListC::OnChange(number, listNumber, changeCode);
    }

private:
    int m_typeCode;
    std::uint64_t* m_changes;
};
