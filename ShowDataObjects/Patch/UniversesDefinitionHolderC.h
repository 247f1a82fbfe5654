#pragma once
// Owns the universes definition together with its lock, the recursive
// tracked lock "ShowData Univ". The definition is shared between the GUI
// thread and the network patch manager's work, so every use goes through
// GetUniversesDefinition, which takes the lock, and ends with
// ReleaseUniversesDefinition. The show root holds one of these.

#include <memory>

#include "Common/TrackedMutexC.h"
#include "ShowDataObjects/Patch/UniversesDefinitionC.h"

class UniversesDefinitionHolderC {
public:
    static constexpr const char* LOCK_NAME = "ShowData Univ";

    UniversesDefinitionHolderC();
    // Takes the lock (label "dtor"), deletes the definition, releases.
    ~UniversesDefinitionHolderC();
    UniversesDefinitionHolderC(const UniversesDefinitionHolderC&) = delete;
    UniversesDefinitionHolderC& operator=(const UniversesDefinitionHolderC&) = delete;

    // Takes the lock with the label "GetUniversesDefinition" (the caller's
    // label names the caller only) and answers the definition with the lock
    // held; null, with the lock not held, when it cannot be taken. Waits
    // without limit.
    UniversesDefinitionC* GetUniversesDefinition(const char* ownerLabel);
    // Releases one level of the lock taken by GetUniversesDefinition.
    void ReleaseUniversesDefinition();

    TrackedMutexC& Lock() { return m_lock; }

private:
    TrackedMutexC m_lock;
    std::unique_ptr<UniversesDefinitionC> m_definition;
};
