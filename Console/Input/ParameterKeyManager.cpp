/*
 * Builds pages of parameter keys from the parameter types in use and hands them out by row and
 * slot. Refresh reads the inputs under the context lock, compares them with those of the last
 * rebuild, and only on a difference collects the types, sorts them per category and lays them out
 * in pages. The observer enters by the same Refresh after marking the data as changed. Attach must
 * supply a context before any keys can be built from a selection.
 */
#include "Console/Input/ParameterKeyManager.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Core/SingletonHolder.h"
#include "Engine/Context/ContextC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

#include <memory>

namespace {
SingletonHolder<ParameterKeyManager> s_parameterKeyManager(NamedLock::ParameterKeyManager);

constexpr int PK_HIGHEST_PRIORITY = 1000;
constexpr int KIND_CHANNEL_SELECTION = 19;

// The category headers of rows 3..5.
const char* ParameterKeyHeaderOf(int row)
{
    switch (row) {
    case 3:
        return "Image";
    case 4:
        return "Form";
    case 5:
        return "Shutter";
    default:
        return nullptr;
    }
}

// Palette kinds.
constexpr int PK_PALETTE_INTENSITY = 1;
constexpr int PK_PALETTE_FOCUS = 2;
constexpr int PK_PALETTE_COLOR = 3;
constexpr int PK_PALETTE_BEAM = 4;
} // namespace

ParameterKeyManager::ParameterKeyManager(ParameterKeyServicesC services) { Attach(services); }

// The observer leaves its notifier itself, when that still exists.
ParameterKeyManager::~ParameterKeyManager() = default;

// Nothing is rebuilt here; keys made from the former services stay until the next Refresh.
void ParameterKeyManager::Attach(ParameterKeyServicesC services)
{
    if (DataNotifierC* old = m_observer.RegisteredWith(); old != nullptr && old != services.notifier) {
        old->Unregister(&m_observer);
    }
    m_services = services;
    if (m_services.notifier != nullptr) {
        m_services.notifier->Register(&m_observer, DataNotifierC::KIND_PATCH);
        m_services.notifier->Register(&m_observer, KIND_CHANNEL_SELECTION);
    }
}

ParameterKeyManager* ParameterKeyManager::Instance() { return s_parameterKeyManager.Instance(); }

ParameterKeyManager* ParameterKeyManager::Existing() { return s_parameterKeyManager.Existing(); }

void ParameterKeyManager::Shutdown() { s_parameterKeyManager.Shutdown(); }

// The array is indexed by category, not by row: index 1 belongs to row 0. BuildRows looks at
// indexes 1 to 7 only, so the flags at 0, 8 and 9 have no row to fill.
ParameterKeyManager::CategoryFlags ParameterKeyManager::EnabledCategories(int targetKind, int list)
{
    CategoryFlags enabled{};
    if (targetKind == TargetType::SUBMASTER) {
        enabled[1] = true;
    } else if (targetKind == TargetType::PALETTE) {
        switch (list) {
        case PK_PALETTE_INTENSITY:
            enabled[1] = true;
            break;
        case PK_PALETTE_FOCUS:
            enabled[2] = true;
            break;
        case PK_PALETTE_COLOR:
            enabled[3] = true;
            break;
        case PK_PALETTE_BEAM:
            // Categories 4, 5 and 6 fill rows 3 to 5, the rows with a header; category 8 has no
            // row.
            enabled[4] = enabled[5] = enabled[6] = enabled[8] = true;
            break;
        // An unknown palette kind enables nothing, which empties every row at the next rebuild.
        default:
            break;
        }
    } else {
        enabled.fill(true);
    }
    return enabled;
}

void ParameterKeyManager::Refresh()
{
    if (ContextWrapperC* context = m_services.context) {
        // The guard covers both reading the inputs and building from them, so the stored inputs
        // describe exactly the state the keys came from. It ends with this block, before Touch
        // tells the observers.
        ScopedTrackedLockC guard(context->GetLock(), "ParameterKeyManager Refresh");
        const InputsC inputs = ReadInputs();
        if (NeedsRebuild(inputs)) {
            RebuildFromSelection(inputs);
            m_built = inputs;
            m_haveBuilt = true;
            // Cleared only after a rebuild, so a change delivered while there is no context stays
            // pending until one is attached.
            m_dataChanged = false;
            ++m_rebuilds;
        } else {
            // The same types are in use: so is any priority out of range.
            for (int error = 0; error < m_priorityErrors; ++error) {
                LogPriorityError();
            }
        }
    }
    ClampPages();
    Touch(0.0);
}

