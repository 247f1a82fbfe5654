#pragma once
// The console application's Qt application object: one per process, made
// by the program entry before anything else of Qt and deleted at its end.
// Besides being the QApplication it keeps the decimal id of the interface
// language (joined to the release text the other consoles compare) and
// hands device arrivals and removals to its one listener (the browser
// display, to re-read the drives).
//
// Device changes come from a source (the libudev monitor of the program,
// a fake in tests): while one is set, the GUI thread's event loop reads it
// whenever its descriptor becomes readable.
//
// GUI thread only; no lock.

#include "Platform/Devices/DeviceChange.h"

#include <QApplication>

#include <memory>

class IDeviceChangeListenerC;
class IDeviceChangeSourceC;
class QSocketNotifier;

class VekApp final : public QApplication {
    Q_OBJECT
public:
    // Makes the application object unless one exists (a second call keeps
    // the first); argc must outlive it.
    static void Create(int& argc, char** argv);
    // The object; null (and an assertion) before Create.
    static VekApp* Instance();
    // The object when it exists, else null (no assertion).
    static VekApp* Existing() { return sm_Instance; }
    // Deletes the object when it exists.
    static void Destroy();

    // Keeps a copy of the text (null: none).
    void SetName(const char* text);
    // The stored text; null when none.
    const char* GetName() const { return m_pName.get(); }

    // The one listener (null removes it); not owned.
    void SetDeviceListener(IDeviceChangeListenerC* listener) { m_pDeviceListener = listener; }
    // Reads the source whenever its descriptor is readable (null: none).
    void SetDeviceSource(std::unique_ptr<IDeviceChangeSourceC> source);
    // Every pending change of the source, each delivered as below.
    void PumpDeviceChanges();
    // An arrival or a removal goes to the listener (true: handled); any
    // other change, or no listener, is left alone (false).
    bool DeliverDeviceChange(DeviceChange change);

private:
    VekApp(int& argc, char** argv);
    ~VekApp() override;

    static VekApp* sm_Instance;
    IDeviceChangeListenerC* m_pDeviceListener = nullptr;
    std::unique_ptr<char[]> m_pName;
    std::unique_ptr<IDeviceChangeSourceC> m_deviceSource;
    std::unique_ptr<QSocketNotifier> m_deviceNotifier;
};
