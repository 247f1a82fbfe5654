#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread, so
// that a console or the shell stopped from outside shuts down in order.
// The handlers only write one byte to a pipe the event loop watches.
// SIGPIPE is ignored meanwhile: a reader of the output that went away does
// not end the console in the middle of a pass. One instance per process;
// the handlers go back to the default with it.

#include <QObject>
#include <QSocketNotifier>

#include <memory>

class QuitSignalsC : public QObject {
    Q_OBJECT
public:
    QuitSignalsC();
    ~QuitSignalsC() override;
    QuitSignalsC(const QuitSignalsC&) = delete;
    QuitSignalsC& operator=(const QuitSignalsC&) = delete;

    // False when the pipe could not be made (signals keep their default).
    bool IsWatching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void quitRequested();

private:
    void Drain();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