// Whatever can't be reached keeps its default, so a show or selection that appears or disappears
// also makes the inputs differ.
ParameterKeyManager::InputsC ParameterKeyManager::ReadInputs() const
{
    InputsC inputs;
    ContextWrapperC* context = m_services.context;
    if (context == nullptr) {
        return inputs;
    }
    if (const ContextC* own = context->GetOwnContext()) {
        inputs.targetKind = own->GetKind();
        inputs.targetList = static_cast<int>(own->GetCurrentTarget().list);
    }
    if (ShowDocumentC* show = context->GetShowDocument()) {
        inputs.show = show;
        inputs.patch = show->GetPatch();
        if (const ParameterTypeTableC* table = show->GetParameterTypeTable()) {
            inputs.table = table;
            inputs.typeCount = table->Count();
        }
    }
    if (const ChannelLevelListC* selection = context->GetSelection()) {
        inputs.selection = selection;
        // The pointer alone would miss a selection edited in place, so its stamp and count are
        // compared as well.
        inputs.selectionStamp = selection->GetLayoutStamp();
        inputs.selectionCount = selection->Count();
    }
    if (const ChannelLevelListC* last = context->GetLastSelection()) {
        inputs.lastSelection = last;
        inputs.lastSelectionStamp = last->GetLayoutStamp();
        inputs.lastSelectionCount = last->Count();
    }
    inputs.wholePatch = m_wholePatch;
    inputs.filterMode = m_filterMode;
    return inputs;
}

bool ParameterKeyManager::NeedsRebuild(const InputsC& inputs) const
{
    if (!m_haveBuilt || m_dataChanged || !(inputs == m_built)) {
        return true;
    }
    // Without the notifier's kind 18 an edited patch would go unseen.
    if (m_observer.RegisteredWith() == nullptr) {
        return true;
    }
    // The table's pointer and count stay the same when a type is merely edited, so the modified
    // flag is asked too. While it stays set, every pass rebuilds.
    return inputs.table != nullptr && inputs.table->IsModified();
}

// Picks the source of the types: the whole patch when the flag is set, else the selection, else
// the previous selection when the current one is missing or empty. If no collection results,
// BuildRows isn't called and the old rows remain.
void ParameterKeyManager::RebuildFromSelection(const InputsC& inputs)
{
    m_priorityErrors = 0;
    ContextWrapperC* context = m_services.context;
    const CategoryFlags enabled = EnabledCategories(inputs.targetKind, inputs.targetList);
    ShowDocumentC* show = context != nullptr ? context->GetShowDocument() : nullptr;
    // Without a table or a patch there is no collection of either kind.
    if (show != nullptr && show->GetParameterTypeTable() != nullptr && show->GetPatch() != nullptr) {
        std::unique_ptr<IntMapC> types;
        if (m_wholePatch) {
            types = ParameterTypesInUse(nullptr, show);
        } else {
            const ChannelLevelListC* selection = context->GetSelection();
            if (selection == nullptr || selection->IsEmpty()) {
                selection = context->GetLastSelection();
            }
            // This test must stay: a null selection passed to ParameterTypesInUse asks for the
            // whole patch, as in the branch above.
            if (selection != nullptr) {
                types = ParameterTypesInUse(selection, show);
            }
        }
        if (types != nullptr) {
            BuildRows(*types, enabled);
        }
    }
}

// Works in two passes: the first sorts the type ids into one ordered map per category, the second
// lays out the maps of the enabled categories. The ids must arrive in ascending order, because
// types without a priority are numbered as they come.
void ParameterKeyManager::BuildRows(const IntMapC& types, const CategoryFlags& enabled)
{
    for (auto& order : m_orderMaps) {
        order.clear();
    }
    m_priorityErrors = 0;
    int counter = FIRST_UNPRIORITISED;
    for (const auto& [id, type] : types.Records()) {
        const int priority = type.GetValue();
        // Smaller keys come first: priority 1000 gives 0 and priority 1 gives 999, while types
        // without a priority count up from 10001 and so follow all of these. Priority 1001 gives
        // -1, which is logged and left out.
        const int key = priority >= 1 ? PK_HIGHEST_PRIORITY - priority : counter++;
        if (key < 0) {
            ++m_priorityErrors;
            LogPriorityError();
            continue;
        }
        const int category = type.GetCategory();
        // The category indexes m_orderMaps below, so a value outside 0 to 9 must be dropped first.
        if (category < 0 || category >= CATEGORY_COUNT) {
            continue;
        }
        m_orderMaps[static_cast<std::size_t>(category)][key] = id;
    }
    for (int row = 0; row < ROW_COUNT; ++row) {
        // Cleared before the flag is tested, so a row the target doesn't admit ends up without
        // pages.
        m_rows[static_cast<std::size_t>(row)].clear();
        const int category = row + 1;
        if (enabled[static_cast<std::size_t>(category)]) {
            BuildRow(row, m_orderMaps[static_cast<std::size_t>(category)], types);
        }
    }
}

