/*
 * Assigns module handles to 19 wing slots and spreads the console's submasters over the connected
 * wings for the selected page. A new handle, a lost one or a newly picked page leads to Layout,
 * which places the wings and rebuilds m_active. Keys and fader moves are routed by handle through
 * m_active, while bitmap echoes search the full set of slots. DoRefresh compares the submaster
 * records with m_copy and has the active wings redraw what changed. Handle 0 marks a free slot,
 * and a group's connected wings must stay packed at its front.
 */
#include "Console/Surface/SubwingManagerC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Core/SingletonHolder.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int ROW_SPAN = 10;
constexpr int PAGE_SPAN = 20;

SingletonHolder<SubwingManagerC>& WingHolder()
{
    static SingletonHolder<SubwingManagerC> holder("SubwingManagerC");
    return holder;
}

} // namespace

SubwingManagerC::SubwingManagerC() : SubwingManagerC(ServicesC{}) {}

SubwingManagerC::SubwingManagerC(ServicesC services) : DataObserverC(REFRESH_DIVIDER), m_services(services)
{
    // The wings keep these pointers and may still send through the link when destroyed, so the
    // services must outlive the manager.
    const SubwingDeviceC::ServicesC wingServices{services.link, services.console, services.submasters, services.clock};
    for (auto& wing : m_wings) {
        wing = std::make_unique<SubwingDeviceC>(wingServices);
        if (m_services.notifier != nullptr)
            m_services.notifier->Register(wing.get(), DATA_KIND_EVERY_PASS);
    }
    if (m_services.notifier != nullptr)
        m_services.notifier->Register(this, DATA_KIND_SUBMASTERS);
}

SubwingManagerC::~SubwingManagerC()
{
    // The base unregisters each observer from the notifier.
    for (auto& wing : m_wings)
        wing.reset();
}

SubwingManagerC* SubwingManagerC::Instance() { return WingHolder().Instance(); }

SubwingManagerC* SubwingManagerC::Create(ServicesC services) { return WingHolder().Create(services); }

void SubwingManagerC::Shutdown() { WingHolder().Shutdown(); }

int SubwingManagerC::GroupStart(GroupE group) const
{
    // Slots 0..5 are A, 6..11 B, 12..17 C and 18 the single wing; this is not the enum's order,
    // where SINGLE comes before C.
    switch (group) {
    case GroupE::A:
        return 0;
    case GroupE::B:
        return GROUP_SIZE;
    case GroupE::C:
        return 2 * GROUP_SIZE;
    default:
        return 3 * GROUP_SIZE;
    }
}

int SubwingManagerC::GroupLength(GroupE group) const { return group == GroupE::SINGLE ? 1 : GROUP_SIZE; }

SubwingDeviceC& SubwingManagerC::Wing(GroupE group, int index) { return *m_wings[GroupStart(group) + index]; }

SubwingDeviceC* SubwingManagerC::WingWithHandle(std::int32_t handle) const
{
    if (handle == 0)
        return nullptr;
    for (const auto& wing : m_wings)
        if (wing->Handle() == handle)
            return wing.get();
    return nullptr;
}

SubwingDeviceC* SubwingManagerC::ActiveWithHandle(std::int32_t handle) const
{
    for (SubwingDeviceC* wing : m_active)
        if (wing != nullptr && handle != 0 && wing->Handle() == handle)
            return wing;
    return nullptr;
}

void SubwingManagerC::WingConnected(int group, std::int32_t handle)
{
    // Zero would look like a free slot, and a handle reported twice would take two slots.
    if (handle == 0 || WingWithHandle(handle) != nullptr)
        return;
    const GroupE which = group >= 0 && group <= static_cast<int>(GroupE::C) ? static_cast<GroupE>(group) : GroupE::C;
    // Taking the first free slot keeps the group packed; when the group is full, the handle is not
    // stored.
    for (int i = 0; i < GroupLength(which); ++i) {
        SubwingDeviceC& wing = Wing(which, i);
        if (wing.Handle() == 0) {
            wing.SetHandle(handle);
            break;
        }
    }
    Layout();
}

void SubwingManagerC::WingDisconnected(std::int32_t handle)
{
    for (const GroupE group : {GroupE::A, GroupE::B, GroupE::SINGLE, GroupE::C}) {
        const int length = GroupLength(group);
        for (int i = 0; i < length; ++i) {
            if (handle == 0 || Wing(group, i).Handle() != handle)
                continue;
            // The later wings move down by one; the last is freed.
            for (int j = i; j + 1 < length; ++j)
                Wing(group, j).SetHandle(Wing(group, j + 1).Handle());
            // In a full group the last slot still holds a handle after the shift, so it is
            // cleared: 5, 7, 9 become 7, 9, 0 when 5 goes.
            Wing(group, length - 1).Place(SubwingDeviceC::NOT_LAID_OUT, SubwingDeviceC::NOT_LAID_OUT, 0);
            // Handles have moved between wing objects, so submaster ranges and pictures must be
            // assigned again.
            Layout();
            return;
        }
    }
}

