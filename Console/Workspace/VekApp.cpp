/*
 * Holds the process's single application object and passes device changes from a source to a
 * listener. When the source's descriptor becomes readable, the notifier calls PumpDeviceChanges,
 * which hands each change to DeliverDeviceChange.
 */
#include "Console/Workspace/VekApp.h"

#include "Common/AssertHandler.h"
#include "Platform/Devices/IDeviceChangeListenerC.h"
#include "Platform/Devices/IDeviceChangeSourceC.h"

#include <QSocketNotifier>

#include <cstring>

VekApp* VekApp::sm_Instance = nullptr;

void VekApp::Create(int& argc, char** argv)
{
    if (sm_Instance == nullptr)
        sm_Instance = new VekApp(argc, argv);
}

VekApp* VekApp::Instance()
{
    VEK_ASSERT_TEXT(sm_Instance != nullptr, "sm_Instance && \"No VekApp Instance!\"");
    return sm_Instance;
}

void VekApp::Destroy()
{
    delete sm_Instance;
    sm_Instance = nullptr;
}

VekApp::VekApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

VekApp::~VekApp()
{
    // The notifier watches the source's descriptor, so it must go before the source.
    m_deviceNotifier.reset();
    m_deviceSource.reset();
    m_pDeviceListener = nullptr;
    m_pName.reset();
}

void VekApp::SetName(const char* text)
{
    m_pName.reset();
    if (text == nullptr)
        return;
    const std::size_t length = std::strlen(text);
    m_pName = std::make_unique<char[]>(length + 1);
    std::memcpy(m_pName.get(), text, length + 1);
}

void VekApp::SetDeviceSource(std::unique_ptr<IDeviceChangeSourceC> source)
{
    // The old notifier goes first, while the descriptor it watches still belongs to a living
    // source.
    m_deviceNotifier.reset();
    m_deviceSource = std::move(source);
    // A source with a negative descriptor is kept but not watched; its changes are read only when
    // PumpDeviceChanges is called directly.
    if (m_deviceSource == nullptr || m_deviceSource->Descriptor() < 0)
        return;
    m_deviceNotifier = std::make_unique<QSocketNotifier>(m_deviceSource->Descriptor(), QSocketNotifier::Read);
    connect(m_deviceNotifier.get(), &QSocketNotifier::activated, this, [this] { PumpDeviceChanges(); });
}

void VekApp::PumpDeviceChanges()
{
    if (m_deviceSource == nullptr)
        return;
    DeviceChange change = DeviceChange::Other;
    // Reads until the source has nothing left, so one notification can deliver several changes.
    while (m_deviceSource->ReadChange(change))
        DeliverDeviceChange(change);
}

bool VekApp::DeliverDeviceChange(DeviceChange change)
{
    if (m_pDeviceListener == nullptr || change == DeviceChange::Other)
        return false;
    m_pDeviceListener->OnDeviceChange(change == DeviceChange::Arrived);
    return true;
}
