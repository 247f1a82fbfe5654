/*
 * Copies the soft-key table into m_modes, then decides which mode and page of that copy the
 * getters read. Parser reports and SetMode only store a pending mode; Refresh rewrites the slots
 * that depend on settings or the macro editor, applies the pending mode and reports once if
 * something changed. PushMode and PopMode act at once and keep the covered mode and page in a
 * saved pair, which a mode applied meanwhile overwrites. Writers reach slots through Slot, readers
 * through the bounds-checked Key.
 */
#include "Console/Input/SoftkeyManager.h"

#include "Engine/Context/ICommandLineC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/SingletonHolder.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/ICIAManagerC.h"
#include "Console/Input/IEncoderManagerC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Engine/Context/ContextC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

namespace {
SingletonHolder<SoftkeyManager> s_softkeyManager(NamedLock::SoftkeyManager);

// Stand in for services given as null, so m_cia, m_workspace and m_encoders always point to an
// object and are called without a null check.
ICIAManagerC s_softkeyCIA;
IWorkspaceManagerC s_softkeyWorkspace;
IEncoderManagerC s_softkeyEncoders;

constexpr int SK_TEXTS = SoftkeyManager::TEXT_CATEGORY;
constexpr int SK_MACRO_TARGET_KIND = 13;

// Modes whose slots Refresh rewrites.
constexpr int SK_MODE_CUE = 7;
constexpr int SK_MODE_MACRO = 25;
constexpr int SK_MODE_EFFECT = 43;
// Slots count from 0, so this is the sixth key; the table's first row for mode 7 holds the same
// text 7 and key 161 there.
constexpr int SK_AUTOMARK_SLOT = 5;

// CIA display types: DisplayType.h.

// Encoder categories of the effect modes.
constexpr int SK_ENCODER_EFFECT_STATUS = 8;
constexpr int SK_ENCODER_EFFECT = 7;

bool SoftkeyIsEffectMode(int mode)
{
    return mode == 19 || mode == 23 || (mode >= 27 && mode <= 34) || mode == 43 || mode == 45 || mode == 56;
}

bool SoftkeyIsPatchMode(int mode) { return mode == 24 || (mode >= 36 && mode <= 40); }

QString SoftkeyLabelOf(const SoftkeyManager::CellC& cell)
{
    switch (cell.kind) {
    case SoftkeyManager::LabelKind::TEXT:
        return GetText(cell.category, cell.index);
    case SoftkeyManager::LabelKind::KEYWORD:
        return CommandKeywordText(static_cast<CommandKeywordId>(cell.index));
    case SoftkeyManager::LabelKind::NONE:
        break;
    }
    return {};
}
} // namespace

// The service pointers start at the defaults and Attach then sets them from the argument.
// m_services is still empty at that point, so Attach finds no earlier command line to leave.
SoftkeyManager::SoftkeyManager(SoftkeyServicesC services)
    : m_cia(&s_softkeyCIA), m_workspace(&s_softkeyWorkspace), m_encoders(&s_softkeyEncoders)
{
    for (const TableRowC& row : Table()) {
        SoftkeyPageC page;
        for (int key = 0; key < KEY_COUNT; ++key) {
            page[static_cast<std::size_t>(key)] = {SoftkeyLabelOf(row.keys[key]), row.keys[key].keyId};
        }
        // Pages are stored in row order and row.page is not read: the second row of mode 7 becomes
        // index 1 only because it follows the first.
        m_modes[row.mode].m_pages.push_back(std::move(page));
    }
    Attach(services);
}

SoftkeyManager::~SoftkeyManager()
{
    // The command line is reached through the context wrapper, which must therefore still exist
    // here.
    if (ICommandLineC* line = OwnCommandLine()) {
        line->RemoveListener(this);
    }
}

SoftkeyManager* SoftkeyManager::Instance() { return s_softkeyManager.Instance(); }

SoftkeyManager* SoftkeyManager::Existing() { return s_softkeyManager.Existing(); }

void SoftkeyManager::Shutdown() { s_softkeyManager.Shutdown(); }

void SoftkeyManager::Attach(SoftkeyServicesC services)
{
    // Must run before m_services is replaced, because the old command line is found through the
    // old context; afterwards the manager would stay registered there.
    if (ICommandLineC* line = OwnCommandLine()) {
        line->RemoveListener(this);
    }
    m_services = services;
    m_cia = services.cia != nullptr ? services.cia : &s_softkeyCIA;
    m_workspace = services.workspace != nullptr ? services.workspace : &s_softkeyWorkspace;
    m_encoders = services.encoders != nullptr ? services.encoders : &s_softkeyEncoders;
    if (ICommandLineC* line = OwnCommandLine()) {
        line->AddListener(this);
    }
}

