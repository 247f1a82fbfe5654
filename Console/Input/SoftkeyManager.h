#pragma once
// The six soft keys (key ids 122..127): which console key each one sends
// and what it reads, following the command being typed.
//
// A set of soft keys is a mode (0..56; 21 has no set). The modes and their
// keys are data (SoftkeyTable.cpp), built once at construction with the
// labels of the catalogue loaded then. The command line reports its parser
// state as the next mode (ParserStateChanged); the input processor sets a
// mode (SetMode) or overlays one while a key is held (PushMode / PopMode).
// A report only makes the mode pending: Refresh, once per main pass,
// applies it, opens the CIA page some modes belong to, switches the
// encoder category for the effect modes and keeps three groups of labels
// up to date (the AutoMark key of mode 7, the macro editor keys of mode 25,
// the effect keys of mode 43). Changes are reported (number 0) to the
// observers (data kind 8).
//
// GUI thread only, no lock of its own; the singleton's lock
// ("SoftkeyManager") guards creation.

#include "Engine/Context/CommandLineListener.h"
#include "Console/Input/ISoftkeyManagerC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <vector>

class ICommandLineC;
class ContextWrapperC;
class ICIAManagerC;
class IEncoderManagerC;
class IWorkspaceManagerC;

// What the manager reads and drives; null members get the plain default
// (no context: no AutoMark setting, no macro target, no command line).
struct SoftkeyServicesC {
    ContextWrapperC* context = nullptr;
    ICIAManagerC* cia = nullptr;
    IWorkspaceManagerC* workspace = nullptr;
    IEncoderManagerC* encoders = nullptr;
};

class SoftkeyManager : public ChangeSetC, public CommandLineListener, public ISoftkeyManagerC {
public:
    static constexpr int KEY_COUNT = 6;
    static constexpr int MAX_MODE = 56;
    static constexpr int NO_KEY = -1;
    // The catalogue category of the soft-key labels.
    static constexpr int TEXT_CATEGORY = 29;

    // One soft key: an empty label shows nothing, key id -1 does nothing.
    struct SoftkeyC {
        QString m_label;
        int m_keyId = NO_KEY;
    };
    using SoftkeyPageC = std::array<SoftkeyC, KEY_COUNT>;
    struct SoftkeyModeC {
        std::vector<SoftkeyPageC> m_pages; // one or two
    };

    // The table's cells: where a label comes from.
    enum class LabelKind { NONE, TEXT, KEYWORD };
    struct CellC {
        LabelKind kind;
        int category; // TEXT
        int index;    // TEXT: catalogue index; KEYWORD: keyword id
        int keyId;
    };
    struct TableRowC {
        int mode;
        int page;
        CellC keys[KEY_COUNT];
    };
    // The modes in ascending order, page 1 before page 2.
    static const std::vector<TableRowC>& Table();

    explicit SoftkeyManager(SoftkeyServicesC services = {});
    // Leaves the command line's listeners.
    ~SoftkeyManager() override;
    SoftkeyManager(const SoftkeyManager&) = delete;
    SoftkeyManager& operator=(const SoftkeyManager&) = delete;

    static SoftkeyManager* Instance();
    // The instance when the workspace made it, else null.
    static SoftkeyManager* Existing();
    static void Shutdown();
    // Binds the manager to the console (the workspace does so after making
    // it): listens to the own user's command line from then on.
    void Attach(SoftkeyServicesC services);

    // ---- reports and mode changes -----------------------------------------------------
    // The command line's report: codes outside 0..56 become 0; pending
    // until Refresh; reported at once.
    void ParserStateChanged(std::int32_t code) override;
    // Pending until Refresh; no range check, no report.
    void SetMode(int mode) override;
    // Overlays a mode at page 1 (nothing while one is overlaid).
    void PushMode(int mode) override;
    // Back to the saved mode and page; without a push, mode 0.
    void PopMode() override;
    // The next page, or page 1 after the last.
    void NextPage() override;
    // The AutoMark slot is evaluated again on the next Refresh.
    void RequestRefresh() override { m_refreshRequested = true; }
    // The pending mode is applied once more on the next Refresh.
    void RequestModeReapply() { m_modePending = true; }
    bool IsModePending() const { return m_modePending; }
    // The main pass's step; see the class comment.
    void Refresh();

    // ---- what the keys say ------------------------------------------------------------------
    // Key 0..5 of the current page; -1 / empty outside a set or page.
    int GetKeyCode(int key) const override;
    QString GetLabel(int key) const;
    int GetNextPageIndex() const;
    // The key's label on the next page; empty when that is the current one.
    QString GetNextPageLabel(int key) const;
    QString GetLabelOnPage(int mode, int page, int key) const;
    int GetKeyCodeOnPage(int mode, int page, int key) const;
    // 0 without a set, or for a one-page mode whose labels are all empty.
    int GetPageCount(int mode) const;
    int GetCurrentMode() const { return m_currentMode; }
    int GetCurrentPage() const { return m_currentPage; }
    bool IsPushed() const { return m_pushed; }

private:
    const SoftkeyC* Key(int mode, int page, int key) const;
    SoftkeyC& Slot(int mode, int page, int key);
    void SetSlot(int mode, int key, int category, int index, int keyId);
    void ClearSlot(int mode, int key);
    void Report() { Touch(0.0); }
    bool RefreshAutoMark();
    bool RefreshMacroSlots();
    bool ApplyPendingMode();
    // Apply: the mode becomes current (or the one to return to); true when
    // that is a change to report.
    bool Apply(int mode);
    void RestoreEncoderCategory();
    // The effect modes: saves the encoder category and sets the keys of
    // mode 43 and the category by the CIA page.
    void EnterEffectMode();
    std::vector<int> PopupKeyIds(int mode, int keysPerPage) const;
    ICommandLineC* OwnCommandLine() const;

    SoftkeyServicesC m_services;
    ICIAManagerC* m_cia;
    IWorkspaceManagerC* m_workspace;
    IEncoderManagerC* m_encoders;

    std::map<int, SoftkeyModeC> m_modes;
    int m_pendingMode = 0;
    bool m_modePending = false;
    int m_currentMode = 0;
    int m_currentPage = 0;
    bool m_pushed = false;
    int m_savedMode = 0;
    int m_savedPage = 0;
    bool m_refreshRequested = false;
    bool m_lastAutoMark = true;
    bool m_macroEditorActive = false;
    bool m_encoderCategorySaved = false;
    int m_savedEncoderCategory = 0;
};
