/*
 * Keeps two texts per user: the message as set and what the line shows at the moment. SetMessage
 * writes both, the blink tick switches the shown one between the message and nothing, and
 * GetMessage reads only the shown one. The manager is a client of the blink phase from
 * construction to destruction.
 */
#include "Console/Input/InputProcessorMessageManager.h"

#include "Console/Core/SingletonHolder.h"
#include "Text/TextCatalogueC.h"

namespace {
SingletonHolder<InputProcessorMessageManager> s_messageManager(NamedLock::InputProcessorMessageManager);
}

InputProcessorMessageManager::InputProcessorMessageManager(BlinkPhaseC* blink) : m_blink(blink)
{
    if (m_blink != nullptr) {
        m_blink->AddClient(this);
    }
}

InputProcessorMessageManager::InputProcessorMessageManager() : InputProcessorMessageManager(BlinkPhaseC::Instance())
{
}

InputProcessorMessageManager::~InputProcessorMessageManager()
{
    // The pointer is used again here, so the blink phase must outlive this manager.
    if (m_blink != nullptr) {
        m_blink->RemoveClient(this);
    }
}

InputProcessorMessageManager* InputProcessorMessageManager::Instance() { return s_messageManager.Instance(); }

InputProcessorMessageManager* InputProcessorMessageManager::Existing() { return s_messageManager.Existing(); }

void InputProcessorMessageManager::Shutdown() { s_messageManager.Shutdown(); }

void InputProcessorMessageManager::SetMessage(const QString& text, int user)
{
    EntryC& entry = m_messages[Key(user)];
    entry.m_Shown = text;
    entry.m_Text = text;
    Touch(0.0);
}

QString InputProcessorMessageManager::GetMessage(int user) const
{
    const auto found = m_messages.find(Key(user));
    return found != m_messages.end() ? found->second.m_Shown : QString();
}

// A user without an entry is ignored, so SetMessage or Show must come before the flag is set.
void InputProcessorMessageManager::SetBlink(bool on, int user)
{
    const auto found = m_messages.find(Key(user));
    if (found != m_messages.end()) {
        found->second.m_Blink = on;
    }
}

bool InputProcessorMessageManager::GetBlink(int user) const
{
    const auto found = m_messages.find(Key(user));
    return found != m_messages.end() && found->second.m_Blink;
}

void InputProcessorMessageManager::OnBlink()
{
    // Without a blink phase the tick counts as the off phase.
    const bool phase = m_blink != nullptr && m_blink->m_Phase;
    bool anyBlinks = false;
    for (auto& [user, entry] : m_messages) {
        if (entry.m_Blink) {
            entry.m_Shown = phase ? entry.m_Text : QString();
            anyBlinks = true;
        }
    }
    if (anyBlinks) {
        Touch(0.0);
    }
}

void InputProcessorMessageManager::Show(int user, int category, int index) { SetMessage(GetText(category, index), user); }

// The entry and its blink flag survive, so the user's next message blinks without another
// SetBlink.
void InputProcessorMessageManager::Clear(int user) { SetMessage(QString(), user); }
