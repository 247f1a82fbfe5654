/*
 * Walks the selected channels and hands each one's live colour levels and fixture colour table to
 * a callback. For each record it fetches the live state, copies hue, saturation and brightness out
 * of it, searches the patch for a table and then calls the visitor. A ChannelC is built afresh for
 * each call, so nothing carries over from one channel to the next.
 */
#include "Console/Displays/Editors/ContextColorPickerSourceC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

constexpr int kHue = 7;
constexpr int kSaturation = 8;
constexpr int kBrightness = 16;
constexpr int kLevelKind = 6;

void ReadLevel(const ChannelLevelC& record, int parameter, bool& has, double& level)
{
    // The level is 0 both for a missing parameter and for one at zero; only the has flag tells
    // them apart.
    const ParamLevelC* entry = record.FindEntry(parameter);
    has = entry != nullptr;
    level = has ? entry->GetCurrentLevel() : 0;
}

// The colour table of the first of the channel's entries whose fixture
// type has one, with that type's identity.
void FindTable(IShowDataC* show, IColorPickerSourceC::ChannelC& channel)
{
    // Without a show, library or patch the channel keeps its initial table and type, and the
    // caller still visits it.
    if (show == nullptr || show->GetFixtureLibrary() == nullptr || show->GetPatch() == nullptr)
        return;
    const PatchCollectionC& patch = *show->GetPatch();
    const auto range = patch.EntriesOfChannel(static_cast<std::uint32_t>(channel.channel));
    for (auto it = range.first; it != range.second; ++it) {
        const FixtureDescC* type = patch.FindFixtureDesc(it->second->GetFixtureType());
        if (type != nullptr && type->GetColorTable() != nullptr) {
            channel.table = type->GetColorTable();
            channel.fixtureType = it->second->GetFixtureType();
            return;
        }
    }
}

} // namespace

bool ContextColorPickerSourceC::VisitSelection(const std::function<void(const ChannelC&)>& visit)
{
    IDisplayContextC& context = m_context != nullptr ? *m_context : DisplayServicesC::Context();
    // The records are linked by pointer, so the lock covers the whole loop. The visitor is called
    // with it held and should be brief.
    ScopedTrackedLockC lock(context.Lock(), LOCK_OWNER);
    const ChannelLevelListC* selection = context.Selection();
    if (selection == nullptr || selection->IsEmpty())
        return false;
    IShowDataC* show = context.Show();
    for (const ChannelLevelC* record = selection->FirstRecord(); record != nullptr; record = record->Next()) {
        ChannelLevelC levels(kLevelKind);
        // A channel without live state is skipped, so the result can be true although the visitor
        // was never called; false means that there was no selection.
        if (!context.LiveState(record->GetChannel(), levels))
            continue;
        ChannelC channel;
        channel.channel = record->GetChannel();
        ReadLevel(levels, kHue, channel.hasHue, channel.hue);
        ReadLevel(levels, kSaturation, channel.hasSaturation, channel.saturation);
        ReadLevel(levels, kBrightness, channel.hasBrightness, channel.brightness);
        FindTable(show, channel);
        visit(channel);
    }
    return true;
}
