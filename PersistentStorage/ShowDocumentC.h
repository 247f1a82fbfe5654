#pragma once
// The show as the console core holds it: the show data root extended with
// everything that concerns files. The document owns the show storage
// (through its adaptor), the show information record and the patch's
// storage view, and offers the console core
//  - the show-file operations: open a show file (or import an ASCII show or
//    a patch list), pre-save, write and after-save, clear, undo, the show
//    path and the working-file context;
//  - the show information: the record's texts and listeners, dispatched
//    after the show data's own changes;
//  - to the show storage, the lists of the show it journals.
//
// Threads: everything runs on the GUI thread under the context lock, except
// WriteShowFile, which runs on the console core's save thread while the GUI
// thread goes on; the storage keeps the two apart.

#include "Platform/LocalClock.h"
#include "PersistentStorage/IShowStorageRootC.h"
#include "PersistentStorage/PatchStorageAdaptorC.h"
#include "PersistentStorage/ShowInformationC.h"
#include "PersistentStorage/ShowStorageAdaptorC.h"
#include "ShowDataObjects/IShowFileC.h"
#include "ShowDataObjects/ShowData.h"

#include <cstdint>
#include <memory>
#include <string>

class IContextAccessorC;
class MessageLog;
class ShowFilterC;
class UndoFilesBlockC;

namespace Platform {
class IClockC;
}

class ShowDocumentC : public ShowData, public IShowFileC, public IShowStorageRootC {
public:
    // Kinds of file that OpenShowFile opens.
    static constexpr int KIND_SHOW_FILE = 0;
    static constexpr int KIND_USITT_ASCII = 1;
    static constexpr int KIND_PATCH_LIST = 2;
    // OpenShowFile's result when an import failed.
    static constexpr int IMPORT_FAILED = 1;

    // messageLog: not owned (may be null). localClock gives the save times;
    // clock the root's dispatch stamps (null: the system clock). Both must
    // outlive the document.
    explicit ShowDocumentC(MessageLog* messageLog,
                           Platform::ILocalClockC& localClock = Platform::SystemLocalClockC::Instance(),
                           Platform::IClockC* clock = nullptr);
    // Deletes the storage, then the show.
    ~ShowDocumentC() override;
    ShowDocumentC(const ShowDocumentC&) = delete;
    ShowDocumentC& operator=(const ShowDocumentC&) = delete;

    // ---- the root's operations the document fills in ------------------------------
    // Suspends the storage and shuts it down (pending changes journalled).
    void Shutdown() override;
    // The root's dispatch, then the show information's listeners.
    void DispatchAllChanges() override;
    // Once per main-loop pass: after a load resumes the storage, otherwise
    // journals pending changes (not forced, with undo steps).
    void ProcessStorage() override;
    // Before the console ends, after the last dispatch: journals every
    // pending change at once (forced, with undo steps; a storage waiting for
    // its first pass after a load is resumed first). False when changes are
    // left unwritten (the storage's state says why). GUI thread; takes the
    // storage lock.
    bool WriteAllChanges();
    MessageLog* GetMessageLog() override { return m_messageLog; }
    void SetMessageLog(MessageLog* log) override { m_messageLog = log; }

