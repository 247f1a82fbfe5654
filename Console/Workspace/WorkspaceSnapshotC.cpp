/*
 * Copies the operator's surface into a record and rebuilds the surface from one, in pairs of steps
 * that mirror each other. Both directions work only through the workspace and console references
 * and keep nothing between calls. Recording copies the fader pages first and then reads the levels
 * and cues for the faders found in that copy. A recall goes through layout, encoders, faders,
 * modules and filters; the layout has to precede the modules, because it opens the slots and tabs
 * whose states are set afterwards. Cues, levels and filters go to the console as queued events or
 * commands.
 */
#include "Console/Workspace/WorkspaceSnapshotC.h"

#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Displays/Base/IFaderModuleC.h"
#include "Console/Workspace/ISnapshotConsoleC.h"
#include "Console/Workspace/ISnapshotWorkspaceC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/SnapshotChannelModeC.h"
#include "Console/Workspace/SnapshotDisplayContentC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/FaderConfigC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/SnapshotDataC.h"
#include "Text/CommandKeywords.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int SLOT_PAIR_TOP = 1;
constexpr int SLOT_PAIR_BOTTOM = 2;
constexpr int MAIN_PLAYBACK = 0;
// List 0 marks a playback with nothing loaded: recording writes it and the recall queues no cue
// for it.
constexpr std::int32_t NO_LIST = 0;
constexpr double NO_CUE = -1.0;
// Room for 31 characters and the terminator; snprintf cuts a longer number off there.
constexpr int CUE_TEXT_SIZE = 32;

std::size_t SizeIndex(int index) { return static_cast<std::size_t>(index); }

// The number of a fader's target; -1 when it has none (or one no int holds).
int TargetNumber(const FaderConfigC& fader)
{
    // A NaN key fails both comparisons and so gives -1 as well; the cast only sees values from 0
    // to INT32_MAX, and drops a fraction (3.7 gives 3).
    const double key = fader.GetKey();
    return key >= 0.0 && key <= static_cast<double>(INT32_MAX) ? static_cast<int>(key) : -1;
}

// The record's module as a state word and its two halves.
void ApplyModuleState(IFaderModuleC& module, const SnapshotModuleC& record)
{
    // The mask keeps the combined module's flags out of the selection: a state word of 163 (128 +
    // 32 + 3) selects 3. The targets and the third entry are not applied here, only the two pages.
    module.SetSelectionValue(record.value & WorkspaceSnapshotC::STATE_SELECTION_MASK);
    module.SetPage(true, record.slots[WorkspaceSnapshotC::ENTRY_TOP].value);
    module.SetPage(false, record.slots[WorkspaceSnapshotC::ENTRY_BOTTOM].value);
}

// The id is a slot index for the slot list and a display number for the tab list; the recall reads
// it back from kind accordingly. Each half is stored as its target and its page.
std::unique_ptr<SnapshotModuleC> ModuleRecord(int id, IFaderModuleC& module)
{
    auto record = std::make_unique<SnapshotModuleC>();
    record->kind = id;
    record->value = module.GetSelectionValue() & WorkspaceSnapshotC::STATE_SELECTION_MASK;
    record->slots[WorkspaceSnapshotC::ENTRY_TOP] = {module.GetTarget(true), module.GetPage(true)};
    record->slots[WorkspaceSnapshotC::ENTRY_BOTTOM] = {module.GetTarget(false), module.GetPage(false)};
    return record;
}

} // namespace

// Both are kept as references, so the workspace and the console must outlive this object.
WorkspaceSnapshotC::WorkspaceSnapshotC(ISnapshotWorkspaceC& workspace, ISnapshotConsoleC& console)
    : m_workspace(workspace), m_console(console)
{
}

// Null for an empty slot, for a slider module and for a display without a fader module, so a
// caller that gets a display back may use its GetFaderModule() without another check.
IDisplayC* WorkspaceSnapshotC::ButtonModule(int slot) const
{
    IDisplayC* module = m_workspace.GetModuleSlot(slot);
    return module != nullptr && module->GetDisplayType() == TYPE_BUTTON_MODULE && module->GetFaderModule() != nullptr
               ? module
               : nullptr;
}

