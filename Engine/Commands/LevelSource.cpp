/*
 * Looks the parameter up in output list 2, or in list 1 when its effect entry has flag B set, and
 * turns the record found into a level. Intensities go one step further: the kind stored in the
 * value picks the list or fader pots to ask. A manual or playback owner without the entry falls
 * back to the value's own output.
 */
#include "Engine/Commands/LevelSource.h"

#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

namespace {

const ParamLevelC* FindIn(ChannelLevelListC* list, const ParamLevelC& entry)
{
    return list != nullptr ? list->FindEntry(entry.GetChannel(), entry.GetParamNumber(), false) : nullptr;
}

} // namespace

double LevelSource(RuntimeDataC& runtime, IShowDataC* showRoot, const ParamLevelC& entry)
{
    const ParamLevelC* found = FindIn(runtime.GetOutputList(2), entry);
    const ParamLevelC* effect = FindIn(runtime.GetByChangeKind(LiveKind::EFFECT, 1), entry);
    // Once flag B redirects the lookup, a miss in list 1 leads to the home value, not back to list
    // 2.
    if (effect != nullptr && effect->GetValue() != nullptr && effect->GetValue()->GetFlagB())
        found = FindIn(runtime.GetOutputList(1), entry);
    if (found == nullptr || found->GetValue() == nullptr)
        return GetParameterHome(showRoot, nullptr, entry.GetChannel(), entry.GetParamNumber());

    const ParamValueC& value = *found->GetValue();
    if (entry.GetParamNumber() == LiveKind::INTENSITY) {
        const int kind = value.GetValueB();
        // For submasters a manual entry wins over the pots' best playback output.
        if (kind == LiveKind::SUBMASTER) {
            if (const ParamLevelC* manual = FindIn(runtime.GetManualList(), entry))
                return manual->GetCurrentLevel();
            return runtime.Pots().GetBestPlaybackOutput(entry, nullptr);
        }
        if (kind == LiveKind::MANUAL || kind == LiveKind::PLAYBACK) {
            if (const ParamLevelC* owned = FindIn(runtime.GetByChangeKind(kind, value.GetValueA()), entry))
                return owned->GetCurrentLevel();
        }
    }
    return value.CurrentOutput();
}
