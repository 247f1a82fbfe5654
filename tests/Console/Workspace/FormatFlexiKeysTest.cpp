// Format and Flexi typed on the PC keyboard (Scroll Lock on) reach the
// active display through the workspace: Format steps the channel display
// through its magic sheets and its views, live and blind, and the playback
// status display through its fader views; Flexi steps the channel lists the
// channel display shows, and held with a flexi soft key picks one.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Displays/Faders/DisplayPlaybackStatusC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"

#include <QtCore/qnamespace.h>

namespace {

using P = ConsoleInputProcessorC;
using Ch = DisplayChannelC;
using Ps = DisplayPlaybackStatusC;

constexpr int CHANNELS = 11;
constexpr int PLAYBACK_STATUS = 10;
constexpr int FLEXI_PATCH = 801;
constexpr int FLEXI_SELECTED = 525;

class FormatFlexiKeys : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        StartWith(1, {},
                  {{CHANNELS,
                    [](const DisplayMakeArgsC& args) -> IDisplayC* { return new DisplayChannelC(args.parent, true); }},
                   {PLAYBACK_STATUS, [](const DisplayMakeArgsC& args) -> IDisplayC* {
                        return new DisplayPlaybackStatusC(args.parent, nullptr);
                    }}});
    }

    // A PC key tapped as vek's areas queue it while Scroll Lock is on.
    void Tap(int qtKey)
    {
        P* processor = P::Existing();
        ASSERT_TRUE(processor->QueueKeyboardKey(qtKey, P::EDGE_DOWN, false));
        ASSERT_TRUE(processor->QueueKeyboardKey(qtKey, P::EDGE_UP, false));
        processor->ClearQueue();
    }

    // A console key pressed and released on the surface.
    void SurfaceKey(int key, int edge)
    {
        P::Existing()->QueueCommands(CommandItemListC(key, true, 0), P::SOURCE_FACEPANEL, edge, 0, -1, true);
        P::Existing()->ClearQueue();
    }

    Ch* ActiveChannels()
    {
        auto* display = dynamic_cast<Ch*>(workspace->GetActiveDisplay());
        EXPECT_NE(display, nullptr) << "the channel display is the active display";
        return display;
    }

    // The console mode as the command context reports it, then the
    // workspace told of the change.
    void EnterMode(int kind)
    {
        mode = ContextModeC{kind, 0, false};
        workspace->OnModeChanged();
    }
};

// What the channel display shows: its kind, its main view and the sheet.
struct ChannelViewC {
    int kind;
    Ch::View view;
    IMagicSheetListC::SheetC sheet;
    bool operator==(const ChannelViewC&) const = default;
};

void PrintTo(const ChannelViewC& v, std::ostream* out)
{
    *out << "kind " << v.kind << " view " << static_cast<int>(v.view) << (v.sheet != nullptr ? " sheet" : "");
}

