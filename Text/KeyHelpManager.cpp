#include "Text/KeyHelpManager.h"

#include "Common/ScopedTrackedLockC.h"
#include "Common/NamedLocks.h"
#include "Common/TrackedMutexC.h"
#include "Text/TextCatalogueC.h"

namespace {

TrackedMutexC& CreationLock()
{
    return GetNamedLock(NamedLock::KeyHelpManager);
}

// Keys that share the help entry of another key: first..last -> shared.
struct SharedHelpC {
    int m_First;
    int m_Last;
    int m_Shared;
};

constexpr SharedHelpC kSharedHelp[] = {
    {1, 9, 0},       // "1" to "9": the digits
    {52, 52, 322},   // LoadCue: Load
    {323, 332, 322}, // Fader_2 to Fader_10, Fader_AB: Load
    {59, 61, 58},    // Arrow_Right, Arrow_Up, Arrow_Down: the arrow keys
    {80, 80, 383},   // Beam: Parameter Category
    {85, 85, 383},   // Intensity
    {89, 90, 383},   // Focus, Color
    {131, 131, 19},  // the second Trace key
    {214, 214, 355}, // the second Escape key
    {333, 342, 50},  // Stop_1 to Stop_10: Stop/Back
    {344, 352, 343}, // Bump_2 to Bump_10: Go / Bump
    {439, 439, 405}, // CIA_PATCHMODE: Patch
    {481, 483, 480}, // Text2 to Text4: Text 1 - 4
    {509, 509, 220}, // the setup Focus key: Focus
    {513, 513, 223}, // AllNPs: Channel Parameters
    {519, 519, 386}, // VForm: HForm/VForm
};

} // namespace

std::atomic<KeyHelpManager*> KeyHelpManager::sm_Instance{nullptr};

KeyHelpManager* KeyHelpManager::Instance()
{
    KeyHelpManager* manager = sm_Instance.load(std::memory_order_acquire);
    if (manager)
        return manager;
    ScopedTrackedLockC lock(&CreationLock(), "Instance");
    manager = sm_Instance.load(std::memory_order_acquire);
    if (!manager) {
        manager = new KeyHelpManager();
        sm_Instance.store(manager, std::memory_order_release);
    }
    return manager;
}

void KeyHelpManager::Shutdown()
{
    delete sm_Instance.exchange(nullptr, std::memory_order_acq_rel);
}

KeyHelpManager::~KeyHelpManager() = default;

int KeyHelpManager::CanonicalKeyOf(int key)
{
    for (const SharedHelpC& shared : kSharedHelp)
        if (key >= shared.m_First && key <= shared.m_Last)
            return shared.m_Shared;
    return key;
}

void KeyHelpManager::CanonicalKey()
{
    m_CurrentKey = CanonicalKeyOf(m_CurrentKey);
}

bool KeyHelpManager::GetEntry(KeyHelpEntryC& entry)
{
    m_HasHelp = false;
    if (m_CurrentKey < 0 || m_CurrentKey > HIGHEST_KEY)
        return false;
    CanonicalKey();
    if (!TextCatalogueC::Instance()->FindKeyHelp(m_Entry, m_CurrentKey))
        return false;
    entry = m_Entry;
    if (m_Entry.m_Paragraphs.isEmpty())
        return false;
    m_HasHelp = true;
    return true;
}

void KeyHelpManager::ScrollDown()
{
    if (!m_AtEnd)
        ++m_ScrollOffset;
}

void KeyHelpManager::ScrollUp()
{
    if (m_ScrollOffset > 0)
        --m_ScrollOffset;
}
