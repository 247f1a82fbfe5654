/*
 * Tests write into the fake context's public lists, refresh the grid, and compare the cells it
 * built or the commands it queued. SetUp hangs the show and the context into the services before
 * Make builds the grid, because building already shows it and runs its events. The grid holds no
 * copy that follows the lists by itself: a change made later in a test needs a refresh or a
 * notification to appear.
 */
#pragma once
// A channel grid under the fake display services and a fake display
// context over a show of the test's own: live display values, park lists,
// selections, moving lights, and the commands queued.

#include "tests/Console/Displays/Base/DisplayFakes.h"
#include "tests/Support/ShowUnderTestC.h"

#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Grids/ChannelArrayC.h"
#include "Engine/Live/ParkedAddressListC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <QCoreApplication>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class FakeDisplayContextC : public IDisplayContextC {
public:
    FakeDisplayContextC() : live(6), park(6), scaledPark(6), selection(0), lastSelection(0), highlight(0) {}

    IShowDataC* Show() override { return show; }
    int ContextKind() override { return kind; }
    // True for the default target, whose number is -1.0; a test that assigns a numbered target
    // turns this off as well.
    bool KeepsTarget() override { return target.number == -1.0; }
    TObjectId CurrentTarget() override { return target; }
    int SelectionChannel() override { return selectionChannel; }
    const ChannelLevelListC* LastSelection() override { return &lastSelection; }
    const ChannelLevelListC* Selection() override { return &selection; }
    const ChannelLevelListC* Highlight() override { return &highlight; }
    const ChannelLevelListC* RuntimeList(int changeKind) override
    {
        return changeKind == 14 ? &park : changeKind == 22 ? &scaledPark : nullptr;
    }
    // Counts the read before the lookup, so channels without a record count too; for those, out is
    // left as the caller passed it.
    bool LiveState(int channel, ChannelLevelC& out) override
    {
        ++liveReads;
        const ChannelLevelC* record = live.FindChannel(channel);
        if (record == nullptr)
            return false;
        out.CopyFrom(*record);
        return true;
    }
    // Kept only when the test asks for it (versioned); Live moves it.
    bool LiveLevelsVersion(std::uint64_t& version) override
    {
        // Written even when the answer is false. Only Live moves the number, so a level put
        // straight into the live list goes unnoticed by a grid that trusts the version.
        version = liveVersion;
        return versioned;
    }
    bool IsConventional(int channel) override { return moving.count(channel) == 0; }
    const ShowObjectListC* ParkedAddresses() override { return hasParkedAddresses ? &parkedAddresses : nullptr; }
    bool TargetsAddresses() override { return targetsAddresses; }
    void SyncLinkedDisplays(IDisplayC*, int channel) override { synced.push_back(channel); }
    void QueueResetCommand() override { queued.push_back("reset"); }
    void QueueCommands(const CommandItemListC& items, int commandKind) override
    {
        // Flattens a batch to one comparable string: items (40, 0), (460, 1) and (2, 0) of kind 8
        // become "kind 8: 40 460=1 2". A value of zero is left out.
        std::string text = "kind " + std::to_string(commandKind) + ":";
        for (const CommandItemC& item : items.Items()) {
            text += " " + std::to_string(item.GetNumber());
            if (item.GetValue() != 0)
                text += "=" + std::to_string(item.GetValue());
        }
        queued.push_back(text);
    }

    // Parks the output address at the level.
    void ParkAddress(int address, double level)
    {
        static_cast<ParkedAddressC*>(parkedAddresses.InsertAt(address))->SetLevel(level);
    }

    // A live display value of the channel's parameter (kind 6).
    ParamLevelC& Live(int channel, int parameter, double level)
    {
        ParamLevelC* entry = live.FindEntry(channel, parameter, true);
        entry->SetLevel(level);
        // Moves before the caller has used the returned entry, so a state, time or source set
        // through it is covered as long as no refresh comes in between.
        ++liveVersion;
        return *entry;
    }

    IShowDataC* show = nullptr;
    int kind = 6;
    int selectionChannel = -1;
    TObjectId target = TObjectId(-1.0, -1.0, -1.0);
    ChannelLevelListC live;
    ChannelLevelListC park;
    ChannelLevelListC scaledPark;
    ChannelLevelListC selection;
    ChannelLevelListC lastSelection;
    ChannelLevelListC highlight;
    std::set<int> moving;
    ParkedAddressListC parkedAddresses;
    bool hasParkedAddresses = true;
    bool targetsAddresses = false;
    std::vector<int> synced;
    bool versioned = false;
    std::uint64_t liveVersion = 0;
    int liveReads = 0;
    std::vector<std::string> queued;
};

class ChannelArrayTest : public DisplayServicesTest {
protected:
    // The layout test counts on this width: cells of 52 step by 57 after a margin of 20, which
    // makes 17 columns.
    static constexpr int W = 1000;
    static constexpr int H = 600;

    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        // A skip in the base's SetUp leaves only that function, so it must be asked for here
        // before anything is built.
        if (IsSkipped())
            return;
        // 1 intensity, 2 pan (focus), 11 colour, 20 gobo (beam), 30 other.
        for (auto [id, category] : {std::pair{1, 1}, {2, 2}, {11, 3}, {20, 4}, {30, 7}})
            showData.parameterTypes.Add(ParameterTypeC(id, "p", "p", category, 0, ""));
        context.show = &showData;
        services.context = &context;
        workspace.mode = ChannelArrayC::MODE_LIVE;
        show.channels = 48;
        Make(W, H);
    }
    void TearDown() override
    {
        // The grid goes before the base takes down the services it was built on. After a skipped
        // SetUp it is still null and the reset does nothing.
        grid.reset();
        DisplayServicesTest::TearDown();
    }

    // Replaces the grid with a fresh one, so looks set on the former are gone while the context
    // keeps its data. Events are run so that the size and layout have settled before a test
    // measures them.
    void Make(int width, int height, int cellWidth = 52)
    {
        grid = std::make_unique<ChannelArrayC>(nullptr, true);
        grid->resize(width, height);
        grid->Relayout(cellWidth, 0);
        grid->show();
        QCoreApplication::processEvents();
    }

    // The pixels of the grid as shown.
    QImage Shot()
    {
        QCoreApplication::processEvents();
        return grid->grab().toImage();
    }
    QRect CellRect(int channel) const
    {
        // Throws for a channel that is not laid out, such as one scrolled away. At width 52
        // channel 1 spans x 20 to 71 and channel 2 starts at 77.
        const ChannelCellC& cell = grid->GetCells().at(channel);
        return {cell.m_X, cell.m_Y, grid->GetCellWidth(), grid->GetCellHeight()};
    }

    ShowUnderTestC showData;
    FakeDisplayContextC context;
    std::unique_ptr<ChannelArrayC> grid;
};