// ---- recording -------------------------------------------------------------------------------

void WorkspaceSnapshotC::Record(SnapshotDataC& record)
{
    // Emptied first, because the steps below append to the display and module lists and leave some
    // fields alone when there is nothing to record.
    record.Reset();
    RecordLayout(record);
    record.SetEncoderCategory(m_console.GetEncoderCategory());
    record.SetEncoderPage(m_console.GetEncoderPage());
    record.SetFaderPage(m_console.GetFaderPage());
    RecordFaders(record);
    RecordModules(record);
    // The filters are read straight into the record's two sets while the lock is held.
    m_console.UnderContextLock(RECORD_LOCK_OWNER, [&] {
        SnapshotNumberSetsC& filters = record.NumberSets();
        m_console.ReadFilters(filters.first, filters.second);
    });
}

void WorkspaceSnapshotC::RecordLayout(SnapshotDataC& record)
{
    record.SetSurfaceMode(m_workspace.IsCIALarge());
    for (int slot = 0; slot < SnapshotDataC::AREA_COUNT; ++slot) {
        IDisplayC* module = m_workspace.GetModuleSlot(slot);
        // Type 0 stands for an empty slot; the recall closes a slot for every type but the slider
        // and button modules.
        record.AreaDisplayTypes()[SizeIndex(slot)] = module != nullptr ? module->GetDisplayType() : 0;
    }
    record.SetTabPage(m_workspace.GetActiveTabNumber());
    // The sign carries the group's state: 3 is an expanded group of three areas, -3 the same group
    // collapsed.
    record.SetDisplayCount(m_workspace.GetGroupSize());
    for (IWorkspaceAreaC* area : m_workspace.GetSnapshotAreas()) {
        IDisplayC* current = nullptr;
        // The call also fills current, which is null when the area has no current display; then no
        // entry of the area is marked.
        for (IDisplayC* display : m_workspace.GetRecordedDisplays(area, current)) {
            auto entry = std::make_unique<SnapshotDisplayC>();
            entry->area = area->GetMonitorNumber();
            entry->displayType = display->GetDisplayType();
            entry->displayNumber = display->GetNumber();
            entry->current = display == current;
            SnapshotDisplayContentC::Record(*display, *entry, m_workspace);
            record.Displays().push_back(std::move(entry));
        }
    }
}

void WorkspaceSnapshotC::RecordFaders(SnapshotDataC& record)
{
    // The pages are copied under the lock and the loop below walks the copy, so the show's own
    // pages are not touched once the lock is released. Without show pages the record keeps its
    // emptied ones.
    m_console.UnderContextLock(RECORD_LOCK_OWNER, [&] {
        if (const FaderPagesC* pages = m_console.GetShowFaderPages())
            record.FaderPages().Assign(*pages);
    });
    std::int32_t list = NO_LIST;
    double cue = NO_CUE;
    // A list of -1 counts as nothing loaded even when the call succeeds, and is stored as list 0
    // with cue -1.
    if (m_console.GetLoadedCue(MAIN_PLAYBACK, list, cue) && list != -1)
        record.SetFaderSelection(list, cue);
    else
        record.SetFaderSelection(NO_LIST, NO_CUE);
    for (int page = 0; page < NUM_OF_SLIDER_PAGES; ++page) {
        for (int index = 0; index < NUM_OF_SLIDERS_PER_PAGE; ++index) {
            const FaderConfigC* fader = record.FaderPages().GetFader(page, index);
            const int number = fader != nullptr ? TargetNumber(*fader) : -1;
            if (fader == nullptr)
                continue;
            // What a slider entry holds depends on the fader: a level for submasters and
            // grandmasters, a list with its cue for playbacks. The recall must therefore look at
            // the same fader configuration to read it. A submaster or grandmaster without a number
            // gets no entry.
            if (fader->IsSubmaster() && number >= 0) {
                record.SetSliderTarget(page, index, m_console.GetSubmasterLevel(number));
            } else if (fader->IsGrandmaster() && number >= 0) {
                record.SetSliderTarget(page, index, m_console.GetGrandmasterLevel(number));
            } else if (fader->IsPlayback()) {
                // A playback without a number is the main playback.
                std::int32_t loadedList = NO_LIST;
                double loadedCue = NO_CUE;
                if (!m_console.GetLoadedCue(number < 0 ? MAIN_PLAYBACK : number, loadedList, loadedCue) ||
                    loadedList == -1) {
                    loadedList = NO_LIST;
                    loadedCue = NO_CUE;
                }
                // Written for an empty playback too, as list 0 and cue -1, which the recall then
                // passes over.
                record.SetSlider(page, index, loadedList, loadedCue);
            }
        }
    }
}

