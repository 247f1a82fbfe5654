/*
 * Answers the flexi channel lists' questions about the console by passing each call on to the
 * display services' context, or by walking the show found there. Nothing is cached, so a changed
 * show, selection or command line is seen at the next call. A missing show, settings object or set
 * of cue lists ends in 0 or in no callbacks. None of the methods takes the lock itself; Lock()
 * hands it out.
 */
#include "Console/Displays/Grids/FlexiChannelSourceC.h"

#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/LevelTexts.h"
#include "Console/Displays/Grids/PatchLookup.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

#include <QColor>

namespace {

// The state colours of a moved level: blind blue and the moving green.
const QColor kMovedBlue(10, 130, 255);
// IsMovedEntry compares for exact equality, so both colours must stay the same as those
// GetObjectStateColor returns for moved levels.
const QColor kMovedGreen(110, 210, 28);

} // namespace

TrackedMutexC* FlexiChannelSourceC::Lock() { return DisplayServicesC::Context().Lock(); }

int FlexiChannelSourceC::ChannelCount()
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    const SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    return settings != nullptr ? settings->GetNumberOfChannels() : 0;
}

// A channel that stands in several cue lists is reported once for each of them. The next record is
// read after the callback returns, so add must not change the lists.
void FlexiChannelSourceC::ForEachCueListChannel(const std::function<void(int channel)>& add)
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    CueListsC* lists = show != nullptr ? show->GetCueLists() : nullptr;
    if (lists == nullptr)
        return;
    for (const auto& item : lists->Lists()) {
        const ChannelLevelListC& channels = item.second->GetChannelIndex();
        for (const ChannelLevelC* record = channels.FirstRecord(); record != nullptr; record = record->Next())
            add(record->GetChannel());
    }
}

bool FlexiChannelSourceC::IsPatched(int channel) { return GetChannelPart(channel, 0) != nullptr; }

const ChannelLevelListC* FlexiChannelSourceC::Selection() { return DisplayServicesC::Context().Selection(); }

const ChannelLevelListC* FlexiChannelSourceC::TargetLevels(bool tracking)
{
    return DisplayServicesC::Context().TargetLevels(tracking);
}

const ChannelLevelListC* FlexiChannelSourceC::RuntimeList(int changeKind)
{
    return DisplayServicesC::Context().RuntimeList(changeKind);
}

int FlexiChannelSourceC::ContextKind() { return DisplayServicesC::Context().ContextKind(); }

bool FlexiChannelSourceC::CommandLineHoldsChannels() { return DisplayServicesC::Context().CommandLineHoldsChannels(); }

bool FlexiChannelSourceC::IsActiveIntensity(const ParamLevelC& intensity) { return intensity.GetCurrentLevel() > 0.0; }

// Works backwards from the display colour: the entry counts as moved if default colour options
// would paint it in one of the two colours above.
bool FlexiChannelSourceC::IsMovedEntry(const ParamLevelC& entry)
{
    const QColor colour = GetObjectStateColor(&entry, ObjectColourOptionsC{});
    return colour == kMovedBlue || colour == kMovedGreen;
}
