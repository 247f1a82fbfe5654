/*
 * Passes the show storage's calls through to the patch collection and bridges the two observer
 * interfaces. Each storage observer gets one heap-allocated forwarder, which the collection
 * notifies and which then calls the observer. A forwarder must stay registered no longer than it
 * exists.
 */
#include "PersistentStorage/PatchStorageAdaptorC.h"

#include "ShowDataObjects/Patch/INotifyC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

#include <algorithm>
#include <climits>

// Tells one storage observer of each patch change.
class PatchStorageAdaptorC::ForwarderC : public INotifyC {
public:
    explicit ForwarderC(ObserverC* observer) : m_observer(observer) {}
    void PatchChanged() override { m_observer->OnPatchChanged(); }
    ObserverC* Observer() const { return m_observer; }

private:
    ObserverC* m_observer;
};

PatchStorageAdaptorC::PatchStorageAdaptorC(PatchCollectionC& patch)
    : m_patch(patch)
{
}

PatchStorageAdaptorC::~PatchStorageAdaptorC()
{
    for (const auto& forwarder : m_forwarders)
        m_patch.RemoveObserver(forwarder.get());
}

void PatchStorageAdaptorC::Serialize(TambFile& archive)
{
    m_patch.Serialize(archive);
}

void PatchStorageAdaptorC::Clear()
{
    m_patch.Clear();
}

int PatchStorageAdaptorC::GetEntryCount() const
{
    const std::size_t count = m_patch.Count();
    // Clamps before the cast, since size_t can hold counts that an int cannot.
    return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

void PatchStorageAdaptorC::AddObserver(ObserverC* observer)
{
    if (observer == nullptr)
        return;
    for (const auto& forwarder : m_forwarders) {
        if (forwarder->Observer() == observer)
            return;
    }
    m_forwarders.push_back(std::make_unique<ForwarderC>(observer));
    // The collection keeps the forwarder's own address, which stays valid when the vector grows
    // because only the owning pointers move.
    m_patch.AddObserver(m_forwarders.back().get());
}

void PatchStorageAdaptorC::RemoveObserver(ObserverC* observer)
{
    const auto found = std::find_if(m_forwarders.begin(), m_forwarders.end(),
                                    [observer](const auto& forwarder) { return forwarder->Observer() == observer; });
    if (found == m_forwarders.end())
        return;
    // Must precede the erase, which destroys the forwarder that the collection would otherwise
    // still notify.
    m_patch.RemoveObserver(found->get());
    m_forwarders.erase(found);
}