void WorkspaceSnapshotC::RecordModules(SnapshotDataC& record)
{
    SnapshotDataC::ModuleList& slots = record.Modules(MODULE_LIST_SLOTS);
    IDisplayC* combined = m_workspace.GetCombinedModule();
    IFaderModuleC* combinedModule = combined != nullptr ? combined->GetFaderModule() : nullptr;
    for (int slot = 0; slot < ISnapshotWorkspaceC::MODULE_SLOTS; ++slot) {
        IDisplayC* display = ButtonModule(slot);
        if (display == nullptr)
            continue;
        std::unique_ptr<SnapshotModuleC> entry = ModuleRecord(slot, *display->GetFaderModule());
        // Slots other than 0 also carry the target and page that belong to the combined module.
        // While it is shown and not expanded they are read from the module itself, otherwise from
        // the pair the workspace has saved.
        if (slot != 0) {
            SnapshotModuleC::SlotC& third = entry->slots[ENTRY_THIRD];
            if (combinedModule != nullptr && m_workspace.IsCombinedModuleShown() && !m_workspace.IsPairExpanded())
                third = {combinedModule->GetTarget(true), combinedModule->GetPage(true)};
            else
                third = {m_workspace.GetSavedFaderTarget(), m_workspace.GetSavedFaderPage()};
        }
        // The flags sit above the five selection bits and only go on slot 2's record. Selection 3
        // with the combined module shown, not expanded and top set gives 3 + 128 + 32 = 163.
        if (slot == SLOT_PAIR_BOTTOM && combinedModule != nullptr) {
            if (m_workspace.IsCombinedModuleShown())
                entry->value |= STATE_COMBINED_SHOWN;
            if (m_workspace.IsPairExpanded())
                entry->value |= STATE_PAIR_EXPANDED;
            if (m_workspace.IsPairTop())
                entry->value |= STATE_PAIR_TOP;
        }
        slots.push_back(std::move(entry));
    }
    SnapshotDataC::ModuleList& tabs = record.Modules(MODULE_LIST_TABS);
    // Button modules that are open as tabs go in their own list under their display number, since
    // they have no slot.
    for (IWorkspaceAreaC* area : m_workspace.GetSnapshotAreas()) {
        for (IDisplayC* page : area->GetPages()) {
            if (page->GetDisplayType() == TYPE_BUTTON_MODULE && page->GetFaderModule() != nullptr)
                tabs.push_back(ModuleRecord(page->GetNumber(), *page->GetFaderModule()));
        }
    }
}

// ---- recalling -------------------------------------------------------------------------------

void WorkspaceSnapshotC::Recall(const SnapshotDataC& record, bool own)
{
    m_workspace.CheckCursorModeExit();
    if (record.IncludesDisplays())
        RecallLayout(record);
    if (record.IncludesEncoders()) {
        // The category is selected before the page, in the same order for every recall.
        m_console.SelectEncoderCategory(record.GetEncoderCategory());
        m_console.SelectEncoderPage(record.GetEncoderPage());
    }
    if (record.IncludesFaders()) {
        // The workspace's own record changes neither the show's fader pages nor any level or cue;
        // it only turns to the recorded page.
        if (own)
            m_console.SetFaderPage(record.GetFaderPage());
        else
            RecallFaders(record);
    }
    // Needs the slots and tabs the layout has opened; when the record leaves the displays out, the
    // states go to whatever modules are open now.
    if (record.IncludesModules())
        RecallModules(record);
    if (record.IncludesNumbers())
        RecallFilters(record);
}