    // ---- show-file operations --------------------------------------------------------------
    // Opens the file at path (Windows form). Kind 1 imports a USITT ASCII
    // show, kind 2 a tab-separated patch list: 0 when the import succeeded,
    // else 1. Any other kind opens a show file: the reader's code
    // (ShowArchiveReaderC) when it fails, with the show and the storage
    // untouched; otherwise the show is cleared (unless the filter merges
    // without a full load), the file's objects are loaded (only the kinds
    // the filter takes; stage data only with stage), and 0 is returned. The
    // loaded show's path is the file opened (rememberPath) or stays what it
    // was before (after a clear: empty); a path stored inside the file is
    // never taken. When the file's pair cannot be replayed whole, the show
    // before is loaded back from the working files (which were not touched)
    // and the reader's code for a corrupt file is returned. context: unused
    // (the document's own context applies).
    int OpenShowFile(const char* path, IContextAccessorC* context, const ShowFilterC* filter, bool stage,
                     bool rememberPath, int kind);
    // GUI thread: stamps the last-saved time (and the creation time when the
    // show has none), lets the storage journal it and then pre-save. Without
    // keepCreated the creation time as it was is kept for AfterSave to put
    // back.
    bool PreSave(const ShowStorageC::PreSaveCallback& callback, bool keepStageData, bool keepCreated);
    // Save thread: compacts the working files (or writes the multi-console
    // copies) and writes them as a show file (from a copy of the pair taken
    // under the storage lock); false when either fails, with the failed
    // step in the storage's state. The show path is set under the context
    // lock.
    bool WriteShowFile(const char* path, bool timeStamp, bool multiConsole, bool rememberPath);
    // GUI thread: the storage's after-save; puts back a kept creation time
    // and, after a save that failed, the last-saved time from before it.
    // True.
    bool AfterSave(bool saved = true);
    const char* GetShowPath() const { return m_information.GetShowFilePath(); }
    void SetShowPath(const char* path) { m_information.SetShowFilePath(path); }
    // Gives the storage the show and the context accessor; with load,
    // suspends the storage and replays the working files (processing
    // resumes with the next ProcessStorage). True.
    bool SetContext(IContextAccessorC* context, bool load);
    void SuspendStorage();
    // With flag the storage is suspended until the next ProcessStorage;
    // then an empty working pair is started (not while a show file is
    // opened: its load replaces the pair).
    void ClearStorage(bool suspendStorage) override;
    std::unique_ptr<UndoFilesBlockC> Undo(std::int32_t step, bool makeFiles, std::int32_t force);
    void ApplyUndoFiles();

    // ---- show information ------------------------------------------------------------------
    ShowInformationC& GetShowInformationRecord() { return m_information; }
    const ShowInformationC& GetShowInformationRecord() const { return m_information; }
    ShowStorageC& GetStorage() { return m_storage->GetStorage(); }
    // Whether the show's changes reach the disk, for the console to show
    // (see ShowStorageC::GetStatus); any thread.
    ShowStorageC::StatusC GetStorageStatus() { return GetStorage().GetStatus(); }
    bool IsLoadPending() const { return m_loadPending; }

    // ---- what the storage reaches of the show -------------------------------------------
    CueListsC* GetCueLists() override { return ShowData::GetCueLists(); }
    GroupListC* GetGroupList() override { return ShowData::GetGroupList(); }
    SubMasterListC* GetSubMasterList() override { return ShowData::GetSubMasterList(); }
    PresetListC* GetPresetList() override { return ShowData::GetPresetList(); }
    PaletteListC* GetPaletteList() override { return ShowData::GetPaletteList(); }
    MacroListC* GetMacroList() override { return ShowData::GetMacroList(); }
    EffectListC* GetEffectList() override { return ShowData::GetEffectList(); }
    SnapshotListC* GetSnapshotList() override { return ShowData::GetSnapshotList(); }
    CurveListC* GetCurveList() override { return ShowData::GetCurveList(); }
    ShowControlListC* GetShowControlList() override { return ShowData::GetShowControlList(); }
    FixtureDescListC* GetFixtureLibrary() override { return ShowData::GetFixtureLibrary(); }
    SystemSettingsC* GetSystemSettings() override { return ShowData::GetSystemSettings(); }
    FaderPagesC* GetFaderPages() override { return ShowData::GetFaderPages(); }
    ParameterTypeTableC* GetParameterTypeTable() override { return ShowData::GetParameterTypeTable(); }
    IPatchStorageC* GetPatchStorage() override { return &m_patchStorage; }
    IShowInformationC* GetShowInformation() override { return &m_information; }
    IEventLogSinkC* GetEventLogSink() override { return ShowData::GetEventLogSink(); }
    void RefreshLevelReferences() override { ShowData::RefreshLevelReferences(); }

private:
    void SuspendForLoad();
    // After a load or replay: drops the load's own change reports and lets
    // the storage journal again. Needs the show's context lock held, as the load.
    void EndLoad();

    Platform::ILocalClockC& m_localClock;
    // The storage observes the record and the patch view: it goes first.
    ShowInformationC m_information;
    PatchStorageAdaptorC m_patchStorage;
    std::unique_ptr<ShowStorageAdaptorC> m_storage;
    MessageLog* m_messageLog;
    IContextAccessorC* m_context = nullptr; // its lock guards the show information on the save thread
    bool m_opening = false;                 // OpenShowFile clears the show, not the working pair
    std::unique_ptr<std::string> m_keptCreated; // the creation time PreSave keeps for AfterSave
    std::string m_lastSavedBefore;              // the last-saved time before PreSave stamped it
    bool m_loadPending = false;
};
