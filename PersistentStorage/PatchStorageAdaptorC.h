#pragma once
// The show's patch collection as the show storage sees it (object type 8):
// storing, loading and clearing it, its entry count and its change
// observers, each passed on to the collection. An observer of the storage
// is registered with the collection through a small forwarder of its own.
//
// Under the context lock or on the GUI thread, like the patch.

#include "PersistentStorage/IPatchStorageC.h"

#include <memory>
#include <vector>

class PatchCollectionC;

class PatchStorageAdaptorC : public IPatchStorageC {
public:
    // patch: the collection (not owned; it must outlive the adaptor).
    explicit PatchStorageAdaptorC(PatchCollectionC& patch);
    // Takes every forwarder back from the collection.
    ~PatchStorageAdaptorC() override;
    PatchStorageAdaptorC(const PatchStorageAdaptorC&) = delete;
    PatchStorageAdaptorC& operator=(const PatchStorageAdaptorC&) = delete;

    void Serialize(TambFile& archive) override;
    void Clear() override;
    int GetEntryCount() const override;
    void AddObserver(ObserverC* observer) override;
    void RemoveObserver(ObserverC* observer) override;

private:
    class ForwarderC;

    PatchCollectionC& m_patch;
    std::vector<std::unique_ptr<ForwarderC>> m_forwarders;
};
