/*
 * Answers the snapshot code's questions by looking up the live console objects anew on each call,
 * so a wrapper, show or input processor that appears later is picked up without any rewiring.
 * Reads go through the context wrapper, the encoder manager and the slider manager; commands leave
 * either through the injected queue function or directly through the input processor. The wrapper
 * function itself is called unchecked and must not be empty, though it may return null.
 */
#include "Console/Workspace/ConsoleSnapshotSourcesC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/IEncoderManagerC.h"
#include "Console/Input/SliderManager.h"
#include "Engine/Context/ICommandLineC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/ChannelData/IFaderStateC.h"
#include "ShowDataObjects/Objects/FaderConfigC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"

namespace {
constexpr const char* LOADED_CUE_LOCK_OWNER = "WorkspaceManagerC SnapshotRecord";
} // namespace

ConsoleSnapshotSourcesC::ConsoleSnapshotSourcesC(std::function<ContextWrapperC*()> wrapper, IEncoderManagerC* encoders,
                                                 QueueF queue)
    : m_wrapper(std::move(wrapper)), m_encoders(encoders), m_queue(std::move(queue))
{
}

void ConsoleSnapshotSourcesC::UnderContextLock(const char* owner, const std::function<void()>& work)
{
    ContextWrapperC* wrapper = m_wrapper();
    // The guard lives until the function returns, so the whole of the work runs inside it. Without
    // a wrapper the guard gets a null lock and the work still runs, so the work has to cope with a
    // missing show itself.
    ScopedTrackedLockC guard(wrapper != nullptr ? wrapper->GetLock() : nullptr, owner);
    work();
}

// Takes no lock itself, unlike GetLoadedCue. Null means that there is no show or snapshot list, or
// that the list gave no snapshot for the number.
SnapshotDataC* ConsoleSnapshotSourcesC::FindShowSnapshot(double number, bool create)
{
    ContextWrapperC* wrapper = m_wrapper();
    ShowDocumentC* show = wrapper != nullptr ? wrapper->GetShowDocument() : nullptr;
    SnapshotListC* list = show != nullptr ? show->GetSnapshotList() : nullptr;
    if (list == nullptr)
        return nullptr;
    // Tells a snapshot made by this call from one that was already there. Only the new one gets
    // IncludeAll; an existing one is returned with its contents as they were.
    bool created = false;
    SnapshotDataC* snapshot = list->FindOrCreate(number, create, &created);
    if (snapshot != nullptr && created)
        snapshot->IncludeAll();
    return snapshot;
}

void ConsoleSnapshotSourcesC::ReportChanged(SnapshotDataC& snapshot) { snapshot.NotifyOwner(); }

int ConsoleSnapshotSourcesC::GetEncoderCategory() const
{
    return m_encoders != nullptr ? m_encoders->GetCurrentCategory() : 0;
}

int ConsoleSnapshotSourcesC::GetEncoderPage() const { return m_encoders != nullptr ? m_encoders->GetCurrentPage() : 0; }

void ConsoleSnapshotSourcesC::SelectEncoderCategory(int category)
{
    if (m_encoders != nullptr)
        m_encoders->SelectCategory(category);
}

void ConsoleSnapshotSourcesC::SelectEncoderPage(int page)
{
    if (m_encoders != nullptr)
        m_encoders->SelectPage(page);
}

int ConsoleSnapshotSourcesC::GetFaderPage() const
{
    const SliderManager* sliders = SliderManager::Existing();
    // Without a slider manager the answer is 0, which a caller can't tell from a real page 0.
    return sliders != nullptr ? sliders->m_CurrentPage : 0;
}

void ConsoleSnapshotSourcesC::SetFaderPage(int page)
{
    if (SliderManager* sliders = SliderManager::Existing())
        sliders->SetPage(page);
}

FaderPagesC* ConsoleSnapshotSourcesC::GetShowFaderPages()
{
    ContextWrapperC* wrapper = m_wrapper();
    ShowDocumentC* show = wrapper != nullptr ? wrapper->GetShowDocument() : nullptr;
    return show != nullptr ? show->GetFaderPages() : nullptr;
}

