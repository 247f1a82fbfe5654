#pragma once
// A list grid of any list kind inside a host display, under the fake display
// services and a fake context over a show of the test's own: the selected
// targets, the faders that hold cue lists and a fake show-control engine
// (status text and state by list) set by the test.

#include "tests/Console/Displays/Grids/GridCueListFixture.h"

#include "Console/Displays/Base/IListRowsContextC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

class ListRowsContextC : public PlaybackContextC, public IListRowsContextC {
public:
    bool HasSelectedTargets() override { return hasSelection; }
    bool IsSelectedTarget(double number) override { return hasSelection && selected.count(number) != 0; }
    int FaderOfCueList(int cueList) override
    {
        const auto it = faders.find(cueList);
        return it != faders.end() ? it->second : NO_FADER;
    }
    bool ShowControlStatus(int list, QString& text, int& state) override
    {
        if (!engine)
            return false;
        const auto it = status.find(list);
        text = it != status.end() ? it->second.first : QString();
        state = it != status.end() ? it->second.second : 2;
        return true;
    }

    bool hasSelection = true;
    std::set<double> selected;
    std::map<int, int> faders;
    bool engine = false;
    std::map<int, std::pair<QString, int>> status;
};

class ListRowsTest : public DisplayServicesTest {
protected:
    static constexpr int W = 1200;

    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        if (IsSkipped())
            return;
        FillCommandKeywords();
        context.show = &showData;
        services.context = &context;
        workspace.mode = 6;
    }
    void TearDown() override
    {
        host.reset();
        DisplayServicesTest::TearDown();
    }

    // A grid of the list kind, h pixels high; set writes the grid's settings
    // before its first layout.
    GridCueListC& Make(int kind, int h, int w = W, const std::function<void(GridCueListC&)>& set = {})
    {
        host = std::make_unique<GridHostC>(-1);
        host->resize(w, h);
        grid = new GridCueListC(host.get());
        grid->m_Mode = GridCueListC::MODE_FIXED;
        grid->m_ListKind = kind;
        grid->m_Linked = true;
        if (set)
            set(*grid);
        grid->m_Relayout = true;
        grid->setGeometry(0, 0, w, h);
        host->show();
        QCoreApplication::processEvents();
        grid->RefreshElement();
        return *grid;
    }

    // A show-control list of the type; events made without filling the
    // numbers below them.
    EventListC& MakeEventList(int number, int type)
    {
        EventListC* list = showData.GetShowControlList()->FindOrCreate(number, true, nullptr, true);
        list->SetListType(type);
        return *list;
    }
    static ShowEventC& MakeEvent(EventListC& list, int number, int time)
    {
        ShowEventC* event = list.Events().FindOrCreate(number, true, nullptr, true);
        event->SetTime(time);
        return *event;
    }

    QString Text(int row, int column) const
    {
        QString text;
        grid->GetGrid().GetCellText(row, column, text);
        return text;
    }
    int Style(int row, int column) const { return grid->GetCellStyle(row, column); }
    QColor TextColour(int row, int column) const { return grid->GetGrid().GetCellTextColor(row, column); }
    bool Dark(int row, int column) const
    {
        return grid->GetGrid().GetCellBackgroundColor(row, column) == QColor(15, 25, 35);
    }

    ShowUnderTestC showData;
    ListRowsContextC context;
    std::unique_ptr<GridHostC> host;
    GridCueListC* grid = nullptr; // a child of host
};
