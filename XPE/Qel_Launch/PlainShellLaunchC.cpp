/*
 * Fills in launch behaviour with an empty page, a plain beep and a mode change, and answers exit
 * requests by noting and refusing them.
 */
#include "XPE/Qel_Launch/PlainShellLaunchC.h"

#include "Common/VekAppHelper.h"
#include "XPE/Qel_Launch/IShellSettingsPageC.h"
#include "XPE/Qel_Launch/VekShellWindow.h"

#include <QApplication>

QWidget* IShellLaunchC::CreateWriteFilterPage(VekShellWindow& /*window*/, QWidget* parent)
{
    return new QWidget(parent);
}

void IShellLaunchC::Beep(int /*frequencyHz*/, int /*durationMs*/) { QApplication::beep(); }

void PlainShellLaunchC::StartInMode(VekShellWindow& window, int mode)
{
    // The mode is stored before Home is refreshed, so the refresh comes after the change.
    window.SettingsPage().SetStartMode(mode);
    window.UpdateHomeMode();
}

bool PlainShellLaunchC::ExitWindows(int kind)
{
    m_exitRequests.push_back(kind);
    ReportError("ExitWindows(%d) requested: power actions are not available in this shell", kind);
    return false;
}
