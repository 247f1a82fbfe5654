/*
 * Keeps the show's descriptive texts in fixed character buffers that share one changed flag. The
 * setters all go through SetField, which raises the flag only on a real difference, and loading
 * raises it as well. Notify turns the raised flag into one round of listener calls, so several
 * edits between two calls reach the listeners as one report.
 */
#include "PersistentStorage/ShowInformationC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

#include <algorithm>
#include <cstring>

ShowInformationC::ShowInformationC()
{
    m_text1[0] = m_text2[0] = m_text3[0] = '\0';
    m_showName[0] = m_fileCreated[0] = m_lastSaved[0] = '\0';
    m_path[0] = '\0';
}

void ShowInformationC::SetField(char* field, unsigned capacity, const char* text)
{
    if (text == nullptr)
        text = "";
    // Leaves room for the terminator: 120 characters offered to a field of 100 keep their first
    // 99.
    const std::size_t length = strnlen(text, capacity - 1);
    // The terminator test is needed because strncmp compares only length characters: a stored
    // "Show 12" would otherwise pass as equal to "Show 1".
    if (std::strncmp(field, text, length) == 0 && field[length] == '\0')
        return;
    std::memcpy(field, text, length);
    field[length] = '\0';
    m_changed = true;
}

void ShowInformationC::Clear()
{
    SetText1("");
    SetText2("");
    SetText3("");
    SetShowName("");
    SetFileCreated("");
    SetLastSaved("");
    SetShowFilePath("");
}

void ShowInformationC::AddListener(ListenerC* listener)
{
    if (listener == nullptr || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return;
    m_listeners.push_back(listener);
}

void ShowInformationC::RemoveListener(ListenerC* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void ShowInformationC::Notify()
{
    if (!m_changed)
        return;
    // The loop runs over a copy, since a listener that adds or removes listeners would invalidate
    // iterators into m_listeners.
    const std::vector<ListenerC*> listeners = m_listeners;
    for (ListenerC* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->OnShowPropertyChanged();
    }
    m_changed = false;
}

void ShowInformationC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ShowInformationC");
    if (!scope.Began())
        return;
    archive.SerializeStrBuf(m_text1, TEXT_CAPACITY)
        .SerializeStrBuf(m_text2, TEXT_CAPACITY)
        .SerializeStrBuf(m_text3, TEXT_CAPACITY)
        .SerializeStrBuf(m_showName, TEXT_CAPACITY)
        .SerializeStrBuf(m_fileCreated, TEXT_CAPACITY)
        .SerializeStrBuf(m_lastSaved, TEXT_CAPACITY)
        .SerializeStrBuf(m_path, PATH_CAPACITY);
    if (!archive.IsStoring())
        m_changed = true;
}
