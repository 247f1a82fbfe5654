// The workspace's start-up from its two configuration files and their
// writing at the end of a run (WorkspaceManagerC).

#include "Archive/TambFile.h"
#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Displays/Faders/ConsoleFaderSourceC.h"
#include "Console/Displays/Faders/DisplaySliderStatusC.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/ProcessorAreaInputC.h"
#include "Console/Workspace/StandInDisplayC.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "Controls/QTabControl.h"
#include "Platform/DrivePath.h"
#include "Platform/DurableFile.h"

#include <QFile>

#include <algorithm>
#include <memory>

namespace {

constexpr const char* TEMPORARY_SUFFIX = ".new";

// Writes the bytes under a temporary name, syncs them and renames the file
// over the old one; false (the old file kept) on any failure.
bool WriteDurably(const std::string& windowsPath, const QByteArray& content)
{
    // The temporary file lies beside its target, so replacing the target is a rename within one
    // folder.
    const std::string temporary = windowsPath + TEMPORARY_SUFFIX;
    QFile file(QString::fromStdString(Platform::MapDrivePath(temporary)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as a failure. The flush hands Qt's buffer to the system before SyncFile
    // runs; without it the sync could miss the last bytes.
    const bool written = file.write(content) == content.size() && file.flush();
    file.close();
    if (!written || !Platform::SyncFile(temporary) || !Platform::ReplaceFile(temporary, windowsPath)) {
        Platform::RemoveFile(temporary);
        return false;
    }
    // The rename is a change to the folder, so the folder is synced too. The new content is
    // already in place by then, and the result of this step does not change the return value.
    Platform::SyncParentFolder(windowsPath);
    return true;
}

} // namespace

std::string WorkspaceManagerC::ConfigurationPath(const char* fileName)
{
    return Platform::JoinWindowsPath(Platform::ProgramDirectory(), fileName);
}

// Reads the monitor roles, builds the windows from them and opens the start-up displays, in that
// order: CreateWindows needs the assignment, and OpenDisplay needs areas to put displays in. A
// type without a maker is skipped, but a maker that yields no display ends the start-up with
// false.
bool WorkspaceManagerC::LoadMonitorConfiguration()
{
    // The defaults are set before the file is read, so a missing file leaves the first monitor as
    // the primary one, or number 0 when there are no monitors.
    m_assignment = MonitorAssignmentC();
    m_assignment.primary = m_monitors.empty() ? 0 : m_monitors.front().number;
    QFile file(QString::fromStdString(Platform::MapDrivePath(ConfigurationPath(MonitorConfigFileC::FILE_NAME))));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        MonitorConfigFileC::Read(file.readAll(), m_assignment, m_monitors);
    CreateWindows();
    IDisplayC* channels = nullptr;
    for (int type : {DisplayFactoryC::TYPE_CHANNEL, DisplayFactoryC::TYPE_PLAYBACK_STATUS}) {
        IDisplayC* display = m_factory.HasMaker(type) ? OpenDisplay(type, false) : nullptr;
        if (m_factory.HasMaker(type) && display == nullptr)
            return false;
        if (type == DisplayFactoryC::TYPE_CHANNEL)
            channels = display;
    }
    // Each new tab came to the front; the channel display is the one to
    // start with. Its tab is selected in place: the command line already
    // works on what the start-up opened.
    for (IWorkspaceAreaC* area : m_areas) {
        QTabControl* tabs = area->GetTabControl();
        // The index is -1 when the area has no tabs, no channel display was opened or its tab is
        // in another area; such an area keeps its current tab.
        const int index = tabs != nullptr && channels != nullptr ? tabs->IndexOfPage(channels->GetWidget()) : -1;
        if (index >= 0)
            tabs->SetCurrentTab(index);
    }
    return true;
}

// Builds one window per monitor. The primary role is tested first, then slider, then encoder, so a
// monitor given several roles gets the first of them: one that is both slider and encoder shows
// the fader row and no encoder display.
bool WorkspaceManagerC::CreateWindows()
{
    // One input object serves all the areas, and the areas hold a plain pointer to it, so it has
    // to outlive them.
    if (m_areaInput == nullptr)
        m_areaInput = std::make_unique<ProcessorAreaInputC>();
    for (const MonitorInfoC& monitor : m_monitors) {
        const bool primary = monitor.number == m_assignment.primary;
        WorkspaceAreaServicesC services;
        services.host = this;
        services.input = m_areaInput.get();
        // The maker is copied into the area's services. SetLineMakers therefore has to run before
        // this method; a later call does not reach windows that are already built.
        if (m_makeMessageLine)
            services.makeMessageLine = [make = m_makeMessageLine] { return make(nullptr); };
        if (m_makeCommandLine)
            services.makeCommandLine = [make = m_makeCommandLine] { return make(nullptr); };
        auto area = std::make_unique<WorkspaceAreaC>(monitor.number, primary, std::move(services));
        area->setGeometry(monitor.rect);
        const int width = monitor.rect.width();
        const int height = monitor.rect.height();
        if (primary) {
            area->setWindowTitle(QString::fromLatin1(PRIMARY_AREA_TITLE));
            // The area becomes the active one without its window being activated, as it has not
            // been shown yet.
            SetActiveArea(area.get(), false);
            m_cia = new CIAManagerC(area.get(), area.get(), &m_factory, *this, m_services.ciaClock);
            // The core was given m_ciaLink in the constructor, before there was a CIA. From here
            // on the link leads to the real one; Teardown clears it before the windows go.
            m_ciaLink.SetTarget(m_cia);
            m_core->GetNotifier().Register(m_cia, CIAManagerC::KIND_ADVISORY);
            const int cia = CIAManagerC::HEIGHT_OPEN;
            // The tabs take what the CIA leaves free, and the lower bound of 0 keeps the rectangle
            // from getting a negative height on a very low monitor.
            area->ShowTabs(QRect(0, 0, width, std::max(0, height - cia)));
            m_cia->setGeometry(0, height - cia, width, cia);
            m_cia->SetOpen(true);
            m_cia->show();
        } else {
            area->setWindowTitle(QString::fromLatin1(AREA_TITLE_FORMAT).arg(monitor.number));
            if (monitor.number == m_assignment.slider) {
                area->ShowTabs(QRect(0, 0, width, std::max(0, height - FADER_STATUS_HEIGHT)));
                auto* row = new DisplaySliderStatusC(
                    area.get(), std::make_shared<ConsoleFaderSourceC>(m_core->GetStages(), nullptr));
                row->setGeometry(0, height - FADER_STATUS_HEIGHT, width, FADER_STATUS_HEIGHT);
                area->AddDisplay(row);
                RegisterDisplay(row);
                row->show();
                m_faderStatus = row;
            } else if (monitor.number == m_assignment.encoder) {
                area->ShowTabs(QRect(0, 0, width, height));
                QString title;
                int number = 0;
                IDisplayC* encoders = m_factory.CreateDisplay(TYPE_ENCODERS, area.get(), title, number, false);
                if (encoders == nullptr)
                    encoders = new StandInDisplayC(TYPE_ENCODERS, area.get());
                encoders->GetWidget()->move(0, 0);
                area->AddDisplay(encoders);
                RegisterDisplay(encoders);
                encoders->GetWidget()->show();
                m_encoderDisplay = encoders;
            } else if (!area->ShowTabs(QRect(0, 0, width, height))) {
                return false;
            }
        }
        area->show();
        // m_areas gets a plain pointer and m_ownAreas the ownership. Moving the unique_ptr does
        // not move the area, so the pointer stays good until m_ownAreas is cleared.
        AddArea(area.get());
        m_ownAreas.push_back(std::move(area));
    }
    return true;
}

void WorkspaceManagerC::LoadWorkspaceLayout()
{
    TambFile archive;
    const std::int32_t version = LAYOUT_VERSION;
    if (archive.Open(ConfigurationPath(LAYOUT_FILE).c_str(), TambFile::OPEN_READ, false, &version)) {
        // A short or broken file must not leave half a layout behind.
        SnapshotDataC record;
        record.Serialize(archive);
        // The error flag is read after the whole record went through the archive, so a file that
        // breaks off in the middle is caught here. An archive version older than the first one
        // with a body is ignored as well.
        const bool whole = !archive.HasError() && archive.GetVersion() >= SnapshotDataC::FIRST_ARCHIVE_VERSION_WITH_BODY;
        archive.Close();
        if (whole) {
            m_ownSnapshot.Assign(record);
            SnapshotRecall(0);
        }
    }
    // The displays are rebuilt whether or not a layout was read, so a first start without the file
    // ends in the same state.
    RebuildAll();
}

// Works like WriteDurably, but through the archive class: the layout is written beside the old
// file and replaces it once complete. On false the old layout is still there.
bool WorkspaceManagerC::SaveWorkspaceLayout(const char* fileName)
{
    // The current layout is recorded before anything is serialized. Slot 0 is also the one that
    // LoadWorkspaceLayout recalls.
    SnapshotRecord(0);
    const std::string path = ConfigurationPath(fileName);
    const std::string temporary = path + TEMPORARY_SUFFIX;
    TambFile archive;
    const std::int32_t version = LAYOUT_VERSION;
    if (!archive.Open(temporary.c_str(), TambFile::OPEN_CREATE, false, &version))
        return false;
    m_ownSnapshot.Serialize(archive);
    // The order matters: buffered data has to be flushed before the sync can cover it, and both
    // come before Close. The first failure skips the rest.
    const bool written = !archive.HasError() && archive.Flush() && archive.Sync();
    archive.Close();
    if (!written || !Platform::ReplaceFile(temporary, path)) {
        Platform::RemoveFile(temporary);
        return false;
    }
    Platform::SyncParentFolder(path);
    return true;
}

bool WorkspaceManagerC::WriteMonitorConfiguration()
{
    return WriteDurably(ConfigurationPath(MonitorConfigFileC::FILE_NAME),
                        MonitorConfigFileC::Write(m_assignment, m_monitors));
}

void WorkspaceManagerC::RebuildAll()
{
    // A display's rebuild may open or close others: walk a copy.
    const std::vector<IDisplayC*> displays = m_displays;
    for (IDisplayC* display : displays)
        display->Rebuild();
}