void WorkspaceSnapshotC::RecallLayout(const SnapshotDataC& record)
{
    // There is only a toggle, so it is called just when the size differs.
    if (record.GetSurfaceMode() != m_workspace.IsCIALarge())
        m_workspace.ToggleCIASize();
    // The group goes first, so that displays lent to its first area are back in their own areas
    // before everything is closed. Closing in turn comes before the recorded displays are added,
    // which frees their tab numbers.
    m_workspace.DissolveGroup();
    m_workspace.CloseAllDisplays();
    for (int slot = 0; slot < SnapshotDataC::AREA_COUNT; ++slot) {
        const int type = record.AreaDisplayTypes()[SizeIndex(slot)];
        if (type == TYPE_SLIDER_MODULE || type == TYPE_BUTTON_MODULE)
            m_workspace.OpenFaderModule(slot, type);
        else
            m_workspace.CloseFaderModule(slot);
    }
    RecallDisplays(record);
    // Comes after the displays, since the number has to exist by then and each area has already
    // selected its own tab.
    m_workspace.ShowDisplayByNumber(record.GetTabPage());

    // The group grows area by area until it has the recorded size or stops.
    const int recorded = record.GetDisplayCount();
    // INT32_MIN has no positive counterpart in an int, so std::abs must not see it; it becomes the
    // largest size and the loop ends when the group stops growing.
    const int wanted = recorded == INT32_MIN ? INT32_MAX : std::abs(recorded);
    int size = std::abs(m_workspace.GetGroupSize());
    while (size < wanted) {
        m_workspace.ExtendGroup();
        // Sizes are compared without their sign, as only the number of areas matters here. If
        // extending adds no area, the loop stops rather than running forever on a record that asks
        // for more areas than there are.
        const int grown = std::abs(m_workspace.GetGroupSize());
        if (grown <= size)
            break;
        size = grown;
    }
    // A recorded -3 thus grows the group to three areas, or as far as it goes, and then toggles
    // it.
    if (recorded < 0 && size > 0)
        m_workspace.ToggleGroupExpanded();
}

void WorkspaceSnapshotC::RecallDisplays(const SnapshotDataC& record)
{
    SnapshotChannelModeC channelModes;
    // The tab to select in each area; if several entries of one area are marked current, the last
    // one wins.
    std::map<IWorkspaceAreaC*, IDisplayC*> rememberedTabs;
    IWorkspaceAreaC* previous = nullptr;
    // Called when the entries move on to another area and once more after the loop, so a tab is
    // selected after the run of displays added to its area. The null area of the first call
    // selects nothing.
    const auto selectRemembered = [&](IWorkspaceAreaC* area) {
        const auto it = rememberedTabs.find(area);
        if (area != nullptr && it != rememberedTabs.end())
            m_workspace.SelectTab(area, it->second);
    };
    int applied = 0;
    for (const std::unique_ptr<SnapshotDisplayC>& entry : record.Displays()) {
        if (entry == nullptr)
            continue;
        // Counts entries as they are met, including those skipped further down, so the 512th entry
        // that is not null ends the loop.
        if (applied++ >= MAX_DISPLAY_RECORDS)
            break;
        IWorkspaceAreaC* area = m_workspace.FindAreaByMonitor(entry->area);
        if (area == nullptr)
            area = m_workspace.AreaForNewDisplay();
        // An area that is not visible gets no display; the entry is dropped, not moved to another
        // area.
        if (area == nullptr || !area->IsVisible())
            continue;
        if (area != previous)
            selectRemembered(previous);
        previous = area;
        IDisplayC* display = m_workspace.AddRecordedDisplay(area, entry->displayType, entry->displayNumber);
        if (display == nullptr)
            continue;
        if (entry->current)
            rememberedTabs[area] = display;
        if (display->GetDisplayType() != SnapshotDisplayContentC::TYPE_CHANNELS) {
            SnapshotDisplayContentC::Apply(*display, *entry, m_workspace);
            continue;
        }
        // The record is const and may be recalled again, so the mode correction changes a copy of
        // the entry.
        SnapshotDisplayC corrected = *entry;
        int viewKind = m_workspace.GetChannelViewKind();
        // The same channelModes object serves all channel displays of this recall. The view kind
        // read above is handed in with the two values and stored in the workspace right after.
        const SnapshotChannelModeC::SwitchE send =
            channelModes.Correct(m_workspace.GetContextKind(), corrected.values[SnapshotDisplayContentC::VALUE_1],
                                 corrected.values[SnapshotDisplayContentC::VALUE_2], viewKind);
        m_workspace.SetChannelViewKind(viewKind);
        if (send == SnapshotChannelModeC::SwitchE::PREVIEW_CUE)
            QueueChannelSwitch(KEY_PREVIEW);
        else if (send == SnapshotChannelModeC::SwitchE::LIVE)
            QueueChannelSwitch(KEY_LIVE);
        SnapshotDisplayContentC::Apply(*display, corrected, m_workspace);
    }
    selectRemembered(previous);
}

