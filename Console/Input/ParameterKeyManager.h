#pragma once
// The parameter keys of the CIA's button strip: one row per parameter
// category (row i shows category i + 1: intensity, focus, colour, image,
// form, shutter, control), six keys per page, as many pages as the row
// needs. Built from the parameter types
// in use by the user's selection (or by the whole patch while the
// Filter_Mode or Parameter_View key is held), ordered in each row by the
// types' mapping priority (1000 first, then 1, then the types without one
// by id). Rows that cannot apply to the command's target are left empty: a
// submaster takes intensity only, a palette the categories of its kind.
//
// Keys: a parameter sends 223 with its type id; rows 3..5 start each page
// with a category header (383, the category); key 6 of row 0 is "All NPs"
// (513), or "Clear Filter" (671) while Filter_Mode is held; key 6 of the
// other rows is "More" (304, the row) on every page of a row that needs
// more than one. After every pass the observers are told (number 0).
//
// Besides the main pass's rebuild, the manager rebuilds in the notifier's
// dispatch of a pass in which the patch (data kind 18) or the channel
// selection (19) changed: its observer (divider 1) is registered for both
// kinds with the notifier it is attached to, and unregistered when it is
// attached elsewhere or destroyed.
//
// The observers are told after every main pass, but a pass rebuilds only
// when something the keys come from moved: the command's target, the show,
// its patch (a delivered kind 18) or its parameter types, the selection or
// the previous one (their layout stamps), the whole-patch or filter flags,
// or a delivered kind 19. Without a notifier the patch cannot be followed,
// so every pass rebuilds.
//
// GUI thread only; the singleton's lock ("ParameterKeyManager") guards
// creation. Refresh takes the context lock ("ParameterKeyManager Refresh")
// while it reads the selection and the patch, which the fade thread and
// the commands change, and releases it before the observers are told.

#include "Console/Core/DataObserverC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class ChannelLevelListC;
class ContextWrapperC;
class DataNotifierC;
class IntMapC;
class MessageLogWrapper;
class ParameterTypeTableC;
class PatchCollectionC;
class ShowDocumentC;

// A parameter key: label, the key id it sends (-1: nothing) and the value
// sent with it (type id, category or row).
struct ParameterKeyC {
    QString m_label;
    int m_keyId = -1;
    int m_value = 0;
};

// What the manager reads; null members: no context (nothing is rebuilt),
// the application's message-log wrapper, no notifier (rebuilt only by the
// main pass).
struct ParameterKeyServicesC {
    ContextWrapperC* context = nullptr;
    MessageLogWrapper* log = nullptr;
    DataNotifierC* notifier = nullptr;
};

class ParameterKeyManager : public ChangeSetC {
public:
    static constexpr int ROW_COUNT = 7;
    static constexpr int KEY_COUNT = 6;
    static constexpr int CATEGORY_COUNT = 10;
    static constexpr int KEY_PARAMETER = 223;
    static constexpr int KEY_CATEGORY = 383;
    static constexpr int KEY_MORE = 304;
    static constexpr int KEY_ALL_NPS = 513;
    static constexpr int KEY_CLEAR_FILTER = 671;
    static constexpr int FIRST_UNPRIORITISED = 10001;

    using PageC = std::array<ParameterKeyC, KEY_COUNT>;
    using CategoryFlags = std::array<bool, CATEGORY_COUNT>;

    explicit ParameterKeyManager(ParameterKeyServicesC services = {});
    ~ParameterKeyManager() override;
    ParameterKeyManager(const ParameterKeyManager&) = delete;
    ParameterKeyManager& operator=(const ParameterKeyManager&) = delete;

    static ParameterKeyManager* Instance();
    // The instance when the workspace made it, else null.
    static ParameterKeyManager* Existing();
    static void Shutdown();
    // Binds the manager to the console (the workspace does so after making
    // it); moves the observer's registration to the services' notifier.
    void Attach(ParameterKeyServicesC services);
    // The notifier's observer of kinds 18 and 19 (diagnostics and tests).
    const DataObserverC& GetObserver() const { return m_observer; }

    // The main pass's rebuild: the categories the target admits, the types
    // in use, the rows; then the shown pages are clamped and a change is
    // reported. Without a show or types in use the rows stay as they were;
    // with the same inputs as the last rebuild they stay too (see above).
    // Takes the context lock.
    void Refresh();
    // Steps 4 and 5 of the rebuild on a given collection (ascending ids).
    void BuildRows(const IntMapC& types, const CategoryFlags& enabled);
    // The categories a command target admits (kind: the context's target
    // kind; list: its list number, for a palette the palette kind).
    static CategoryFlags EnabledCategories(int targetKind, int list);

    int GetPage(int row) const;
    // Negative: the last page; the page count or more: page 0.
    void SetPage(int row, int page);
    using ChangeNotifierC::GetKey;
    // Key 0..5 of the shown page of row 0..6; null outside or without pages.
    const ParameterKeyC* GetKey(int slot, int row) const;
    int GetPageCount(int row) const;
    // Rebuilds made so far (diagnostics and tests).
    int GetRebuildCount() const { return m_rebuilds; }
    // The first category (0..9) whose order holds the type; 0 when none.
    int GetCategoryOfParameter(int type) const;

    // The input processor: while Filter_Mode or Parameter_View is held the
    // keys come from the whole patch; while Filter_Mode is held row 0 offers
    // "Clear Filter". Both take effect on the next rebuild.
    void SetWholePatch(bool on) { m_wholePatch = on; }
    void SetFilterMode(bool on) { m_filterMode = on; }

private:
    // The notifier's observer: a delivered kind rebuilds the keys.
    class RefreshObserverC final : public DataObserverC {
    public:
        explicit RefreshObserverC(ParameterKeyManager& owner) : DataObserverC(1), m_owner(owner) {}
        void DoRefresh() override
        {
            m_owner.m_dataChanged = true;
            m_owner.Refresh();
        }

    private:
        ParameterKeyManager& m_owner;
    };

    // What a rebuild reads; equal inputs give equal keys.
    struct InputsC {
        const ShowDocumentC* show = nullptr;
        const PatchCollectionC* patch = nullptr;
        const ParameterTypeTableC* table = nullptr;
        std::size_t typeCount = 0;
        int targetKind = 0;
        int targetList = 0;
        const ChannelLevelListC* selection = nullptr;
        std::uint32_t selectionStamp = 0;
        int selectionCount = 0;
        const ChannelLevelListC* lastSelection = nullptr;
        std::uint32_t lastSelectionStamp = 0;
        int lastSelectionCount = 0;
        bool wholePatch = false;
        bool filterMode = false;
        bool operator==(const InputsC&) const = default;
    };

    // Needs the context lock.
    InputsC ReadInputs() const;
    bool NeedsRebuild(const InputsC& inputs) const;
    // Steps 1 to 6 of the rebuild (context lock held).
    void RebuildFromSelection(const InputsC& inputs);
    void BuildRow(int row, const std::map<int, int>& order, const IntMapC& types);
    void ClampPages();
    void LogPriorityError();

    ParameterKeyServicesC m_services;
    std::array<std::vector<PageC>, ROW_COUNT> m_rows;
    std::array<int, ROW_COUNT> m_rowPage{};
    std::array<std::map<int, int>, CATEGORY_COUNT> m_orderMaps;
    bool m_wholePatch = false;
    bool m_filterMode = false;
    InputsC m_built;
    bool m_haveBuilt = false;
    bool m_dataChanged = false;
    int m_rebuilds = 0;
    int m_priorityErrors = 0; // of the last rebuild, repeated on every pass
    RefreshObserverC m_observer{*this};
};
