#pragma once
// A cue-list grid inside a host display, under the fake display services and
// a fake context over a show of the test's own: cues made through the show
// data, the playback's fading and current cues set by the test.

#include "tests/Console/Displays/Grids/ChannelArrayFixture.h"

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IPlaybackCuesC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

class PlaybackContextC : public FakeDisplayContextC, public IPlaybackCuesC {
public:
    bool PlaybackCues(int cueList, std::vector<double>& outFading, double& outCurrent) override
    {
        outFading = cueList == playbackList ? fading : std::vector<double>{};
        outCurrent = cueList == playbackList && outFading.empty() ? current : -1.0;
        return cueList == playbackList;
    }
    bool IsKindFromList() override { return grammar; }

    int playbackList = 3;
    std::vector<double> fading;
    double current = -1.0;
    bool grammar = false;
};

// A display of a chosen type holding the grid.
class GridHostC : public DisplayC {
public:
    explicit GridHostC(int type) : DisplayC(nullptr), m_type(type) {}
    int GetDisplayType() const override { return m_type; }

private:
    int m_type;
};

class GridCueListTest : public DisplayServicesTest {
protected:
    static constexpr int W = 1400;

    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        if (IsSkipped())
            return;
        FillCommandKeywords();
        context.show = &showData;
        context.kind = 1;
        services.context = &context;
        workspace.mode = 6;
    }
    void TearDown() override
    {
        host.reset();
        DisplayServicesTest::TearDown();
    }

    static double Cue(double number) { return number * OBJECT_NUMBER_SCALE; }

    TargetC& MakeCue(int list, double number, const char* label = "")
    {
        TargetC* cue = showData.FindCueList(list, true)->FindTarget(Cue(number), true, CueListC::NONE);
        cue->SetPartLabel(label, -1.0);
        return *cue;
    }
    // The cue's part summaries (durations, used slots, partial flags) as its
    // cue list computes them; what the test sets afterwards stays until the
    // next change dispatch.
    void Summarise(int list, TargetC& cue)
    {
        showData.FindCueList(list, false)->RefreshCueTimingSummary(cue.GetNumber());
    }
    static void AddParts(TargetC& cue, std::initializer_list<double> parts)
    {
        cue.SetPartsEnabled(true);
        for (double part : parts)
            cue.GetParts().FindOrCreate(part, true);
    }

    // A mode-1 grid of list kind 1 showing the cue list, h pixels high.
    GridCueListC& MakeGrid(int list, int h, int hostType = -1, int mode = GridCueListC::MODE_FIXED)
    {
        host = std::make_unique<GridHostC>(hostType);
        host->resize(W, h);
        grid = new GridCueListC(host.get());
        grid->m_Mode = mode;
        grid->m_ListKind = GridCueListC::KIND_CUES;
        grid->SetCurrent(TObjectId(-1.0, list, -1.0));
        grid->m_Relayout = true;
        grid->setGeometry(0, 0, W, h);
        host->show();
        QCoreApplication::processEvents();
        grid->RefreshElement();
        return *grid;
    }

    QString Text(int row, int column) const
    {
        QString text;
        grid->GetGrid().GetCellText(row, column, text);
        return text;
    }
    QString SubText(int row, int column) const
    {
        QString text;
        grid->GetGrid().GetCellSubText(row, column, text);
        return text;
    }

    ShowUnderTestC showData;
    PlaybackContextC context;
    std::unique_ptr<GridHostC> host;
    GridCueListC* grid = nullptr; // a child of host
};