void WorkspaceSnapshotC::QueueChannelSwitch(int key)
{
    // The reset is a command of its own ahead of the switch, so a half-typed line cannot become
    // part of it. Preview then sends 45, 26, 38 and Live sends 44, 38.
    m_console.QueueCommand(CommandItemListC(KEY_RESET, false, 1));
    CommandItemListC items(key, false, 1);
    if (key == KEY_PREVIEW)
        items.AddKey(KEY_CUE, false, 1);
    items.AddKey(KEY_ENTER, false, 1);
    m_console.QueueCommand(items);
}

void WorkspaceSnapshotC::QueueLoadCue(int playback, std::int32_t list, double cue)
{
    // The event text takes the cue as the show data holds it.
    char text[CUE_TEXT_SIZE] = "";
    // Written as a whole number without a decimal point: 40000.4 becomes "40000", and an infinite
    // or NaN cue becomes "-1".
    std::snprintf(text, sizeof text, "%.0f", std::isfinite(cue) ? std::round(cue) : NO_CUE);
    CommandItemListC items(CommandKeyword(KW_LoadCue), CommandItemC::KIND_TEXT, false, 0);
    items.AddNumber(playback, false, 0);
    items.AddText(CommandKeyword(KW_Cue), CommandItemC::KIND_TEXT, false, 0);
    items.AddNumber(list, false, 0);
    items.AddText(text, CommandItemC::KIND_TEXT, false, 0);
    m_console.QueueEvent(items);
}

void WorkspaceSnapshotC::RecallFaders(const SnapshotDataC& record)
{
    // The lock is held for the whole step, so the pages the loop reads are the ones just assigned.
    m_console.UnderContextLock(RECALL_LOCK_OWNER, [&] {
        FaderPagesC* pages = m_console.GetShowFaderPages();
        if (pages != nullptr)
            pages->Assign(record.FaderPages());
        m_console.SetFaderPage(record.GetFaderPage());
        m_console.SetMotorizedSliderPositions();
        // The main playback's cue is queued ahead of the faders' own events.
        if (record.GetFaderSelectionNumber() != NO_LIST)
            QueueLoadCue(MAIN_PLAYBACK, record.GetFaderSelectionNumber(), record.GetFaderSelectionValue());
        // With no show pages to assign to, the record's own pages tell what each fader is.
        const FaderPagesC& current = pages != nullptr ? *pages : record.FaderPages();
        for (int page = 0; page < NUM_OF_SLIDER_PAGES; ++page) {
            for (int index = 0; index < NUM_OF_SLIDERS_PER_PAGE; ++index) {
                const FaderConfigC* fader = current.GetFader(page, index);
                if (fader == nullptr)
                    continue;
                const int number = TargetNumber(*fader);
                double level = NO_CUE;
                // For a submaster or grandmaster the target is its level; for a playback it is the
                // list, and level receives the cue.
                const std::int32_t target = record.GetSlider(page, index, level);
                if ((fader->IsSubmaster() || fader->IsGrandmaster()) && number >= 0) {
                    CommandItemListC items(CommandKeyword(fader->IsSubmaster() ? KW_SubMove : KW_GrandmasterMove),
                                           CommandItemC::KIND_TEXT, false, 0);
                    items.AddNumber(number, false, 0);
                    items.AddNumber(target, false, 0);
                    m_console.QueueEvent(items);
                    // The fader is updated at once as well, beside the queued event that moves the
                    // level.
                    m_console.UpdateFader(page, index, target);
                } else if (fader->IsPlayback() && target != NO_LIST) {
                    QueueLoadCue(number < 0 ? MAIN_PLAYBACK : number, target, level);
                }
            }
        }
    });
}

