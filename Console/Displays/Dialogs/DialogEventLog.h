#pragma once
// The frameless panel that reports long operations (show loading, saving,
// synchronising): a report opens with a title, gathers text lines and
// progress bars, may offer Abort, and ends each step with a count-down;
// once every step has ended it closes itself after one second, or three
// after a failed step. Every title and text line also goes to the message
// log as "Event Log: <text>".
//
// Threads: Add and UpdateProgress may run on any thread; they take the
// lock "DialogEventLog" and, off the GUI thread, only mark the panel
// dirty, which Update (the main loop, every pass) turns into a repaint.
// Everything else runs on the GUI thread.
//
// Item numbers are unique across reports: a worker still holding the
// number of a cleared report's bar changes nothing.

#include "Common/TrackedMutexC.h"
#include "Console/Core/IEventLogDialogC.h"
#include "Console/Displays/Dialogs/IEventLogTimerC.h"

#include <QColor>
#include <QDialog>
#include <QFont>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EventLogItem;
class SoftSelectButtonC;

// What the panel reads of its surroundings; every member has a plain
// default.
struct EventLogServicesC {
    // The window the panel covers (null function or result: none).
    std::function<QWidget*()> mainWindow;
    // Writes a line to the console's message log (null: nothing).
    std::function<void(const QString&)> log;
    // The close timer (null: a QTimer).
    std::unique_ptr<IEventLogTimerC> closeTimer;
};

class DialogEventLog : public QDialog, public IEventLogDialogC {
    Q_OBJECT
public:
    static constexpr int CLOSE_MS = 1000;
    static constexpr int CLOSE_AFTER_ERROR_MS = 3000;
    static constexpr int PANEL_HEIGHT = 289;
    static constexpr int PANEL_TOP_FROM_BOTTOM = 324;
    static constexpr int LOG_TEXT_CATEGORY = 18;
    static constexpr int LOG_TEXT_INDEX = 33;
    static constexpr int ABORT_TEXT_INDEX = 32;

    explicit DialogEventLog(EventLogServicesC services = {});
    ~DialogEventLog() override;
    DialogEventLog(const DialogEventLog&) = delete;
    DialogEventLog& operator=(const DialogEventLog&) = delete;

    // Opens a report, or adds "[ title ]" to the one shown. GUI thread.
    void AddMessage(const QString& title);
    // Appends an item of type EventLogItem::ITEM_TEXT or ITEM_PROGRESS and
    // returns its number; -1 (asserted) for any other type. Any thread.
    int Add(int type, const QString& text, const std::optional<QColor>& colour = {},
            const std::optional<QFont>& font = {});
    // The progress of a bar, clamped to 0.0 .. 1.0. Any thread.
    void UpdateProgress(int item, float value);
    // Ends one step (failed: the panel stays three seconds). GUI thread.
    void CountDown(bool failed) override;
    // Shows the Abort button (nested; only with a cancel handler). GUI thread.
    void SetBusy(bool on) override;
    // Deletes every item (takes the lock).
    void Clear();
    // The main loop's pass: repaints when an item changed off the GUI thread.
    void Update();
    void LogText(const QString& text);
    // Told when Abort is pressed (not owned; null: none).
    void SetCancelHandler(ClosingCallbackC* handler) { m_CancelHandler = handler; }

    // IEventLogDialogC (the context wrapper's).
    void AddMessage(const char* text) override { AddMessage(QString::fromUtf8(text)); }
    void AddText(const char* text, ColourC colour) override;
    void Refresh() override { Update(); }
    int AddProgress(const char* label, ColourC colour) override;
    void SetProgress(int item, double value) override { UpdateProgress(item, static_cast<float>(value)); }

    // Observers for the workspace and tests.
    bool IsShown() const { return m_Shown; }
    int PendingCount() const { return m_PendingCount; }
    bool HasError() const { return m_Error; }
    const QString& Title() const { return m_Title; }
    bool IsAbortShown() const;
    bool IsDirty();
    int ItemCount();
    // The texts of the items, oldest first.
    QStringList ItemTexts();
    // The label of a bar ("100%"); empty for no bar.
    QString PercentText(int item);
    IEventLogTimerC& CloseTimer() { return *m_CloseTimer; }
    // Paint events so far and the items the last one drew.
    int PaintCount() const { return m_PaintCount; }
    int LastPaintedItems() const { return m_LastPainted; }

public Q_SLOTS:
    void onExit();
    void onCancel();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct EntryC {
        int id;
        std::unique_ptr<EventLogItem> item;
    };
    static QColor ColourOf(ColourC colour);
    // Needs m_Lock. Null when no item has the number.
    EventLogItem* FindLocked(int id);
    // After a change: repaints at once on the GUI thread, else marks dirty.
    void Changed();
    bool OnGuiThread() const;

    EventLogServicesC m_Services;
    int m_PendingCount = 0;
    int m_CancelCount = 0;
    bool m_Shown = false;
    QString m_Title;
    std::unique_ptr<IEventLogTimerC> m_CloseTimer;
    TrackedMutexC m_Lock{"DialogEventLog"};
    std::vector<EntryC> m_Items; // oldest first; guarded by m_Lock
    int m_NextId = 0;            // guarded by m_Lock
    bool m_Dirty = false;        // guarded by m_Lock
    SoftSelectButtonC* m_AbortButton = nullptr;
    ClosingCallbackC* m_CancelHandler = nullptr;
    bool m_Error = false;
    int m_PaintCount = 0;
    int m_LastPainted = 0;
};
