#pragma once
// A parameter grid under the fake display services, over a patched show of
// the test's own: parameter types of the four categories, fixture types
// made through the show data (a dimmer, movers with focus, colour and beam
// parameters), channels patched to them, and live levels in the fake
// context.

#include "tests/Console/Displays/Grids/ChannelArrayFixture.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

#include "Console/Displays/Grids/GridParamDisplayC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <QCoreApplication>

#include <memory>
#include <set>
#include <string>
#include <vector>

// Hands notified data kinds in as the notifier would.
class ParamTableProbeC : public GridParamDisplayC {
public:
    using GridParamDisplayC::GridParamDisplayC;
    void Notified(std::vector<int> kinds)
    {
        m_changedKinds = std::move(kinds);
        DoRefresh();
    }
};

class GridParamTest : public DisplayServicesTest {
protected:
    // Parameter types: intensity; focus pan, tilt, zoom; colour cyan,
    // magenta; beam gobo.
    static constexpr int INTENSITY = 1;
    static constexpr int PAN = 2;
    static constexpr int TILT = 3;
    static constexpr int ZOOM = 4;
    static constexpr int CYAN = 11;
    static constexpr int MAGENTA = 12;
    static constexpr int GOBO = 20;

    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        if (IsSkipped())
            return;
        FillCommandKeywords();
        struct TypeC {
            int id;
            const char* name;
            int category;
        };
        for (const TypeC& type : {TypeC{INTENSITY, "Intens", 1}, TypeC{PAN, "Pan", 2}, TypeC{TILT, "Tilt", 2},
                                  TypeC{ZOOM, "Zoom^Edge_X", 2}, TypeC{CYAN, "Cyan", 3}, TypeC{MAGENTA, "Magenta", 3},
                                  TypeC{GOBO, "Gobo", 4}})
            showData.parameterTypes.Add(ParameterTypeC(type.id, type.name, type.name, type.category, 0, ""));
        showData.settings.SetNumberOfChannels(channels);
        context.show = &showData;
        services.context = &context;
        workspace.mode = GridParamDisplayC::MODE_LIVE;
        AddType("dimmer", "Dimmer", {INTENSITY});
        AddType("mover", "Spot_Mover", {INTENSITY, PAN, TILT});
        AddType("wash", "Wash^Light", {INTENSITY, CYAN, MAGENTA});
    }
    void TearDown() override
    {
        host.reset();
        DisplayServicesTest::TearDown();
    }

    // A fixture type whose parameters lie at offsets 0, 1, 2 ...
    void AddType(const char* key, const char* model, std::initializer_list<int> parameters)
    {
        FixtureModeC mode;
        int offset = 0;
        for (int parameter : parameters)
            mode.m_parameters.push_back(
                ShowDataTest::Parameter(ShowDataTest::Function(static_cast<std::uint32_t>(parameter), 0), offset++));
        FixtureDescC* description = ShowDataTest::AddFixture(showData, key, {mode});
        description->SetModel(model);
    }
    PatchDefC* Patch(int channel, const char* type, int start, int end)
    {
        return ShowDataTest::Patch(showData, static_cast<std::uint32_t>(channel), type,
                                   static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end));
    }
    // Every channel of the range gets a live intensity (and a pan level
    // for the moving ones).
    void LiveLevels(int first, int last)
    {
        for (int channel = first; channel <= last; ++channel) {
            context.Live(channel, INTENSITY, 50.0);
            if (context.moving.count(channel) != 0)
                context.Live(channel, PAN, 20.0);
        }
    }

    // A table of the size inside a host display, panes made, the set given.
    ParamTableProbeC& Make(int width, int height, const std::set<int>& parameters)
    {
        host = std::make_unique<ParamHostC>(-1);
        host->resize(width, height);
        table = new ParamTableProbeC(host.get());
        table->CreatePanes(false);
        table->BuildParameterColumns(parameters);
        table->setGeometry(0, 0, width, height);
        host->show();
        QCoreApplication::processEvents();
        table->RefreshElement();
        return *table;
    }

    QString Text(int row, int column) const { return Text(*table, row, column); }
    static QString Text(const GridParamDisplayC& t, int row, int column)
    {
        QString text;
        t.GetGrid().GetCellText(row, column, text);
        return text;
    }
    QString SubText(int row, int column) const
    {
        QString text;
        table->GetGrid().GetCellSubText(row, column, text);
        return text;
    }
    QColor Colour(int row, int column) const { return table->GetGrid().GetCellTextColor(row, column); }
    // The style of the parameter cell of the channel row i and column j.
    int Style(int i, int column) const
    {
        return table->GetCellStyle(GridParamDisplayC::FIRST_CHANNEL_ROW + i, column);
    }

    // A display of a chosen type holding the table.
    class ParamHostC : public DisplayC {
    public:
        explicit ParamHostC(int type) : DisplayC(nullptr), m_type(type) {}
        int GetDisplayType() const override { return m_type; }

    private:
        int m_type;
    };

    int channels = 60;
    ShowUnderTestC showData;
    FakeDisplayContextC context;
    std::unique_ptr<ParamHostC> host;
    ParamTableProbeC* table = nullptr; // a child of host
};
