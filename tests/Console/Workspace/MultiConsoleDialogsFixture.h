#pragma once
// The multi-console dialogs over a workspace whose context wrapper runs a
// fake multi-console object (role, control, link, master handle, active
// state, file activity) and a fake framework with a multi-console service
// list, and whose area 0 is a real window of 1280 x 1024 pixels.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "BrenixFramework/Interface/ServiceDefC.h"
#include "Console/Workspace/MultiConsoleDialogsC.h"

#include <QWidget>

#include <memory>
#include <string>

// An area whose window the dialogs take as parent and place.
class WindowAreaC : public FakeAreaC {
public:
    WindowAreaC() : FakeAreaC(1) { window.resize(1280, 1024); }
    QWidget* GetWindow() const override { return const_cast<QWidget*>(&window); }
    QWidget window;
};

class MultiConsoleDialogsFixture : public WorkspaceFixture {
protected:
    enum class RoleE { MASTER, BACKUP, CLIENT, OFFLINE };

    // A workspace with the network up; area 0 added unless withArea is
    // false.
    void StartOnline(bool withArea = true)
    {
        WorkspaceServicesC services;
        services.core.wrapper.clock = &clock;
        services.core.wrapper.startFadeThread = false;
        services.core.wrapper.makeFramework = [this](IBrenixFrameworkC::IBrenixFrameworkNotifyC* listener) {
            auto made = std::make_unique<FakeFrameworkC>(frameworkJournal, listener);
            made->startResult = true;
            made->acn = true;
            framework = made.get();
            return made;
        };
        services.core.wrapper.createMultiConsole = [this](IBrenixACNFrameworkC&, const char*,
                                                          int) -> IMultiConsoleC* { return &multiConsole; };
        services.core.input.clock = &clock;
        services.files = &files;
        services.exit = [this](int code) { exits.push_back(code); };
        workspace = std::make_unique<WorkspaceManagerC>(std::move(services));
        if (withArea)
            workspace->AddArea(&Area());
    }

    void SetRole(RoleE role)
    {
        multiConsole.master = role == RoleE::MASTER;
        multiConsole.backup = role == RoleE::BACKUP;
        multiConsole.client = role == RoleE::CLIENT;
        multiConsole.offline = role == RoleE::OFFLINE;
    }

    // A master of the service list: its component handle, name, CID's
    // last byte, online and connected flags.
    void AddMaster(int handle, const std::string& name, int cidByte, bool online = true, bool connected = true)
    {
        auto* definition = new ServiceDefC();
        definition->m_ComponentHandle = handle;
        definition->setName(name.c_str());
        std::uint8_t bytes[CID::BYTES] = {0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        bytes[15] = static_cast<std::uint8_t>(cidByte);
        definition->m_CID = CID(bytes);
        definition->setOnline(online);
        definition->setConnected(connected);
        framework->multiConsoleServices.push_back(definition);
    }

    static std::string CidText(int cidByte)
    {
        std::uint8_t bytes[CID::BYTES] = {0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        bytes[15] = static_cast<std::uint8_t>(cidByte);
        char text[CID::TEXT_SIZE];
        CID(bytes).ToString(text);
        return text;
    }

    MultiConsoleDialogsC& Home() { return workspace->GetMultiConsoleDialogs(); }
    ContextWrapperC& Wrapper() { return *workspace->GetCore().GetWrapper(); }

    std::string MasterCidSetting()
    {
        return Platform::GetPrivateProfileString("MultiConsole", "WhoIsMyMasterCID", "<missing>", "vek.ini");
    }

    ConsoleJournalC frameworkJournal;
    FakeFrameworkC* framework = nullptr;
    // Made on first use (a widget needs the application SetUp makes).
    WindowAreaC& Area()
    {
        if (area == nullptr)
            area = std::make_unique<WindowAreaC>();
        return *area;
    }
    // After the workspace (the base's TearDown ends it first).
    std::unique_ptr<WindowAreaC> area;
};