TEST_F(FormatFlexiKeys, FormatStepsTheChannelDisplayThroughTheSheetsAndEveryViewLiveAndBlind)
{
    MagicSheetListC* sheets = workspace->GetCore().GetWrapper()->GetMagicSheets();
    ASSERT_NE(sheets, nullptr);
    const MagicSheetC* stage = sheets->GetSheet("Stage", true, false);
    const MagicSheetC* truss = sheets->GetSheet("Truss", true, false);
    sheets->SetSheetActive("Stage", true, false);
    sheets->SetSheetActive("Truss", true, false);

    ASSERT_TRUE(workspace->ShowDisplayOfType(CHANNELS) || workspace->OpenDisplay(CHANNELS, true) != nullptr);
    workspace->ShowDisplayOfType(CHANNELS);
    Ch* channels = ActiveChannels();
    ASSERT_NE(channels, nullptr);
    const auto shown = [channels] {
        return ChannelViewC{channels->GetKind(), channels->GetCurrentView(), channels->GetMagicSheet()};
    };
    ASSERT_EQ(shown(), (ChannelViewC{Ch::KIND_LIVE_CHANNEL, Ch::VIEW_GRID, nullptr}));

    struct Row {
        const char* name;
        int consoleMode; // 0: unchanged
        ChannelViewC after;
    };
    const Row rows[] = {
        {"the first magic sheet", 0, {Ch::KIND_LIVE_CHANNEL, Ch::VIEW_MAGIC_SHEET, stage}},
        {"the second magic sheet", 0, {Ch::KIND_LIVE_CHANNEL, Ch::VIEW_MAGIC_SHEET, truss}},
        {"Live Table", 0, {Ch::KIND_LIVE_TABLE, Ch::VIEW_TABLE, nullptr}},
        {"Live Table Packed", 0, {Ch::KIND_LIVE_TABLE_PACKED, Ch::VIEW_TABLE, nullptr}},
        {"Live Channel again", 0, {Ch::KIND_LIVE_CHANNEL, Ch::VIEW_GRID, nullptr}},
        {"blind: a magic sheet first", 1, {Ch::KIND_BLIND_CHANNEL, Ch::VIEW_MAGIC_SHEET, stage}},
        {"blind: the second sheet", 0, {Ch::KIND_BLIND_CHANNEL, Ch::VIEW_MAGIC_SHEET, truss}},
        {"Blind Spreadsheet", 0, {Ch::KIND_BLIND_SPREADSHEET, Ch::VIEW_SPREADSHEET, nullptr}},
        {"Blind Table", 0, {Ch::KIND_BLIND_TABLE, Ch::VIEW_TABLE, nullptr}},
        {"Blind Table Packed", 0, {Ch::KIND_BLIND_TABLE_PACKED, Ch::VIEW_TABLE, nullptr}},
        {"Blind Channel again", 0, {Ch::KIND_BLIND_CHANNEL, Ch::VIEW_GRID, nullptr}},
        {"and the sheets once more", 0, {Ch::KIND_BLIND_CHANNEL, Ch::VIEW_MAGIC_SHEET, stage}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.consoleMode != 0) {
            EnterMode(row.consoleMode);
            ASSERT_EQ(channels->GetKind(), Ch::KIND_BLIND_CHANNEL);
        }
        Tap(Qt::Key_F4);
        EXPECT_EQ(shown(), row.after);
    }
    EXPECT_TRUE(NewCommands().empty()) << "Format queues no command of its own";
}

TEST_F(FormatFlexiKeys, FlexiStepsOrPicksTheChannelListsOfTheLiveOrBlindViews)
{
    ASSERT_TRUE(workspace->ShowDisplayOfType(CHANNELS) || workspace->OpenDisplay(CHANNELS, true) != nullptr);
    workspace->ShowDisplayOfType(CHANNELS);
    Ch* channels = ActiveChannels();
    ASSERT_NE(channels, nullptr);

    // Tapped, F8 steps the live lists: all, patched, show, active, moved,
    // selected, all.
    for (const int expected : {6, 1, 2, 3, 4, 0}) {
        Tap(Qt::Key_F8);
        EXPECT_EQ(channels->GetLiveFormat(), expected);
        EXPECT_EQ(channels->GetBlindFormat(), 0) << "the blind views keep theirs";
    }

    // Held with a flexi soft key, it picks that list and does not step on
    // its release.
    struct Row {
        const char* name;
        int consoleMode;
        int flexiKey;
        int live;
        int blind;
    };
    const Row rows[] = {
        {"live: patched", 6, FLEXI_PATCH, 6, 0},
        {"blind: selected", 1, FLEXI_SELECTED, 6, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EnterMode(row.consoleMode);
        P::Existing()->QueueKeyboardKey(Qt::Key_F8, P::EDGE_DOWN, false);
        P::Existing()->ClearQueue();
        SurfaceKey(row.flexiKey, P::EDGE_DOWN);
        SurfaceKey(row.flexiKey, P::EDGE_UP);
        P::Existing()->QueueKeyboardKey(Qt::Key_F8, P::EDGE_UP, false);
        P::Existing()->ClearQueue();
        EXPECT_EQ(channels->GetLiveFormat(), row.live);
        EXPECT_EQ(channels->GetBlindFormat(), row.blind);
    }
}

TEST_F(FormatFlexiKeys, FormatStepsThePlaybackStatusDisplayThroughItsFaderViews)
{
    auto* status = dynamic_cast<Ps*>(workspace->OpenDisplay(PLAYBACK_STATUS, true));
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(workspace->GetActiveDisplay(), status);
    ASSERT_EQ(status->GetView(), Ps::VIEW_SINGLE_ROW);
    for (const int expected : {Ps::VIEW_ALL_ROWS, Ps::VIEW_TIMELINE, Ps::VIEW_SINGLE_ROW}) {
        Tap(Qt::Key_F4);
        EXPECT_EQ(status->GetView(), expected);
    }
    // Flexi has no lists there: the views stay.
    Tap(Qt::Key_F8);
    EXPECT_EQ(status->GetView(), Ps::VIEW_SINGLE_ROW);
}

} // namespace