// Pages are added while types remain, so an empty order gives no page at all, not even one with
// the "All NPs" key on row 0. A page holds five types, or four where slot 0 takes the header: 12
// types need three pages on row 1 (5, 5, 2) and also three on row 3 (4, 4, 4).
void ParameterKeyManager::BuildRow(int row, const std::map<int, int>& order, const IntMapC& types)
{
    std::vector<PageC>& pages = m_rows[static_cast<std::size_t>(row)];
    const char* header = ParameterKeyHeaderOf(row);
    auto next = order.begin();
    bool more = false;
    while (next != order.end()) {
        PageC& page = pages.emplace_back();
        for (int slot = 0; slot < KEY_COUNT - 1; ++slot) {
            ParameterKeyC& key = page[static_cast<std::size_t>(slot)];
            if (slot == 0 && header != nullptr) {
                key = {QString::fromLatin1(header), KEY_CATEGORY, row + 1};
            } else if (next != order.end()) {
                const ParameterTypeC* type = types.Find(next->second);
                const char* name = type != nullptr ? type->GetName() : nullptr;
                key = {type != nullptr ? QString::fromUtf8(name != nullptr ? name : "") : QStringLiteral("No name"),
                       KEY_PARAMETER, next->second};
                ++next;
            }
        }
        ParameterKeyC& last = page[KEY_COUNT - 1];
        if (row == 0) {
            last = m_filterMode ? ParameterKeyC{QStringLiteral("Clear Filter"), KEY_CLEAR_FILTER, 0}
                                : ParameterKeyC{QStringLiteral("All NPs"), KEY_ALL_NPS, 0};
        } else if (next != order.end() || more) {
            last = {QStringLiteral("More"), KEY_MORE, row};
            more = true;
        }
    }
}

void ParameterKeyManager::ClampPages()
{
    for (int row = 0; row < ROW_COUNT; ++row) {
        int& shown = m_rowPage[static_cast<std::size_t>(row)];
        // A page that no longer exists falls back to the first, not to the nearest: page 2 of 3
        // becomes page 0 when two pages remain. A row without pages is set to 0 as well.
        if (shown > GetPageCount(row) - 1) {
            shown = 0;
        }
    }
}

void ParameterKeyManager::LogPriorityError()
{
    MessageLogWrapper* log = m_services.log != nullptr ? m_services.log : MessageLogWrapper::Instance();
    log->LogError(QStringLiteral("Parameter Mapping priority Error"), QStringLiteral("423"));
}

int ParameterKeyManager::GetPage(int row) const
{
    return row >= 0 && row < ROW_COUNT ? m_rowPage[static_cast<std::size_t>(row)] : 0;
}

int ParameterKeyManager::GetPageCount(int row) const
{
    return row >= 0 && row < ROW_COUNT ? static_cast<int>(m_rows[static_cast<std::size_t>(row)].size()) : 0;
}

// Out-of-range pages wrap, so a caller can step by one without knowing the count: with three
// pages, 3 becomes 0 and -1 becomes 2. Observers are told even when the row is out of range and
// nothing changed.
void ParameterKeyManager::SetPage(int row, int page)
{
    if (row >= 0 && row < ROW_COUNT) {
        const int count = GetPageCount(row);
        if (page < 0) {
            page = count > 0 ? count - 1 : 0;
        } else if (page >= count) {
            page = 0;
        }
        m_rowPage[static_cast<std::size_t>(row)] = page;
    }
    Touch(0.0);
}

// The pointer leads into the row's own pages and is valid only until the next rebuild clears them,
// so don't keep it across a Refresh.
const ParameterKeyC* ParameterKeyManager::GetKey(int slot, int row) const
{
    if (slot < 0 || slot >= KEY_COUNT || row < 0 || row >= ROW_COUNT) {
        return nullptr;
    }
    const std::vector<PageC>& pages = m_rows[static_cast<std::size_t>(row)];
    const int page = m_rowPage[static_cast<std::size_t>(row)];
    if (page < 0 || page >= static_cast<int>(pages.size())) {
        return nullptr;
    }
    return &pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(slot)];
}

// Searches by value, since the maps are keyed by sort order. They hold the types of the last
// BuildRows, including categories whose rows are disabled. A result of 0 can mean category 0 or a
// type that wasn't found.
int ParameterKeyManager::GetCategoryOfParameter(int type) const
{
    for (int category = 0; category < CATEGORY_COUNT; ++category) {
        for (const auto& [key, id] : m_orderMaps[static_cast<std::size_t>(category)]) {
            if (id == type) {
                return category;
            }
        }
    }
    return 0;
}
