#pragma once
// What the setup, desk settings and show settings page tests share: the
// display fakes with a show whose system settings the test sets, a
// temporary VEK_ROOT with its own vek.ini, a surface and sound requests
// that record, a workspace with the three display switches and two
// monitor records, and the desk page's services over all of them.

#include "tests/Console/Displays/Grids/ChannelArrayFixture.h"

#include "Console/Displays/Cia/DisplayCIADeskSettingsC.h"
#include "Console/Input/DeskSettingsC.h"
#include "Console/Input/ISoundRequestsC.h"
#include "Console/Input/ISurfaceCommandsC.h"
#include "Platform/PrivateProfile.h"
#include "Support/TempVekRoot.h"

#include <QMouseEvent>

#include <array>
#include <string>
#include <vector>

class SetupRecordingSurfaceC : public ISurfaceCommandsC {
public:
    struct SentC {
        int location;
        int event;
        int code;
        int value;
        bool operator==(const SentC&) const = default;
    };
    void SendHardwareCommand(int location, int event, int code, int value) override
    {
        sent.push_back({location, event, code, value});
    }
    std::vector<SentC> sent;
};

class RecordingSoundsC : public ISoundRequestsC {
public:
    void Raise(Request request, const char* ownerLabel) override
    {
        raised.push_back(std::string(request == Request::Beep ? "beep " : request == Request::Advisory ? "advisory "
                                                                                                         : "click ") +
                         ownerLabel);
    }
    std::vector<std::string> raised;
};

// The workspace side the desk page's services reach.
struct DeskWorkspaceC {
    std::array<bool, 3> switches{};
    std::vector<std::pair<int, std::string>> setCalls;
    int primary = 0;
    int slider = 2;
    // Monitor number, horizontal and vertical offsets.
    struct MonitorC {
        int number;
        int x;
        int y;
    };
    std::vector<MonitorC> monitors = {{0, 50, 50}, {2, 50, 50}};
    int changes = 0;
};

class SetupPagesTest : public DisplayServicesTest {
protected:
    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        if (IsSkipped())
            return;
        context.show = &showData;
        services.context = &context;
    }

    DeskSettingsPageServicesC DeskServices()
    {
        DeskSettingsPageServicesC desk;
        desk.store = &store;
        desk.sounds = &sounds;
        desk.surface = &surface;
        desk.getSwitch = [this](DeskSettingsPageServicesC::SwitchE which) {
            return deskWorkspace.switches.at(std::size_t(which));
        };
        desk.setSwitch = [this](DeskSettingsPageServicesC::SwitchE which, bool on) {
            deskWorkspace.switches.at(std::size_t(which)) = on;
            deskWorkspace.setCalls.emplace_back(int(which), on ? "1" : "0");
        };
        desk.primaryMonitor = [this] { return deskWorkspace.primary; };
        desk.sliderMonitor = [this] { return deskWorkspace.slider; };
        desk.monitorOffset = [this](int monitor, bool vertical) -> int* {
            for (DeskWorkspaceC::MonitorC& record : deskWorkspace.monitors) {
                if (record.number == monitor)
                    return vertical ? &record.y : &record.x;
            }
            return nullptr;
        };
        desk.monitorsChanged = [this] { ++deskWorkspace.changes; };
        desk.userNumber = [this] { return userNumber; };
        return desk;
    }

    static std::string Ini() { return TempVekRoot::ReadFile(Platform::ResolveProfilePath(DeskSettingsC::INI_FILE)); }
    static void PutIni(const char* key, const char* value)
    {
        ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", key, value, DeskSettingsC::INI_FILE));
    }
    // A left-button press and release at the point.
    static void Click(QWidget& widget, QPoint at = QPoint(5, 5))
    {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(&widget, &event);
        }
    }
    // Enough notifier passes for an observer of divider 1.
    void Dispatch()
    {
        notifier.DispatchNotifications();
        notifier.DispatchNotifications();
    }

    TempVekRoot root;
    ShowUnderTestC showData;
    FakeDisplayContextC context;
    DeskSettingsC store;
    SetupRecordingSurfaceC surface;
    RecordingSoundsC sounds;
    DeskWorkspaceC deskWorkspace;
    double userNumber = 1.0;
};