// list and cue are written only when the result is true; on false the caller's values stay as they
// were.
bool ConsoleSnapshotSourcesC::GetLoadedCue(int playback, std::int32_t& list, double& cue)
{
    ContextWrapperC* wrapper = m_wrapper();
    if (wrapper == nullptr)
        return false;
    // Held to the end of the method, because the state entry is looked up and then read, and both
    // must see the same playback state.
    ScopedTrackedLockC guard(wrapper->GetLock(), LOADED_CUE_LOCK_OWNER);
    IFaderStateC* state = wrapper->GetFaderEntry(playback, true);
    if (state == nullptr)
        return false;
    TObjectId item;
    state->FindItem(item);
    // Only both fields at -1 count as no cue; one of them alone does not. An item with list 1.0
    // and number 2.5 gives list 1 and cue 2.5: the list is cut to a whole number, the cue keeps
    // its fraction.
    if (item.number == -1.0 && item.list == -1.0)
        return false;
    list = static_cast<std::int32_t>(item.list);
    cue = item.number;
    return true;
}

std::int32_t ConsoleSnapshotSourcesC::GetSubmasterLevel(int number) const
{
    ContextWrapperC* wrapper = m_wrapper();
    // A missing wrapper reads as level 0, the same as a fader that is fully down.
    return wrapper != nullptr ? wrapper->GetFaderLevelByName(FaderConfigC::TYPE_SUBMASTER, number) : 0;
}

std::int32_t ConsoleSnapshotSourcesC::GetGrandmasterLevel(int number) const
{
    ContextWrapperC* wrapper = m_wrapper();
    return wrapper != nullptr ? wrapper->GetFaderLevelByName(FaderConfigC::TYPE_GRANDMASTER, number) : 0;
}

// Each set is replaced as a whole, not merged, when its filter exists. Where a filter or the
// wrapper is missing, the caller's set keeps what it held, so callers should pass empty sets.
void ConsoleSnapshotSourcesC::ReadFilters(std::set<int>& parameters, std::set<int>& categories) const
{
    ContextWrapperC* wrapper = m_wrapper();
    if (wrapper == nullptr)
        return;
    if (const std::set<int>* filter = wrapper->GetParameterFilter())
        parameters = *filter;
    if (const std::set<int>* filter = wrapper->GetCategoryFilter())
        categories = *filter;
}

void ConsoleSnapshotSourcesC::SetMotorizedSliderPositions()
{
    if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing())
        processor->SetMotorizedSliderPositions();
}

// Only the faders of the current page stand where the motors can show them.
void ConsoleSnapshotSourcesC::UpdateFader(int page, int fader, std::int32_t level)
{
    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    const FaderPagesC* pages = GetShowFaderPages();
    const FaderConfigC* entry = pages != nullptr ? pages->GetFader(page, fader) : nullptr;
    // With page 2 current, a call for page 3 ends here and moves nothing. An empty fader slot ends
    // here too, since the target kind and key needed below come from its entry.
    if (processor == nullptr || entry == nullptr || page != GetFaderPage())
        return;
    processor->SetFaderLevelPosition(entry->GetTargetKind(), entry->GetKey(), level);
}

void ConsoleSnapshotSourcesC::QueueCommand(const CommandItemListC& items)
{
    // Calling an empty std::function would throw, so without a queue the command is dropped.
    if (m_queue)
        m_queue(items);
}

void ConsoleSnapshotSourcesC::QueueEvent(const CommandItemListC& items)
{
    // Not operator input: a macro that recalls a snapshot runs on.
    constexpr bool STOPS_MACRO = false;
    constexpr int OWN_USER = -1;
    // Goes past m_queue on purpose of its arguments: the input type, user and macro flag can be
    // given only here.
    if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing())
        processor->QueueCommands(items, ConsoleInputProcessorC::SOURCE_CIA_AREA,
                                 ConsoleInputProcessorC::EDGE_NONE_GIVEN, ICommandLineC::INPUT_EVENT, OWN_USER,
                                 STOPS_MACRO);
}