void WorkspaceSnapshotC::RecallModules(const SnapshotDataC& record)
{
    IDisplayC* top = ButtonModule(SLOT_PAIR_TOP);
    IDisplayC* bottom = ButtonModule(SLOT_PAIR_BOTTOM);
    // The combined view needs the combined module and a button module in both slots of the pair.
    // If one is lacking, a record with the shown flag is applied like a plain slot record.
    const bool pairCombined = m_workspace.GetCombinedModule() != nullptr && top != nullptr && bottom != nullptr;
    const SnapshotModuleC* heldBack = nullptr;
    for (const std::unique_ptr<SnapshotModuleC>& entry : record.Modules(MODULE_LIST_SLOTS)) {
        if (entry == nullptr || entry->kind < 0 || entry->kind >= ISnapshotWorkspaceC::MODULE_SLOTS)
            continue;
        const int slot = entry->kind;
        if (slot != 0) {
            const SnapshotModuleC::SlotC& third = entry->slots[ENTRY_THIRD];
            // The workspace has a single saved target and page, so the last record for a slot
            // other than 0 decides it.
            m_workspace.SetSavedFader(third.target, third.value);
            if ((entry->value & STATE_COMBINED_SHOWN) != 0 && pairCombined) {
                // Kept until the other slots have their states, because showing the combined
                // module has to come after both halves are set. The pointer stays valid as the
                // record is not changed here.
                heldBack = entry.get();
                continue;
            }
        }
        if (IDisplayC* module = ButtonModule(slot))
            ApplyModuleState(*module->GetFaderModule(), *entry);
    }
    if (heldBack != nullptr) {
        if (m_workspace.IsCombinedModuleShown())
            m_workspace.HideCombinedModule();
        IDisplayC* module = ButtonModule(heldBack->kind);
        ApplyModuleState(*module->GetFaderModule(), *heldBack);
        top->GetFaderModule()->SetPairMode(true, true);
        bottom->GetFaderModule()->SetPairMode(true, false);
        // The state word is split again: 163 has bit 7 and bit 5 but not bit 6, so the module is
        // shown unexpanded with top set.
        m_workspace.ShowCombinedModule(module, (heldBack->value & STATE_PAIR_EXPANDED) != 0,
                                       (heldBack->value & STATE_PAIR_TOP) != 0);
    }
    for (const std::unique_ptr<SnapshotModuleC>& entry : record.Modules(MODULE_LIST_TABS)) {
        // Tab numbers start at 1; the slot modules carry none.
        IDisplayC* display = entry != nullptr && entry->kind > 0 ? m_workspace.FindDisplayByNumber(entry->kind) : nullptr;
        // The number may now belong to a display of another type, for instance when the recorded
        // one was in use and a free one was given; such a display is left alone.
        if (display != nullptr && display->GetDisplayType() == TYPE_BUTTON_MODULE && display->GetFaderModule() != nullptr)
            ApplyModuleState(*display->GetFaderModule(), *entry);
    }
}

void WorkspaceSnapshotC::RecallFilters(const SnapshotDataC& record)
{
    const SnapshotNumberSetsC& filters = record.NumberSets();
    // Both sets go into one command, each led by its own key and only when it has numbers:
    // parameters 5 and 9 with category 2 give 803, 5, 9, 804, 2.
    CommandItemListC items;
    if (!filters.first.empty()) {
        items.AddKey(KEY_ADD_FILTER_PARAMETER, false, 0);
        for (int number : filters.first)
            items.AddNumber(number, false, 0);
    }
    if (!filters.second.empty()) {
        items.AddKey(KEY_ADD_FILTER_CATEGORY, false, 0);
        for (int number : filters.second)
            items.AddNumber(number, false, 0);
    }
    // No filters: nothing to add. The filter keys run at once and never
    // reach the command line: no reset before them, so the operator's line
    // stays as it is.
    if (items.IsEmpty())
        return;
    m_console.QueueCommand(items);
}
