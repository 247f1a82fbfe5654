// An arbitrary snapshot record recalled over a fake workspace of three
// areas with fader-module slots and a combined module, then recorded again.
// Whatever the record holds, the recall never crashes, applies at most 511
// display records, gives every display a distinct tab number in 1..511 and
// never makes a display of a type the workspace cannot make.
//
// Input: byte 0 picks the console's context kind (bit 0: live or not), own
// record or show snapshot (bit 1) and the combined module (bit 2); the rest
// is the record in the layout file's archive form (version 5).

#include "Archive/TambFile.h"
#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Displays/Base/IFaderModuleC.h"
#include "Console/Displays/Base/ISnapshotViewC.h"
#include "Console/Workspace/ISnapshotConsoleC.h"
#include "Console/Workspace/ISnapshotWorkspaceC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceSnapshotC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/SnapshotDataC.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Each run parses the input into a snapshot record, recalls it into in-memory fakes and then
// checks the state the fakes were left in. The workspace fake owns its areas, module slots and
// combined module, and each area owns its tabs; the interfaces hand out only borrowed pointers to
// them. Adding a display books its tab number in a set that closing all displays empties, so
// numbers stay unique between two closings. Breaches trap either inside a fake, at the moment of a
// bad call, or in the entry point after the recall.
constexpr int MAX_NUMBER = 511;
constexpr std::int32_t ARCHIVE_VERSION = 5;
const std::set<int> KNOWN_TYPES = {4, 5, 10, 11, 20, 23, 25, 26, 44, 52, 61};

// Traps by itself instead of using assert, so the checks also hold in builds that define NDEBUG.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// One object stands behind all three interfaces, so a value set through one of them is read back
// from the same fields when the workspace is recorded again.
class FakeDisplayC : public IDisplayC, public IFaderModuleC, public ISnapshotViewC {
public:
    FakeDisplayC(int type, int number) : m_type(type), m_number(number) {}
    int GetDisplayType() const override { return m_type; }
    int GetNumber() const override { return m_number; }
    // Only type 5 offers a fader module. A slot opened with type 4 holds a display but answers
    // null here, so the recall meets both cases.
    IFaderModuleC* GetFaderModule() override { return m_type == 5 ? this : nullptr; }
    int GetPage(bool top) const override { return top ? topPage : bottomPage; }
    // The conditional yields the field itself, not a copy, so the assignment lands in topPage or
    // bottomPage.
    void SetPage(bool top, int page) override { (top ? topPage : bottomPage) = page; }
    int GetSelectionValue() const override { return selection; }
    void SetSelectionValue(int value) override { selection = value; }
    int GetParkMode() const override { return park; }
    void SetParkMode(int mode) override { park = mode; }
    void SetNamedLists(const NamedListsC& value) override { lists = value; }
    NamedListsC GetNamedLists() const override { return lists; }

    int topPage = 0;
    int bottomPage = 0;
    int selection = 0;
    // Starts at a value the final park check accepts, so a type 44 display whose park mode the
    // recall never sets still passes.
    int park = 9;
    NamedListsC lists;

private:
    int m_type;
    int m_number;
};

class FakeAreaC : public IWorkspaceAreaC {
public:
    explicit FakeAreaC(int monitor) : m_monitor(monitor) {}
    int GetMonitorNumber() const override { return m_monitor; }
    // The pointers are borrowed and follow tab order; they dangle once CloseAllDisplays has
    // cleared the tabs.
    std::vector<IDisplayC*> GetPages() const override
    {
        std::vector<IDisplayC*> pages;
        for (const auto& page : tabs)
            pages.push_back(page.get());
        return pages;
    }
    IDisplayC* GetCurrentPage() const override { return current; }
    bool IsVisible() const override { return true; }
    void SetAreaEnabled(bool) override {}
    void SetTabControlEnabled(bool) override {}
    void SetTabControlActive(bool) override {}
    void ActivateWindow(bool) override {}
    QWidget* GetWindow() const override { return nullptr; }

    std::vector<std::unique_ptr<FakeDisplayC>> tabs;
    // Points into tabs without owning, so it has to be reset whenever the tabs are cleared.
    IDisplayC* current = nullptr;

private:
    int m_monitor;
};

