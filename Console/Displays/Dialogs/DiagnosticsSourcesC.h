#pragma once
// What the diagnostics display reads and where it writes. Every member has
// a plain default: a null function reads as nothing (zero, empty, none), a
// null log or timing service is not listened to. The assembly fills them
// from the console core; tests give fakes. GUI thread.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class IBrenixACNFrameworkC;
class IMultiConsoleC;
class MessageLogWrapper;
class TimeInformation;

// The input processor's last command.
struct DiagnosticsCommandC {
    QString text;
    int number = 0;
    int source = 0;
    QString value;
};

// The last hardware event the surface pump took.
struct DiagnosticsEventC {
    int location = 0;
    int deviceKind = 0;
    int eventKind = 0;
    int code = 0;
    int value = 0;
};

struct DiagnosticsSourcesC {
    // Listened to for new lines and copied at construction (not owned).
    MessageLogWrapper* log = nullptr;
    // Listened to after every main-loop pass (not owned).
    TimeInformation* timing = nullptr;
    std::function<DiagnosticsCommandC()> lastCommand;
    std::function<DiagnosticsEventC()> lastEvent;
    // The patch manager's output parameters and ticks per second.
    std::function<int()> parameterCount;
    std::function<int()> updateRate;
    // The duration of the last fade-engine advance, in ms.
    std::function<int()> advanceMs;
    // The console's own fade tick time and the one the master sent, in ms.
    std::function<std::uint32_t()> ownTickTime;
    std::function<std::uint32_t()> masterTickTime;
    // The multi-console object (null: standalone) and the framework (null:
    // none); both read when used.
    std::function<IMultiConsoleC*()> multiConsole;
    std::function<IBrenixACNFrameworkC*()> framework;
    // The current and peak number of queued multi-console commands; false
    // when there is no queue.
    std::function<bool(unsigned& current, unsigned& peak)> backlog;
    // The context wrapper's log operation (null: no context wrapper, the
    // network dump writes nothing).
    std::function<void(const QString& line)> writeLog;
    // The timing counter now, in the timing service's units (null: the
    // service's own counter).
    std::function<std::int64_t()> counterNow;
    // The machine's IPv4 addresses as text (null: Qt's list of all
    // addresses, other protocols skipped).
    std::function<QStringList()> addresses;

    // Qt's IPv4 addresses of the machine, loopback included.
    static QStringList MachineAddresses();
};
