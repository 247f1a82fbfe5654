#pragma once
// The show document's owner of the show storage: it creates the storage and
// passes each call on, one call each. Its pre-save first journals what is
// pending (forced) so that the stage data joins a complete journal.
//
// Runs where the storage's operations run (see ShowStorageC): all on the GUI
// thread but Save (the save thread).

#include "PersistentStorage/ShowStorageC.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IContextAccessorC;
class IShowLoadFilterC;
class IShowStorageRootC;
class UndoFilesBlockC;

class ShowStorageAdaptorC {
public:
    ShowStorageAdaptorC();
    virtual ~ShowStorageAdaptorC();
    ShowStorageAdaptorC(const ShowStorageAdaptorC&) = delete;
    ShowStorageAdaptorC& operator=(const ShowStorageAdaptorC&) = delete;

    void Shutdown();
    void SetContext(IShowStorageRootC* root, IContextAccessorC* context);
    void Load(bool compact = true);
    bool LoadFrom(const IShowLoadFilterC* filter, const std::string& journalName, const std::string& dataName,
                  bool stage, const std::function<void()>& afterReplay = {});
    void Resume();
    void Suspend();
    // Journals pending changes with undo steps, closing an open step when
    // done; true while changes remain.
    bool ProcessNotifications(bool force);
    std::unique_ptr<UndoFilesBlockC> Undo(std::int32_t step, bool makeFiles, std::int32_t force);
    void ApplyUndoFiles();
    bool Save(bool multiConsole);
    bool AfterSave();
    void Clear();
    // Journals every pending change (forced), then the storage's PreSave.
    bool PreSave(const ShowStorageC::PreSaveCallback& callback, bool keepStageData);

    ShowStorageC& GetStorage() { return *m_storage; }

private:
    std::unique_ptr<ShowStorageC> m_storage;
};
