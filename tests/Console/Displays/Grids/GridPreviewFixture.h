#pragma once
// A blind spreadsheet inside a host display, under the fake display services
// and a fake context over a show of the test's own: parameter types of the
// four categories, fixture types made through the show data (a dimmer, a
// mover with intensity, pan, tilt and cyan, a wash), the context's kind,
// target, grammar flag, selected targets and parts, and the texts it queued.

#include "tests/Console/Displays/Grids/ChannelArrayFixture.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

#include "Console/Displays/Base/IListRowsContextC.h"
#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <QCoreApplication>

#include <memory>
#include <set>
#include <string>
#include <vector>

class PreviewContextC : public FakeDisplayContextC, public IListRowsContextC {
public:
    bool IsKindFromList() override { return grammar; }
    bool HasSelectedTargets() override { return !targets.empty(); }
    bool IsSelectedTarget(double number) override { return targets.count(number) != 0; }
    bool IsSelectedPart(double part) override { return parts.empty() || parts.count(part) != 0; }
    void UpdateLinkedDisplay(IDisplayC*) override { ++layoutChanges; }
    void QueueResetCommand() override { ++resets; }
    void QueueCommands(const CommandItemListC& items, int commandKind) override
    {
        for (const CommandItemC& item : items.Items())
            texts.push_back({commandKind, item.GetKind(), item.GetText() != nullptr ? item.GetText() : ""});
    }

    struct QueuedC {
        int source;
        int kind;
        std::string text;
    };
    bool grammar = false;
    std::set<double> targets;
    std::set<double> parts;
    int layoutChanges = 0;
    int resets = 0;
    std::vector<QueuedC> texts;
};

// Hands notified data kinds in as the notifier would.
class PreviewProbeC : public GridPreviewSpreadsheetC {
public:
    using GridPreviewSpreadsheetC::GridPreviewSpreadsheetC;
    void Notified(std::vector<int> kinds)
    {
        m_changedKinds = std::move(kinds);
        DoRefresh();
    }
};

class GridPreviewTest : public DisplayServicesTest {
protected:
    static constexpr int INTENSITY = 1;
    static constexpr int PAN = 2;
    static constexpr int TILT = 3;
    static constexpr int DIMMER_2 = 5; // a second intensity parameter
    static constexpr int CYAN = 11;
    static constexpr int GOBO = 20;
    static constexpr double PART = -1.0;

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
                                  TypeC{DIMMER_2, "Strobe_Dim", 1}, TypeC{CYAN, "Cyan", 3}, TypeC{GOBO, "Gobo^1", 4}})
            showData.parameterTypes.Add(ParameterTypeC(type.id, type.name, type.name, type.category, 0, ""));
        showData.settings.SetNumberOfChannels(channels);
        context.show = &showData;
        services.context = &context;
        workspace.mode = GridPreviewSpreadsheetC::MODE_BLIND_CUE;
        AddType("dimmer", {INTENSITY});
        AddType("mover", {INTENSITY, PAN, TILT, CYAN});
        AddType("wash", {INTENSITY, DIMMER_2, CYAN, GOBO});
    }
    void TearDown() override
    {
        host.reset();
        DisplayServicesTest::TearDown();
    }

    void AddType(const char* key, std::initializer_list<int> parameters)
    {
        FixtureModeC mode;
        int offset = 0;
        for (int parameter : parameters)
            mode.m_parameters.push_back(
                ShowDataTest::Parameter(ShowDataTest::Function(static_cast<std::uint32_t>(parameter), 0), offset++));
        ShowDataTest::AddFixture(showData, key, {mode});
    }
    PatchDefC* Patch(int channel, const char* type)
    {
        return ShowDataTest::Patch(showData, static_cast<std::uint32_t>(channel), type,
                                   static_cast<std::uint32_t>(channel * 10),
                                   static_cast<std::uint32_t>(channel * 10 + 3));
    }
    // Channels 1 to 8 patched: dimmers but 3 and 5 movers, 7 a wash. The
    // channel count stays at 8 unless the test gives more.
    void PatchRig()
    {
        for (int channel = 1; channel <= 8; ++channel) {
            const char* type = channel == 3 || channel == 5 ? "mover" : channel == 7 ? "wash" : "dimmer";
            ASSERT_NE(Patch(channel, type), nullptr);
            if (channel == 3 || channel == 5 || channel == 7)
                context.moving.insert(channel);
        }
    }
    static double N(double number) { return number * OBJECT_NUMBER_SCALE; }

    // Cue list 1: cues 1 and 2, cue 12 in parts 1 to 3, cue 20; levels on
    // channels 1, 3 and 5.
    CueListC* MakeCues()
    {
        CueListC* list = showData.FindCueList(1.0, true);
        for (double cue : {1.0, 2.0, 20.0}) {
            TargetC* target = list->FindTarget(N(cue), true, CueListC::NONE);
            target->GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(10.0 * cue);
        }
        for (double part : {1.0, 2.0, 3.0})
            list->FindTarget(N(12.0), true, part);
        TargetC* twelve = list->FindTarget(N(12.0), false, CueListC::NONE);
        twelve->GetLevels().FindEntry(5, PAN, true)->SetLevel(40.0);
        twelve->GetLevels().FindEntry(3, INTENSITY, true)->SetLevel(75.0);
        list->RebuildTrackIndex(nullptr, -1.0);
        return list;
    }

    // A spreadsheet of the size inside a host display whose set it takes;
    // only intensity collapsed.
    PreviewProbeC& Make(int width, int height, const std::set<int>& parameters)
    {
        host = std::make_unique<PreviewHostC>(parameters);
        host->resize(width, height);
        preview = new PreviewProbeC(host.get());
        preview->m_Target = TObjectId(-1.0, 1.0, -1.0);
        preview->setGeometry(0, 0, width, height);
        host->show();
        QCoreApplication::processEvents();
        preview->m_Hidden = {true, false, false, false};
        preview->Rebuild(parameters);
        preview->RefreshElement();
        return *preview;
    }

    QString Text(int row, int column) const
    {
        QString text;
        preview->GetGrid().GetCellText(row, column, text);
        return text;
    }
    QString SubText(int row, int column) const
    {
        QString text;
        preview->GetGrid().GetCellSubText(row, column, text);
        return text;
    }
    int Tag(int i, int column) const { return preview->GetCellTag(preview->GetFirstDataRow() + i, column); }
    QString Label(int i) const { return Text(preview->GetFirstDataRow() + i, 0); }
    QString Part(int i) const { return SubText(preview->GetFirstDataRow() + i, 0); }
    // The shown column (1 and up) of the channel's first entry.
    int ColumnOf(int channel) const { return preview->GetChannelIndex(channel) - preview->GetLeftColumn() + 1; }

    class PreviewHostC : public DisplayC {
    public:
        explicit PreviewHostC(const std::set<int>& set) : DisplayC(nullptr) { m_ParameterSet = set; }
        int GetDisplayType() const override { return 11; }
    };

    int channels = 8;
    ShowUnderTestC showData;
    PreviewContextC context;
    std::unique_ptr<PreviewHostC> host;
    PreviewProbeC* preview = nullptr; // a child of host
};