ICommandLineC* SoftkeyManager::OwnCommandLine() const
{
    if (m_services.context == nullptr) {
        return nullptr;
    }
    return m_services.context->GetOwnCommandLine();
}

// ---- reports and mode changes ------------------------------------------------------------------

void SoftkeyManager::ParserStateChanged(std::int32_t code)
{
    // -1 and 57 both become 0. The current mode is untouched, so observers told by this report
    // still read the old keys until Refresh.
    m_pendingMode = code < 0 || code > MAX_MODE ? 0 : code;
    m_modePending = true;
    Report();
}

void SoftkeyManager::SetMode(int mode)
{
    m_pendingMode = mode;
    m_modePending = true;
}

void SoftkeyManager::PushMode(int mode)
{
    // A second push would overwrite the saved pair with the overlay itself. Example: mode 7 at
    // page index 1, then push 17, saves 7 and 1, and PopMode brings both back.
    if (m_pushed) {
        return;
    }
    m_savedMode = m_currentMode;
    m_savedPage = m_currentPage;
    m_pushed = true;
    m_currentMode = mode;
    m_currentPage = 0;
    Report();
}

void SoftkeyManager::PopMode()
{
    m_currentMode = m_savedMode;
    m_currentPage = m_savedPage;
    m_pushed = false;
    // Makes a later pop without a push land in mode 0.
    m_savedMode = 0;
    Report();
}

void SoftkeyManager::NextPage()
{
    m_currentPage = GetNextPageIndex();
    Report();
}

// ---- the pass ------------------------------------------------------------------------------------

void SoftkeyManager::Refresh()
{
    // The results are joined with |=, which does not short-circuit, so each step runs even after
    // an earlier one reported a change. The request flag is cleared only after RefreshAutoMark has
    // read it.
    bool changed = RefreshAutoMark();
    changed |= RefreshMacroSlots();
    changed |= ApplyPendingMode();
    m_refreshRequested = false;
    if (changed) {
        Report();
    }
}

bool SoftkeyManager::RefreshAutoMark()
{
    ShowDocumentC* show = m_services.context != nullptr ? m_services.context->GetShowDocument() : nullptr;
    const SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    // Without settings the last value stands, so only a refresh request leads to a rewrite. That
    // value starts as true, which matches the table, where the AutoMark key is already present.
    const bool autoMark = settings != nullptr ? settings->GetAutoMark() : m_lastAutoMark;
    if (autoMark == m_lastAutoMark && !m_refreshRequested) {
        return false;
    }
    m_lastAutoMark = autoMark;
    if (autoMark) {
        SetSlot(SK_MODE_CUE, SK_AUTOMARK_SLOT, SK_TEXTS, 7, 161);
    } else {
        ClearSlot(SK_MODE_CUE, SK_AUTOMARK_SLOT);
    }
    return true;
}

bool SoftkeyManager::RefreshMacroSlots()
{
    const ContextC* context = m_services.context != nullptr ? m_services.context->GetOwnContext() : nullptr;
    if (context == nullptr || context->GetKind() != SK_MACRO_TARGET_KIND) {
        return false;
    }
    const bool editor = m_workspace->HasActiveMacroEditor();
    // The flag starts false, matching the table's row for mode 25, so slots are rewritten only
    // when the editor state flips. It is not updated while the context kind differs; a flip in
    // that time is caught up on later.
    if (editor == m_macroEditorActive) {
        return false;
    }
    m_macroEditorActive = editor;
    if (editor) {
        SetSlot(SK_MODE_MACRO, 0, SK_TEXTS, 55, 389);
        SetSlot(SK_MODE_MACRO, 1, SK_TEXTS, 56, 390);
        SetSlot(SK_MODE_MACRO, 2, SK_TEXTS, 101, 392);
        SetSlot(SK_MODE_MACRO, 3, SK_TEXTS, 25, 534);
        ClearSlot(SK_MODE_MACRO, 4);
        SetSlot(SK_MODE_MACRO, 5, SK_TEXTS, 27, 213);
    } else {
        SetSlot(SK_MODE_MACRO, 0, SK_TEXTS, 67, 168);
        for (int key = 1; key <= 4; ++key) {
            ClearSlot(SK_MODE_MACRO, key);
        }
        SetSlot(SK_MODE_MACRO, 5, SK_TEXTS, 28, 213);
    }
    return true;
}

