/*
 * Passes the shell's calls on to the page remembered from CreatePage; until then the setters do
 * nothing and the start mode reads as offline.
 */
#include "XPE/Qel_Launch/SettingsPageC.h"

#include "XPE/Qel_Launch/ActivateKeyboardLayout.h"
#include "XPE/Qel_Launch/StartupTab.h"

QWidget* SettingsPageC::CreatePage(VekShellWindow& window, QWidget* parent)
{
    // The services are copied, so the member stays intact. The window is the first parent and
    // stays so when parent is null.
    m_page = new Settings(window, m_touchTool, m_services);
    if (parent != nullptr)
        m_page->setParent(parent);
    return m_page;
}

void SettingsPageC::SetStartMode(int mode)
{
    if (m_page != nullptr)
        m_page->SetStartMode(mode);
}

int SettingsPageC::GetStartMode() const
{
    return m_page != nullptr ? m_page->GetStartMode() : static_cast<int>(StartupTab::MODE_OFFLINE);
}

uint32_t SettingsPageC::ActivateKeyboardLayout(uint32_t layoutId)
{
    return ActivateKeyboardLayoutQuietly(layoutId, m_layout, QString());
}

void SettingsPageC::SetVekRunning(bool running, const void* process)
{
    if (m_page != nullptr)
        m_page->SetVekRunning(running, process);
}
