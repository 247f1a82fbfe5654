/*
 * Holds one pending error text. Setting a message stores it, marks it pending, logs it and then
 * calls the observers, while clearing drops only the pending mark, so m_Text keeps the last
 * message.
 */
#include "Console/Core/AppObserverList.h"

#include "Console/Core/MessageLogWrapper.h"
#include "Console/Core/SingletonHolder.h"

namespace {
SingletonHolder<AppObserverList> s_appObserverList(NamedLock::ErrorMessage);

constexpr const char* KEYBOARD_ERROR_OBJECT = "100";
} // namespace

AppObserverList* AppObserverList::Instance() { return s_appObserverList.Instance(); }

void AppObserverList::Shutdown() { s_appObserverList.Shutdown(); }

void AppObserverList::SetMessage(const QString& text, const char* suffix)
{
    m_Text = suffix != nullptr ? text + QString::fromUtf8(suffix) : text;
    m_Active = true;
    // Looked up at each message, not at construction, when no wrapper was given.
    MessageLogWrapper* log = m_log != nullptr ? m_log : MessageLogWrapper::Instance();
    log->LogError(text, QString::fromLatin1(KEYBOARD_ERROR_OBJECT));
    TellObservers();
}

bool AppObserverList::ClearMessage()
{
    if (!m_Active) {
        return false;
    }
    m_Active = false;
    TellObservers();
    return true;
}

void AppObserverList::TellObservers()
{
    // Indexed: an observer may register or remove observers while it is told.
    for (std::size_t i = 0; i < m_observers.size(); ++i) {
        // The size is read again on each turn, so an observer added during the round is told in
        // it.
        m_observers[i]->OnMessageChanged();
    }
}