bool SoftkeyManager::ApplyPendingMode()
{
    if (!m_modePending) {
        return false;
    }
    const int mode = m_pendingMode;
    bool changed = false;
    // Modes 1 and 21 only open a CIA page: Apply is not called, so the soft keys stay those of the
    // mode before.
    if (mode == 1) {
        m_cia->ShowPage(DT_LAMP_CONTROLS, false, 0, false, 0, "", nullptr);
    } else if (mode == 21) {
        m_cia->ShowPage(DT_KEYBOARD, true, 0, false, 0, "", nullptr);
    } else if (mode == 6 || mode == 35 || mode == 50 || mode == 51) {
        const int type = mode == 6    ? DT_QUERY
                         : mode == 35 ? DT_SETUP
                         : mode == 50 ? DT_CURVE_EDITOR
                                      : DT_COMMAND_HISTORY;
        m_cia->ShowPage(type, true, mode >= 50 ? mode : 0, false, 0, "", nullptr);
        changed = Apply(mode);
    } else if (SoftkeyIsPatchMode(mode)) {
        m_cia->ShowPage(DT_CIA_PATCH, true, mode, false, 0, "", nullptr);
        changed = Apply(mode);
        RestoreEncoderCategory();
    } else if (mode == 26 || mode == 46) {
        // The pop-up lists the mode's keys: all six of a page for 26, keys
        // 1 to 5 for 46.
        const std::vector<int> keys = PopupKeyIds(mode, mode == 26 ? KEY_COUNT : KEY_COUNT - 1);
        m_cia->ShowPage(DT_ADVISORY, true, mode, true, 0, mode == 46 ? "Snapshot" : "", &keys);
        changed = Apply(mode);
        RestoreEncoderCategory();
    } else if (SoftkeyIsEffectMode(mode)) {
        if (mode == 45) {
            m_cia->ClearEffectStatusFlag();
        }
        // The page is shown before EnterEffectMode, which picks encoder category and keys by the
        // display type it then finds.
        m_cia->ShowPage(DT_EFFECT_EDITOR, true, mode, false, 0, "", nullptr);
        changed = Apply(mode);
        EnterEffectMode();
    } else if (m_cia->GetCurrentDisplayType() != DT_KEY_HELP) {
        m_cia->ShowRememberedPage();
        // Under a push the mode to compare is the saved one, since that is what Apply would
        // replace. An unchanged mode skips Apply and so keeps its page: a parser report repeating
        // mode 0 does not throw the user back from its second page.
        const int replaced = m_pushed ? m_savedMode : m_currentMode;
        if (mode != replaced) {
            changed = Apply(mode);
        }
        RestoreEncoderCategory();
    }
    // Also a request the CIA made while this step showed a page is spent.
    m_modePending = false;
    return changed;
}

bool SoftkeyManager::Apply(int mode)
{
    m_currentPage = 0;
    // While an overlay is up, the new mode goes to the saved pair and shows after PopMode; the
    // current mode stays, hence false.
    if (m_pushed) {
        m_savedMode = mode;
        m_savedPage = 0;
        return false;
    }
    m_currentMode = mode;
    return true;
}

void SoftkeyManager::RestoreEncoderCategory()
{
    // Restores once per save, so later ordinary modes do not override a category chosen since.
    if (m_encoderCategorySaved) {
        m_encoders->SelectCategory(m_savedEncoderCategory);
        m_encoderCategorySaved = false;
    }
}

void SoftkeyManager::EnterEffectMode()
{
    // Saves only on the first entry. Going from mode 28 to 43 would otherwise save category 7 or
    // 8, set here, and lose the one to return to.
    if (!m_encoderCategorySaved) {
        m_savedEncoderCategory = m_encoders->GetCurrentCategory();
    }
    const int page = m_cia->GetCurrentDisplayType();
    // Leaves before the saved flag is set, so nothing is restored later and the next entry reads
    // the category afresh.
    if (page < 0) {
        return;
    }
    if (page == DT_EFFECT_STATUS) {
        m_encoders->SelectCategory(SK_ENCODER_EFFECT_STATUS);
        SetSlot(SK_MODE_EFFECT, 0, SK_TEXTS, 81, 72);
        SetSlot(SK_MODE_EFFECT, 1, SK_TEXTS, 93, 385);
        SetSlot(SK_MODE_EFFECT, 2, SK_TEXTS, 8, 520);
        SetSlot(SK_MODE_EFFECT, 3, SK_TEXTS, 43, 386);
        SetSlot(SK_MODE_EFFECT, 4, SK_TEXTS, 100, 519);
    } else {
        m_encoders->SelectCategory(SK_ENCODER_EFFECT);
        for (int key = 0; key < KEY_COUNT - 1; ++key) {
            ClearSlot(SK_MODE_EFFECT, key);
        }
    }
    SetSlot(SK_MODE_EFFECT, KEY_COUNT - 1, SK_TEXTS, 28, 528);
    m_encoderCategorySaved = true;
}

