/*
 * Keeps a snapshot of the display outputs and collects changes to them until they are committed as
 * one batch. Refresh fills the snapshot, and an index given to the other methods is a position in
 * it, so an index may mean another output after a Refresh. SetPosition and Apply change nothing on
 * screen; both write into the one pending entry of their output, found by name. CommitAll sends
 * the entries, empties the list and reads the snapshot again.
 */
#include "XPE/Qel_Launch/MonitorHelper.h"

#include "Common/AssertHandler.h"
#include "Common/VekAppHelper.h"

#include <algorithm>
#include <cmath>

void MonitorHelper::Refresh()
{
    m_devices.clear();
    m_NumMonitors = 0;
    if (m_displays == nullptr)
        return;
    std::string why;
    const int error = m_displays->Query(m_devices, why);
    if (error != 0) {
        // Drops whatever the failed query left in the list, so the count below becomes 0 and
        // InRange refuses every index.
        m_devices.clear();
        ReportError("Could not read the display outputs, error %d: %s", error, why.c_str());
    }
    m_NumMonitors = static_cast<int>(m_devices.size());
}

const Platform::DisplayOutputC& MonitorHelper::Info(int index) const
{
    static const Platform::DisplayOutputC none;
    if (!VEK_ASSERT_TEXT(InRange(index), "index>=0 && index<m_NumMonitors"))
        return none;
    return m_devices[static_cast<std::size_t>(index)];
}

bool MonitorHelper::GetSettings(int index, int& width, int& height, int& depth, int& frequency, int& x,
                                int& y) const
{
    if (!VEK_ASSERT_TEXT(InRange(index), "index>=0 && index<m_NumMonitors"))
        return false;
    const Platform::DisplayOutputC& device = m_devices[static_cast<std::size_t>(index)];
    if (!device.attached)
        return false;
    width = device.width;
    height = device.height;
    depth = REPORTED_DEPTH;
    // Rounds to whole hertz, so 59.94 is reported as 60.
    frequency = static_cast<int>(std::lround(device.rate));
    x = device.x;
    y = device.y;
    return true;
}

// Returns the one entry of this output, adding it if needed, so a later call overwrites an earlier
// one. The reference holds only until the next entry is added.
Platform::DisplayChangeC& MonitorHelper::PendingFor(const std::string& output)
{
    auto found = std::find_if(m_pending.begin(), m_pending.end(),
                              [&](const Platform::DisplayChangeC& change) { return change.output == output; });
    if (found != m_pending.end())
        return *found;
    Platform::DisplayChangeC change;
    change.output = output;
    change.positionOnly = true;
    m_pending.push_back(change);
    return m_pending.back();
}

int MonitorHelper::SetPosition(int index, int x, int y)
{
    if (!InRange(index))
        return DISP_CHANGE_FAILED;
    Platform::DisplayChangeC& change = PendingFor(m_devices[static_cast<std::size_t>(index)].name);
    change.x = x;
    change.y = y;
    return DISP_CHANGE_SUCCESSFUL;
}

int MonitorHelper::Apply(int index, int width, int height, int /*depth*/, int frequency, int x, int y)
{
    if (!InRange(index))
        return DISP_CHANGE_FAILED;
    const Platform::DisplayOutputC& device = m_devices[static_cast<std::size_t>(index)];
    if (!device.attached)
        SetPosition(index, x, y);
    const double rate = device.ListedRate(width, height, frequency);
    if (rate < 0.0)
        return DISP_CHANGE_BADMODE;
    Platform::DisplayChangeC& change = PendingFor(device.name);
    change.positionOnly = false;
    change.width = width;
    change.height = height;
    change.rate = rate;
    change.x = x;
    change.y = y;
    return DISP_CHANGE_SUCCESSFUL;
}

int MonitorHelper::CommitAll()
{
    int result = DISP_CHANGE_SUCCESSFUL;
    if (m_displays != nullptr && !m_pending.empty()) {
        const int error = m_displays->Commit(m_pending);
        if (error != 0) {
            ReportError("Could not change the display settings, error %d", error);
            result = DISP_CHANGE_FAILED;
        }
    }
    // Emptied after a failure too, so a refused change is not sent again with the next commit.
    m_pending.clear();
    Refresh();
    return result;
}
