#pragma once
// The error-message state: the last keyboard-command error, set by the
// workspace's key handlers (logged as an error with the object "100") and
// pending until the Clear key: the input processor clears m_Active after it
// processed Clear while an error was pending, and tells the observers.
//
// GUI thread; the singleton's lock ("ErrorMessage") guards creation.

#include <QString>

#include <vector>

class MessageLogWrapper;

class AppObserverList {
public:
    // Told when a message is set and when it is cleared.
    class ObserverC {
    public:
        virtual ~ObserverC() = default;
        virtual void OnMessageChanged() = 0;
    };

    // Logs through the wrapper given (null: the application's).
    explicit AppObserverList(MessageLogWrapper* log = nullptr) : m_log(log) {}
    virtual ~AppObserverList() = default;
    AppObserverList(const AppObserverList&) = delete;
    AppObserverList& operator=(const AppObserverList&) = delete;

    static AppObserverList* Instance();
    static void Shutdown();

    // The text (and the suffix, when given) becomes the pending message;
    // the text alone is logged as an error; the observers are told.
    void SetMessage(const QString& text, const char* suffix = nullptr);
    // The Clear key: when a message is pending it is no longer, and the
    // observers are told; true when one was.
    bool ClearMessage();

    void AddObserver(ObserverC* observer) { m_observers.push_back(observer); }
    void RemoveObserver(ObserverC* observer) { std::erase(m_observers, observer); }

    QString m_Text;
    bool m_Active = false;

private:
    void TellObservers();

    MessageLogWrapper* m_log;
    std::vector<ObserverC*> m_observers;
};