class FakeWorkspaceC : public ISnapshotWorkspaceC {
public:
    // With the combined module, slots 1 and 2 start filled as well; slot 0 starts empty either
    // way. Module displays carry number 0, outside the tab range, and never enter an area's tabs
    // or the set of used numbers.
    explicit FakeWorkspaceC(int contextKind, bool combined) : m_contextKind(contextKind)
    {
        for (int monitor = 1; monitor <= 3; ++monitor)
            areas.push_back(std::make_unique<FakeAreaC>(monitor));
        if (combined) {
            slots[1] = std::make_unique<FakeDisplayC>(5, 0);
            slots[2] = std::make_unique<FakeDisplayC>(5, 0);
            combinedModule = std::make_unique<FakeDisplayC>(5, 0);
        }
    }

    bool IsCIALarge() const override { return large; }
    void ToggleCIASize() override { large = !large; }
    int GetContextKind() const override { return m_contextKind; }
    int GetChannelViewKind() const override { return viewKind; }
    void SetChannelViewKind(int kind) override { viewKind = kind; }
    void CheckCursorModeExit() override {}
    // The range check comes before the indexing, so a bad slot from the record traps here instead
    // of reading past the array. An empty slot gives null.
    IDisplayC* GetModuleSlot(int slot) const override
    {
        Check(slot >= 0 && slot < MODULE_SLOTS);
        return slots[static_cast<std::size_t>(slot)].get();
    }
    bool OpenFaderModule(int slot, int type) override
    {
        Check(slot >= 0 && slot < MODULE_SLOTS && (type == 4 || type == 5));
        auto& module = slots[static_cast<std::size_t>(slot)];
        // A filled slot keeps its module whatever type is asked for: a slot holding type 5 still
        // holds it after a request for type 4.
        if (module == nullptr)
            module = std::make_unique<FakeDisplayC>(type, 0);
        return true;
    }
    void CloseFaderModule(int slot) override
    {
        Check(slot >= 0 && slot < MODULE_SLOTS);
        slots[static_cast<std::size_t>(slot)].reset();
        // The combined module goes with either side slot, 1 or 2, while closing slot 0 leaves it
        // alone.
        if (slot != 0)
            combinedModule.reset();
    }
    IDisplayC* GetCombinedModule() const override { return combinedModule.get(); }
    bool IsCombinedModuleShown() const override { return shown; }
    void HideCombinedModule() override { shown = false; }
    bool IsPairExpanded() const override { return false; }
    bool IsPairTop() const override { return false; }
    TObjectId GetSavedFaderTarget() const override { return saved; }
    int GetSavedFaderPage() const override { return savedPage; }
    void SetSavedFader(const TObjectId& target, int page) override
    {
        saved = target;
        savedPage = page;
    }
    void ShowCombinedModule(IDisplayC* module, bool, bool) override
    {
        // Traps if the recall shows the combined module after closing slot 1 or 2, since that has
        // already destroyed it.
        Check(module != nullptr && combinedModule != nullptr);
        shown = true;
    }
    std::vector<IWorkspaceAreaC*> GetSnapshotAreas() const override
    {
        std::vector<IWorkspaceAreaC*> result;
        for (const auto& area : areas)
            result.push_back(area.get());
        return result;
    }
    std::vector<IDisplayC*> GetRecordedDisplays(IWorkspaceAreaC* area, IDisplayC*& current) const override
    {
        current = area->GetCurrentPage();
        return area->GetPages();
    }
    int GetActiveTabNumber() const override { return 0; }
    // Searches tabs only, so the slot modules with their number 0 are never found.
    IDisplayC* FindDisplayByNumber(int number) const override
    {
        for (const auto& area : areas) {
            for (const auto& page : area->tabs) {
                if (page->GetNumber() == number)
                    return page.get();
            }
        }
        return nullptr;
    }
    IWorkspaceAreaC* FindAreaByMonitor(int monitor) const override
    {
        for (const auto& area : areas) {
            if (area->GetMonitorNumber() == monitor)
                return area.get();
        }
        return nullptr;
    }
    IWorkspaceAreaC* AreaForNewDisplay() const override { return areas.back().get(); }
    void CloseAllDisplays() override
    {
        for (auto& area : areas) {
            area->tabs.clear();
            area->current = nullptr;
        }
        // Without this, a recalled display would find its old number still taken and be given
        // another one. The module slots and the added counter are left as they are.
        used.clear();
    }
    IDisplayC* AddRecordedDisplay(IWorkspaceAreaC* area, int type, int number) override
    {
        // Counted before any refusal, so the limit checked after the recall covers attempts, not
        // just displays that were made.
        ++added;
        if (KNOWN_TYPES.count(type) == 0)
            return nullptr;
        // A number that is out of range or taken is replaced by the lowest free one: with 1, 2 and
        // 4 in use, a request for 4, 0 or 600 gives 3.
        if (number < 1 || number > MAX_NUMBER || used.count(number) != 0) {
            number = 0;
            for (int free = 1; free <= MAX_NUMBER && number == 0; ++free) {
                if (used.count(free) == 0)
                    number = free;
            }
            // Still 0 only when all 511 numbers are in use; the caller then gets null, as for an
            // unknown type.
            if (number == 0)
                return nullptr;
        }
        used.insert(number);
        // The downcast holds because every area this workspace hands out is a FakeAreaC.
        auto* fake = static_cast<FakeAreaC*>(area);
        fake->tabs.push_back(std::make_unique<FakeDisplayC>(type, number));
        // The pointer survives later growth of the vector, which moves the unique_ptr and not the
        // display.
        return fake->tabs.back().get();
    }
    void SelectTab(IWorkspaceAreaC* area, IDisplayC* display) override
    {
        static_cast<FakeAreaC*>(area)->current = display;
    }
    bool ShowDisplayByNumber(int number) override { return FindDisplayByNumber(number) != nullptr; }
    int GetGroupSize() const override { return 0; }
    void DissolveGroup() override {}
    void ExtendGroup() override {}
    void ToggleGroupExpanded() override {}
    std::string GetSheetName(IDisplayC*) const override { return {}; }
    void LoadSheet(IDisplayC*, const std::string&) override {}

