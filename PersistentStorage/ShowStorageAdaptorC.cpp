/*
 * Owns the one ShowStorageC of the show document and forwards calls to it without keeping any
 * state of its own. Results and failures are the storage's, handed back unchanged. The wrapper
 * adds behaviour in two places: it fixes the undo arguments of ProcessNotifications, and it runs a
 * forced pass ahead of PreSave.
 */
#include "PersistentStorage/ShowStorageAdaptorC.h"

#include "PersistentStorage/UndoFilesBlockC.h"

ShowStorageAdaptorC::ShowStorageAdaptorC()
    : m_storage(std::make_unique<ShowStorageC>())
{
}

ShowStorageAdaptorC::~ShowStorageAdaptorC() = default;

void ShowStorageAdaptorC::Shutdown()
{
    m_storage->Shutdown();
}

void ShowStorageAdaptorC::SetContext(IShowStorageRootC* root, IContextAccessorC* context)
{
    m_storage->SetContext(root, context);
}

void ShowStorageAdaptorC::Load(bool compact)
{
    m_storage->Load(compact);
}

bool ShowStorageAdaptorC::LoadFrom(const IShowLoadFilterC* filter, const std::string& journalName,
                                   const std::string& dataName, bool stage, const std::function<void()>& afterReplay)
{
    return m_storage->LoadFrom(filter, journalName, dataName, stage, afterReplay);
}

void ShowStorageAdaptorC::Resume()
{
    m_storage->Resume();
}

void ShowStorageAdaptorC::Suspend()
{
    m_storage->Suspend();
}

bool ShowStorageAdaptorC::ProcessNotifications(bool force)
{
    // The records carry undo steps (noUndo is false), and an open step is closed once nothing is
    // pending (closeStep is true).
    return m_storage->ProcessNotifications(force, false, true);
}

std::unique_ptr<UndoFilesBlockC> ShowStorageAdaptorC::Undo(std::int32_t step, bool makeFiles, std::int32_t force)
{
    return m_storage->Undo(step, makeFiles, force);
}

void ShowStorageAdaptorC::ApplyUndoFiles()
{
    m_storage->ApplyUndoFiles();
}

bool ShowStorageAdaptorC::Save(bool multiConsole)
{
    return m_storage->Save(multiConsole);
}

bool ShowStorageAdaptorC::AfterSave()
{
    return m_storage->AfterSave();
}

void ShowStorageAdaptorC::Clear()
{
    m_storage->Clear();
}

bool ShowStorageAdaptorC::PreSave(const ShowStorageC::PreSaveCallback& callback, bool keepStageData)
{
    // Forced, the pass skips the quiet wait and the time slice, and a size alert is journalled
    // instead of starting a save.
    m_storage->ProcessNotifications(true, false, true);
    return m_storage->PreSave(callback, keepStageData);
}
