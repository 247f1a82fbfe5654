/*
 * Runs setxkbmap once and waits for it, adding an option to the X server's keyboard map, and
 * returns whether the tool succeeded. Platform and executable are checked first, so those two
 * refusals leave the display untouched. Each failure is logged with its reason.
 */
#include "Platform/Desktop/XkbTaskKeyBlockerC.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace Platform {

namespace {

constexpr int TOOL_TIMEOUT_MS = 5000;

} // namespace

XkbTaskKeyBlockerC::XkbTaskKeyBlockerC(LogSinkT log, XkbDisplayKeeperC* keeper) : m_log(std::move(log)), m_keeper(keeper)
{}

void XkbTaskKeyBlockerC::Log(const std::string& line) const
{
    if (m_log)
        m_log(line);
}

bool XkbTaskKeyBlockerC::DisableTaskKeys()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        Log("Task keys not blocked: no X display (platform " + QGuiApplication::platformName().toStdString() + ")");
        return false;
    }
    const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(XKB_TOOL));
    if (tool.isEmpty()) {
        Log(std::string("Task keys not blocked: ") + XKB_TOOL + " not found");
        return false;
    }
    // Has to come before the tool runs: afterwards the settings to be kept would already contain
    // the option.
    if (m_keeper != nullptr)
        m_keeper->Keep();
    QProcess process;
    process.start(tool, {QStringLiteral("-option"), QString::fromLatin1(XKB_OPTION)});
    // False also when the tool never started; the wait blocks the calling thread for at most five
    // seconds.
    if (!process.waitForFinished(TOOL_TIMEOUT_MS) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        Log(std::string("Task keys not blocked: ") + XKB_TOOL + " failed (" + std::to_string(process.exitCode()) + ")");
        return false;
    }
    return true;
}

} // namespace Platform