    std::vector<std::unique_ptr<FakeAreaC>> areas;
    std::unique_ptr<FakeDisplayC> slots[MODULE_SLOTS];
    std::unique_ptr<FakeDisplayC> combinedModule;
    std::set<int> used;
    bool large = true;
    bool shown = false;
    int viewKind = 6;
    TObjectId saved;
    int savedPage = 0;
    int added = 0;

private:
    int m_contextKind;
};

class FakeConsoleC : public ISnapshotConsoleC {
public:
    FaderPagesC* GetShowFaderPages() override { return &pages; }
    // Commands are counted but not carried out, so they cannot change the workspace during a
    // recall.
    void QueueCommand(const CommandItemListC&) override { ++queued; }
    FaderPagesC pages;
    int queued = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Keeps data[0] readable and size - 1 from wrapping round.
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    SnapshotDataC record;
    TambFile reader;
    const std::int32_t version = ARCHIVE_VERSION;
    if (!reader.OpenMemoryForRead(data + 1, static_cast<std::uint32_t>(size - 1), false, &version))
        return 0;
    record.Serialize(reader);
    reader.Close();

    // A first byte of 5, for example, gives context kind 6 with the combined module, and passes
    // false as the second argument of Recall.
    FakeWorkspaceC workspace((mode & 1) != 0 ? 6 : 1, (mode & 4) != 0);
    FakeConsoleC console;
    WorkspaceSnapshotC snapshots(workspace, console);
    snapshots.Recall(record, (mode & 2) != 0);
    Check(workspace.added <= WorkspaceSnapshotC::MAX_DISPLAY_RECORDS);
    // One set serves all three areas, so the same number on two different monitors is caught too.
    std::set<int> numbers;
    for (const auto& area : workspace.areas) {
        for (const auto& page : area->tabs) {
            Check(KNOWN_TYPES.count(page->GetDisplayType()) != 0);
            Check(page->GetNumber() >= 1 && page->GetNumber() <= MAX_NUMBER);
            Check(numbers.insert(page->GetNumber()).second);
            if (page->GetDisplayType() == 44)
                Check(page->park == 9 || page->park == 10 || page->park == 26);
        }
    }

    SnapshotDataC again;
    snapshots.Record(again);
    // The set holds one number per tab, as a duplicate would have trapped above, so its size is
    // the count of open displays. Recording must yield exactly that many, without the slot
    // modules.
    Check(again.Displays().size() == numbers.size());
    return 0;
}
