#pragma once
// A magic sheet list of the test's own (in its own VEK_ROOT) under the fake
// display services, the channel grid's fake context (live levels,
// selections, moving lights, queued commands) and a workspace that counts
// its modal mode and the displays it was asked to close.

#include "tests/Console/Displays/Base/DisplayFakes.h"
#include "tests/Console/Displays/Grids/ChannelArrayFixture.h"
#include "Support/TempVekRoot.h"

#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetChannelC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Displays/MagicSheets/FontTextMetricsC.h"
#include "Console/Displays/MagicSheets/QMagicSheetControl.h"
#include "Console/Input/DisplayType.h"

#include <QCoreApplication>

#include <memory>

class MagicSheetWorkspaceC : public FakeDisplayWorkspaceC {
public:
    void SetModalMode(bool on, bool, int) override { modal += on ? 1 : -1; }
    bool CloseActiveDisplay() override
    {
        ++closed;
        return true;
    }

    int modal = 0;
    int closed = 0;
};

class MagicSheetTest : public DisplayServicesTest {
protected:
    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        if (IsSkipped())
            return;
        // 1 intensity, 2 pan (focus), 11 and 12 colour, 20 gobo (beam).
        for (auto [id, category] : {std::pair{1, 1}, {2, 2}, {11, 3}, {12, 3}, {20, 4}})
            showData.parameterTypes.Add(ParameterTypeC(id, "p", "p", category, 0, ""));
        context.show = &showData;
        services.context = &context;
        services.workspace = &modalWorkspace;
        modalWorkspace.mode = MODE_LIVE;
        list = std::make_unique<MagicSheetListC>(&FontTextMetricsC::Instance());
        list->Serialise(true);
        sheet = list->GetSheet("Stage", true, false);
        list->SetSheetActive("Stage", true, false);
    }
    void TearDown() override
    {
        view.reset();
        list.reset();
        DisplayServicesTest::TearDown();
    }

    // A channel symbol at (x, y) from the centre.
    MagicSheetChannelC* AddChannel(int channel, int x, int y)
    {
        auto item = std::make_unique<MagicSheetChannelC>(QPoint(x, y), channel, list->FindSymbol("Default"));
        MagicSheetChannelC* made = item.get();
        sheet->AddItem(std::move(item), true);
        sheet->SetSelected(nullptr);
        return made;
    }
    // A shown view of the sheet, width x height, refreshed once.
    QMagicSheetControl& MakeView(int width, int height, bool edit = false)
    {
        view = std::make_unique<QMagicSheetControl>(nullptr, list.get());
        view->SetEditMode(edit);
        view->SetSheet(sheet);
        view->resize(width, height);
        view->show();
        QCoreApplication::processEvents();
        view->RefreshElement();
        return *view;
    }
    // The symbol's rectangle on the view's image.
    QRect OnImage(const MagicSheetItemC& item) const { return item.Rect().translated(view->Centre()); }

    TempVekRoot root;
    ShowUnderTestC showData;
    FakeDisplayContextC context;
    MagicSheetWorkspaceC modalWorkspace;
    std::unique_ptr<MagicSheetListC> list;
    MagicSheetC* sheet = nullptr;
    std::unique_ptr<QMagicSheetControl> view;
};
