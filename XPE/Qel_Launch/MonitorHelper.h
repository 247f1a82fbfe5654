#pragma once
// The display devices of the monitor arrangement: the outputs of
// Platform::IDisplayConfigC in its order (device index = position), their
// current mode and position, and the changes the dialog stores until
// CommitAll makes them take effect together. A mode passes Apply's test
// when the output lists it at that rate; the colour depth is not an
// output's setting and is ignored; nothing needs a restart here, but the
// results keep the original codes so that the dialog's restart path stays.
// GUI thread; no lock.

#include "Platform/DisplayConfig.h"

#include <vector>

class MonitorHelper {
public:
    // The results of Apply, SetPosition and CommitAll.
    static constexpr int DISP_CHANGE_SUCCESSFUL = 0;
    static constexpr int DISP_CHANGE_RESTART = 1;
    static constexpr int DISP_CHANGE_FAILED = -1;
    static constexpr int DISP_CHANGE_BADMODE = -2;
    static constexpr int REPORTED_DEPTH = 32;

    // displays null: no devices.
    explicit MonitorHelper(Platform::IDisplayConfigC* displays) : m_displays(displays) {}
    virtual ~MonitorHelper() = default;
    MonitorHelper(const MonitorHelper&) = delete;
    MonitorHelper& operator=(const MonitorHelper&) = delete;

    // Reads the devices again (a failure is logged and leaves none).
    void Refresh();
    // The device; an index outside asserts "index>=0 && index<m_NumMonitors"
    // and gives an empty record.
    const Platform::DisplayOutputC& Info(int index) const;
    // The current mode and position; false for an index outside or a
    // device that shows no mode.
    virtual bool GetSettings(int index, int& width, int& height, int& depth, int& frequency, int& x, int& y) const;
    // Stores only the position.
    virtual int SetPosition(int index, int x, int y);
    // Tests and stores a full mode and position; -1 for an index outside,
    // DISP_CHANGE_BADMODE for a mode the output does not list at that rate.
    virtual int Apply(int index, int width, int height, int depth, int frequency, int x, int y);
    // Makes the stored changes take effect, then Refresh.
    virtual int CommitAll();

    const std::vector<Platform::DisplayChangeC>& Pending() const { return m_pending; }

    int m_NumMonitors = 0;

private:
    bool InRange(int index) const { return index >= 0 && index < m_NumMonitors; }
    Platform::DisplayChangeC& PendingFor(const std::string& output);

    Platform::IDisplayConfigC* m_displays;
    std::vector<Platform::DisplayOutputC> m_devices;
    std::vector<Platform::DisplayChangeC> m_pending;
};