void SubwingManagerC::Layout()
{
    // Stops at the first free slot, so a gap would hide the wings behind it.
    const auto countPresent = [this](GroupE group) {
        int count = 0;
        while (count < GroupLength(group) && Wing(group, count).Handle() != 0)
            ++count;
        return count;
    };
    const int nA = countPresent(GroupE::A);
    // A and B share six places: with 4 A wings and 5 B wings, nB is 2 and three B wings wait.
    const int nB = std::min(countPresent(GroupE::B), GROUP_SIZE - nA);
    const bool single = Wing(GroupE::SINGLE, 0).Handle() != 0;
    const int total = nA + nB + (single ? 1 : 0);
    const int p = m_page;

    std::vector<SubwingDeviceC*> placed;
    int c = 0;
    const auto place = [&](SubwingDeviceC& wing) {
        if (static_cast<int>(placed.size()) >= ACTIVE_COUNT)
            return;
        // The left rows of the wings run on without a gap, then the right rows follow. With p = 1
        // and total = 4 the first wing gets 20 and 60, the next 30 and 70; with p = 9 and total =
        // 2 the first right row wraps from 200 to 0.
        wing.Place((PAGE_SPAN * p + c) % LAYOUT_SPAN, (PAGE_SPAN * p + ROW_SPAN * total + c) % LAYOUT_SPAN,
                   wing.Handle());
        placed.push_back(&wing);
        c += ROW_SPAN;
    };
    for (int i = nA - 1; i >= 0; --i)
        place(Wing(GroupE::A, i));
    if (single)
        place(Wing(GroupE::SINGLE, 0));
    for (int i = 0; i < nB; ++i)
        place(Wing(GroupE::B, i));

    const int l = countPresent(GroupE::C);
    for (int m = 0; m < l && static_cast<int>(placed.size()) < ACTIVE_COUNT; ++m) {
        SubwingDeviceC& wing = Wing(GroupE::C, m);
        const int h = ROW_SPAN * m;
        // Continues after the wings above: with p = 1, total = 4 and l = 2 the two wings get 100
        // and 120, then 110 and 130. l also counts group C wings that find no room.
        wing.Place((h + PAGE_SPAN * (p + total)) % LAYOUT_SPAN, (h + ROW_SPAN * (l + 2 * (p + total))) % LAYOUT_SPAN,
                   wing.Handle());
        placed.push_back(&wing);
    }
    // Wings left out wait for a layout with room for them.
    for (const auto& wing : m_wings)
        if (wing->Handle() != 0 && std::find(placed.begin(), placed.end(), wing.get()) == placed.end())
            wing->Place(SubwingDeviceC::NOT_LAID_OUT, SubwingDeviceC::NOT_LAID_OUT, wing->Handle());
    m_active.fill(nullptr);
    std::copy(placed.begin(), placed.end(), m_active.begin());
}

void SubwingManagerC::OnKey(std::int32_t handle, int key, int edge)
{
    SubwingDeviceC* wing = ActiveWithHandle(handle);
    if (wing == nullptr)
        return;
    if (!m_pageMode) {
        wing->BumpKey(key, edge);
        return;
    }
    if (key < SubwingDeviceC::FIRST_KEY || key > SubwingDeviceC::LAST_UPPER_KEY)
        return;
    const int page = key - SubwingDeviceC::FIRST_KEY;
    const bool newPage = page != m_page;
    // Set before SetPageMode, which hands m_page to the wings. Picking the current page again just
    // ends page mode.
    m_page = page;
    SetPageMode(false);
    if (newPage)
        Layout();
}

void SubwingManagerC::FaderMoved(std::int32_t handle, int fader, int value)
{
    if (SubwingDeviceC* wing = ActiveWithHandle(handle))
        wing->FaderMoved(fader, value);
}

void SubwingManagerC::OnBitmapEcho(std::int32_t handle)
{
    // A wing no longer laid out may still have a write in flight, so the search is not limited to
    // the active ones.
    if (SubwingDeviceC* wing = WingWithHandle(handle))
        wing->OnBitmapEcho();
}

void SubwingManagerC::SetPageMode(bool pageMode)
{
    // When a page pick has already ended page mode, the page key's later release changes nothing
    // here.
    if (pageMode == m_pageMode)
        return;
    m_pageMode = pageMode;
    for (SubwingDeviceC* wing : m_active)
        if (wing != nullptr)
            wing->SetPageMode(pageMode, m_page);
}

void SubwingManagerC::DoRefresh()
{
    if (m_services.submasters == nullptr)
        return;
    std::vector<int> changed;
    for (int index = 0; index < SubmasterCacheC::SUBMASTER_COUNT; ++index) {
        const SubmasterCacheC::RecordC* record = m_services.submasters->GetRecord(index);
        const CopyC now{record->m_independent, record->m_inhibitive, record->m_levelPercent, record->m_noLevels};
        if (now == m_copy[index])
            continue;
        // Updated even with no active wing; a wing placed later draws its cells in Place.
        m_copy[index] = now;
        changed.push_back(index);
    }
    if (changed.empty())
        return;
    for (SubwingDeviceC* wing : m_active)
        if (wing != nullptr)
            wing->DrawCells(changed);
}