// Collects ids page by page and skips empty slots: mode 26 gives 787, 312, 788. Mode 46 with five
// keys gives 578, 579, 549, 580, 799 and leaves out the sixth, 168. A mode without a set gives an
// empty list.
std::vector<int> SoftkeyManager::PopupKeyIds(int mode, int keysPerPage) const
{
    std::vector<int> keys;
    const auto found = m_modes.find(mode);
    if (found == m_modes.end()) {
        return keys;
    }
    for (const SoftkeyPageC& page : found->second.m_pages) {
        for (int key = 0; key < keysPerPage; ++key) {
            const int id = page[static_cast<std::size_t>(key)].m_keyId;
            if (id != NO_KEY) {
                keys.push_back(id);
            }
        }
    }
    return keys;
}

// ---- slots ------------------------------------------------------------------------------------------

SoftkeyManager::SoftkeyC& SoftkeyManager::Slot(int mode, int page, int key)
{
    // at() throws std::out_of_range for a missing mode, page or key, so callers must name slots
    // the table created; those here use modes 7, 25 and 43.
    return m_modes.at(mode).m_pages.at(static_cast<std::size_t>(page)).at(static_cast<std::size_t>(key));
}

void SoftkeyManager::SetSlot(int mode, int key, int category, int index, int keyId)
{
    Slot(mode, 0, key) = {GetText(category, index), keyId};
}

void SoftkeyManager::ClearSlot(int mode, int key) { Slot(mode, 0, key) = {QString(), NO_KEY}; }

// ---- what the keys say --------------------------------------------------------------------------------

const SoftkeyManager::SoftkeyC* SoftkeyManager::Key(int mode, int page, int key) const
{
    // SetMode and PushMode accept any number, so an unknown mode can be current; the null returned
    // here becomes an empty label or NO_KEY in the getters.
    if (key < 0 || key >= KEY_COUNT || page < 0) {
        return nullptr;
    }
    const auto found = m_modes.find(mode);
    if (found == m_modes.end() || page >= static_cast<int>(found->second.m_pages.size())) {
        return nullptr;
    }
    return &found->second.m_pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(key)];
}

int SoftkeyManager::GetKeyCode(int key) const { return GetKeyCodeOnPage(m_currentMode, m_currentPage, key); }

QString SoftkeyManager::GetLabel(int key) const { return GetLabelOnPage(m_currentMode, m_currentPage, key); }

int SoftkeyManager::GetNextPageIndex() const
{
    const auto found = m_modes.find(m_currentMode);
    if (found == m_modes.end() || m_currentPage + 1 >= static_cast<int>(found->second.m_pages.size())) {
        return 0;
    }
    return m_currentPage + 1;
}

QString SoftkeyManager::GetNextPageLabel(int key) const
{
    const int next = GetNextPageIndex();
    // Equal only for a mode with one page or no set, where the index stays 0.
    if (next == m_currentPage) {
        return {};
    }
    return GetLabelOnPage(m_currentMode, next, key);
}

QString SoftkeyManager::GetLabelOnPage(int mode, int page, int key) const
{
    const SoftkeyC* softkey = Key(mode, page, key);
    return softkey != nullptr ? softkey->m_label : QString();
}

int SoftkeyManager::GetKeyCodeOnPage(int mode, int page, int key) const
{
    const SoftkeyC* softkey = Key(mode, page, key);
    return softkey != nullptr ? softkey->m_keyId : NO_KEY;
}

int SoftkeyManager::GetPageCount(int mode) const
{
    const auto found = m_modes.find(mode);
    if (found == m_modes.end()) {
        return 0;
    }
    const std::vector<SoftkeyPageC>& pages = found->second.m_pages;
    // Only labels count, not key ids: mode 24 has keys that send but no labels, so it gives 0.
    // Modes with two pages give 2 without looking at labels.
    if (pages.size() == 1) {
        bool anyLabel = false;
        for (const SoftkeyC& key : pages.front()) {
            anyLabel |= !key.m_label.isEmpty();
        }
        return anyLabel ? 1 : 0;
    }
    return static_cast<int>(pages.size());
}
