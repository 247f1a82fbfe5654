#pragma once
// The show information record: three free texts, the show name, the times
// of creation and of the last save (each up to 100 characters, the times as
// "%Y-%m-%d %H:%M:%S") and the path of the show file (up to 260). It keeps,
// stores, clears and reports them; the displays decide what the free texts
// hold. It is object type 12 of the working data file.
//
// Listeners hear of changes when the record is told to Notify (once per
// main-loop pass), not at each change. No lock of its own: callers hold the
// context lock or run on the GUI thread.

#include "ShowDataObjects/IShowInformationC.h"

#include <vector>

class TambFile;

class ShowInformationC : public IShowInformationC {
public:
    static constexpr unsigned TEXT_CAPACITY = 100;
    static constexpr unsigned PATH_CAPACITY = 260;

    ShowInformationC();
    ~ShowInformationC() override = default;
    ShowInformationC(const ShowInformationC&) = delete;
    ShowInformationC& operator=(const ShowInformationC&) = delete;

    const char* GetText1() const { return m_text1; }
    const char* GetText2() const { return m_text2; }
    const char* GetText3() const { return m_text3; }
    const char* GetShowName() const override { return m_showName; }
    const char* GetFileCreated() const override { return m_fileCreated; }
    const char* GetLastSaved() const override { return m_lastSaved; }
    const char* GetShowFilePath() const { return m_path; }

    // Each copies at most capacity - 1 characters (null sets the empty text)
    // and marks the record changed only when the stored text differs.
    void SetText1(const char* text) { SetField(m_text1, TEXT_CAPACITY, text); }
    void SetText2(const char* text) { SetField(m_text2, TEXT_CAPACITY, text); }
    void SetText3(const char* text) { SetField(m_text3, TEXT_CAPACITY, text); }
    void SetShowName(const char* text) { SetField(m_showName, TEXT_CAPACITY, text); }
    void SetFileCreated(const char* text) { SetField(m_fileCreated, TEXT_CAPACITY, text); }
    void SetLastSaved(const char* text) { SetField(m_lastSaved, TEXT_CAPACITY, text); }
    void SetShowFilePath(const char* text) { SetField(m_path, PATH_CAPACITY, text); }

    // All six texts and the path become empty (a change when any was set).
    void Clear() override;

    bool IsChanged() const { return m_changed; }

    // A listener is added once and not owned.
    void AddListener(ListenerC* listener) override;
    void RemoveListener(ListenerC* listener) override;

    // When the record changed: calls every listener in the order they were
    // added, then clears the changed flag. A listener may add or remove
    // listeners: one removed meanwhile is not called any more, one added
    // meanwhile is called from the next notification on.
    void Notify();

    // Object version 0: the six texts as StrBuf fields of 100 (text 1, 2, 3,
    // show name, created, last saved), then the path as a StrBuf of 260.
    // Loading marks the record changed.
    void Serialize(TambFile& archive) override;

private:
    void SetField(char* field, unsigned capacity, const char* text);

    char m_text1[TEXT_CAPACITY];
    char m_text2[TEXT_CAPACITY];
    char m_text3[TEXT_CAPACITY];
    char m_showName[TEXT_CAPACITY];
    char m_fileCreated[TEXT_CAPACITY];
    char m_lastSaved[TEXT_CAPACITY];
    char m_path[PATH_CAPACITY];
    bool m_changed = false;
    std::vector<ListenerC*> m_listeners;
};
