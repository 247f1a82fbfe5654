#pragma once
// A workspace laid over one to three fake monitors (1280 x 1024 each,
// numbered from 1, primary first) with every display type as a stand-in,
// a settable command context mode, a stepped CIA clock and the dialogs that
// the event loop would run kept for the test to run.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/StandInDisplayC.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Controls/QTabControl.h"
#include "Platform/Desktop/MonitorList.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// One queued command: its input kind and the numbers of its items (key ids
// of keys; texts as -2).
struct QueuedItemsC {
    int source = 0;
    std::vector<int> keys;
    bool operator==(const QueuedItemsC& other) const = default;
};

class CiaWorkspaceFixture : public WorkspaceFixture {
protected:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 1024;
    static constexpr int TEXT_ITEM = -2;

    // Starts the workspace over the monitors; shapes give CIA pages of a
    // type their wide/tall/focus shape, makers the real page of a type.
    void StartWith(int monitorCount, const std::map<int, StandInDisplayC::PageShapeC>& shapes = {},
                   const std::map<int, DisplayFactoryC::MakerC>& makers = {})
    {
        std::vector<MonitorList::ScreenC> screens;
        screens.reserve(static_cast<std::size_t>(monitorCount));
        for (int i = 0; i < monitorCount; ++i)
            screens.push_back({QRect(i * WIDTH, 0, WIDTH, HEIGHT), i == 0});
        monitors = MonitorList(screens).Monitors();
        adjust = [this](WorkspaceServicesC& services) {
            services.contextMode = [this] { return mode; };
            services.ciaClock = [this] { return now; };
            services.later = [this](std::function<void()> call) { later.push_back(std::move(call)); };
            if (moreServices)
                moreServices(services);
        };
        Start();
        DisplayFactoryC& factory = workspace->GetDisplayFactory();
        for (const auto& [type, shape] : shapes) {
            factory.RegisterMaker(type, [type = type, shape = shape](const DisplayMakeArgsC& args) -> IDisplayC* {
                return new StandInDisplayC(type, args.parent, shape);
            });
        }
        for (const auto& [type, maker] : makers)
            factory.RegisterMaker(type, maker);
        StandInDisplayC::RegisterMissing(factory);
        ASSERT_TRUE(workspace->LoadMonitorConfiguration());
        cia = workspace->GetCIAManager();
    }

    // The commands queued since the last call.
    std::vector<QueuedItemsC> NewCommands()
    {
        std::vector<QueuedItemsC> result;
        const std::vector<QueuedCommandC> all = ConsoleInputProcessorC::Existing()->QueuedCommands();
        for (std::size_t i = m_seen; i < all.size(); ++i) {
            QueuedItemsC record;
            record.source = all[i].source;
            for (const CommandItemC& item : all[i].items.Items())
                record.keys.push_back(item.GetKind() == 0 ? item.GetNumber() : TEXT_ITEM);
            result.push_back(record);
        }
        m_seen = all.size();
        return result;
    }

    StandInDisplayC* Page(int type) { return dynamic_cast<StandInDisplayC*>(cia->GetPage(type)); }
    WorkspaceAreaC* Area(int index) { return workspace->GetOwnArea(index); }

    // Further service changes of a test (null: none).
    std::function<void(WorkspaceServicesC&)> moreServices;
    ContextModeC mode{6, 0, false};
    std::int64_t now = 0;
    std::vector<std::function<void()>> later;
    CIAManagerC* cia = nullptr;

private:
    std::size_t m_seen = 0;
};
