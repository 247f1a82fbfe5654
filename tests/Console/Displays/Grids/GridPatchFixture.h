#pragma once
// A patch grid under the fake display services, over a patched show of the
// test's own, with a fake patch context (its own address-row map, command
// line addresses and part) and a fake framework with its service lists.

#include "tests/Console/Displays/Grids/GridParamFixture.h"

#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "BrenixFramework/Interface/ServiceDefC.h"
#include "Console/Displays/Base/IPatchGridContextC.h"
#include "Console/Displays/Grids/GridPatchC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <map>
#include <string>
#include <vector>

// Components by CID text, the connected ones, and the service list of
// group 2 with the owner labels it was taken with.
class FakePatchFrameworkC : public OfflineFrameworkC {
public:
    FakePatchFrameworkC() : OfflineFrameworkC(nullptr, "00000000-0000-0000-0000-0000000000F0", false) {}
    int findComponent(const CID& cid) override
    {
        char text[40];
        const auto it = handles.find(cid.ToString(text));
        return it != handles.end() ? it->second : -1;
    }
    bool isConnected(int component) override { return connected.count(component) != 0; }
    ServiceDefListC* lockServiceList(int kind, const char* ownerLabel) override
    {
        if (kind == UNLOCK_SERVICE_LIST) {
            ++releases;
            return nullptr;
        }
        owners.emplace_back(ownerLabel);
        return refuse ? nullptr : &services;
    }
    ServiceDefC& AddService(const char* cidText, const char* name)
    {
        auto* service = new ServiceDefC;
        service->m_CID = CID::CIDFromText(cidText);
        service->setName(name);
        services.push_back(service);
        return *service;
    }

    std::map<std::string, int> handles;
    std::set<int> connected;
    // Owns its definitions.
    ServiceDefListC services;
    std::vector<std::string> owners;
    int releases = 0;
    bool refuse = false;
};

class FakePatchContextC : public FakeDisplayContextC, public IPatchGridContextC {
public:
    std::vector<int> CommandLineAddresses() override { return addresses; }
    int CommandLinePart() override { return part; }
    IBrenixACNFrameworkC* Framework() override { return framework; }

    std::vector<int> addresses;
    int part = -1;
    IBrenixACNFrameworkC* framework = nullptr;
};

// Hands notified data kinds in as the notifier would.
class PatchGridProbeC : public GridPatchC {
public:
    using GridPatchC::GridPatchC;
    void Notified(std::vector<int> kinds)
    {
        m_changedKinds = std::move(kinds);
        DoRefresh();
    }
};

class GridPatchTest : public GridParamTest {
protected:
    static constexpr int FIRST = GridPatchC::FIRST_DATA_ROW;

    void SetUp() override
    {
        GridParamTest::SetUp();
        if (IsSkipped())
            return;
        patchContext.show = &showData;
        patchContext.framework = &framework;
        services.context = &patchContext;
    }
    void TearDown() override
    {
        grid.reset();
        GridParamTest::TearDown();
    }

    // An interactive grid of the size in a host display, rows counted and
    // filled in the order.
    PatchGridProbeC& MakeGrid(int order, int height = 400, int view = GridPatchC::VIEW_PATCH)
    {
        grid.reset();
        host = std::make_unique<ParamHostC>(-1);
        host->resize(900, height);
        grid = std::make_unique<PatchGridProbeC>(host.get());
        grid->m_Interactive = true;
        grid->m_RowOrder = order;
        grid->m_ViewMode = view;
        grid->setGeometry(0, 0, 900, height);
        host->show();
        QCoreApplication::processEvents();
        grid->CountRows();
        grid->RefreshElement();
        return *grid;
    }
    QString Cell(int i, int column) const { return grid->CellText(FIRST + i, column); }
    QString Sub(int i, int column) const { return grid->CellSubText(FIRST + i, column); }
    int Tag(int i, int column) const { return grid->GetTag(FIRST + i, column); }

    FakePatchContextC patchContext;
    FakePatchFrameworkC framework;
    std::unique_ptr<PatchGridProbeC> grid;
};
