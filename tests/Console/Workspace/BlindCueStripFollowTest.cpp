// The channel display's cue strip in Blind follows the cue the command line
// holds, on the real workspace and console core: a show of 4000 cues, F3
// tapped as the operator taps it, then the cue typed on the face panel. The
// strip's rows must hold the cue, near the top of the list and far below it,
// in every blind view, and after the display was hidden while it was typed.

#include "tests/Console/App/TypedKeys.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"

#include <QtCore/qnamespace.h>

#include <string>

namespace {

using P = ConsoleInputProcessorC;

constexpr int CHANNELS = 11;
constexpr int PLAYBACK_STATUS = 0x0a;
constexpr int BLIND_CUE = 1;
constexpr int CUES = 4000;
constexpr int PASSES = 3;

class BlindCueStripFollow : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        moreServices = [](WorkspaceServicesC& services) { services.contextMode = nullptr; };
        StartWith(1, {}, {{CHANNELS, [](const DisplayMakeArgsC& args) -> IDisplayC* {
                               return new DisplayChannelC(args.parent, true);
                           }}});
        wrapper = workspace->GetCore().GetWrapper();
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test cues");
            ShowDocumentC& show = *wrapper->GetShowDocument();
            for (int n = 1; n <= CUES; ++n)
                ASSERT_NE(show.FindCue(TObjectId(n * OBJECT_NUMBER_SCALE, 1.0, -1.0), true), nullptr);
            show.DispatchAllChanges();
        }
        ASSERT_TRUE(workspace->ShowDisplayOfType(CHANNELS) || workspace->OpenDisplay(CHANNELS, true) != nullptr);
        Passes();
        channels = dynamic_cast<DisplayChannelC*>(workspace->GetActiveDisplay());
        ASSERT_NE(channels, nullptr);
    }

    void Passes()
    {
        for (int i = 0; i < PASSES; ++i) {
            P::Existing()->ClearQueue();
            wrapper->UpdataData();
            QCoreApplication::processEvents();
        }
    }

    void Tap(int qtKey)
    {
        for (int edge : {P::EDGE_DOWN, P::EDGE_UP}) {
            ASSERT_TRUE(P::Existing()->QueueKeyboardKey(qtKey, edge, false));
            Passes();
        }
    }

    // Whether one of the strip's rows holds the cue; the rows in the message.
    ::testing::AssertionResult StripShows(const std::string& cue) const
    {
        const GridCueListC& strip = *channels->GetCueList();
        std::string rows;
        for (int k = 0; k < strip.GetDataRows(); ++k) {
            QString text;
            strip.GetGrid().GetCellText(strip.GetHeaderRows() + k, GridCueListC::COL_CUE, text);
            if (text.toStdString() == cue)
                return ::testing::AssertionSuccess();
            rows += "[" + text.toStdString() + "] ";
        }
        return ::testing::AssertionFailure() << "the strip's rows: " << rows;
    }

    ContextWrapperC* wrapper = nullptr;
    DisplayChannelC* channels = nullptr;
};

// Each blind view of the channel display (Format steps through them) keeps
// the strip at its foot; the cue typed is in its rows, whether it lies above
// or below the rows shown before.
TEST_F(BlindCueStripFollow, TheStripShowsTheCueTypedInEveryBlindViewAndWhenShownAgain)
{
    TypedKeys::Type({"Chan", "1", "Thru", "10", "@"}); // left half-typed: Blind switches over it
    Passes();
    Tap(Qt::Key_F3);
    ASSERT_EQ(workspace->GetChannelDisplayMode(), BLIND_CUE);
    const GridCueListC& strip = *channels->GetCueList();
    for (int kind : {DisplayChannelC::KIND_BLIND_CHANNEL, DisplayChannelC::KIND_BLIND_SPREADSHEET,
                     DisplayChannelC::KIND_BLIND_TABLE, DisplayChannelC::KIND_BLIND_TABLE_PACKED}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(channels->GetKind(), kind);
        ASSERT_TRUE(strip.isVisible());
        for (const char* cue : {"3", "4000", "12", "3999", "1"}) {
            SCOPED_TRACE(cue);
            TypedKeys::Type({"Cue", cue, "Enter"});
            Passes();
            ASSERT_GE(strip.GetDataRows(), 1);
            EXPECT_TRUE(StripShows(cue));
        }
        if (kind == DisplayChannelC::KIND_BLIND_CHANNEL) {
            TypedKeys::Type({"Cue", "4000", "Enter"});
            Passes();
            SaveGalleryShot(*channels, "channel_display_blind_cue_4000.png");
        }
        Tap(Qt::Key_F4);
    }

    // Typed while another display is in front of it, the cue is there once
    // the channel display comes back.
    ASSERT_NE(workspace->OpenDisplay(PLAYBACK_STATUS, true), nullptr);
    Passes();
    ASSERT_FALSE(strip.isVisible());
    TypedKeys::Type({"Cue", "2", "5", "0", "0", "Enter"});
    Passes();
    ASSERT_TRUE(workspace->ShowDisplayOfType(CHANNELS));
    Passes();
    ASSERT_TRUE(strip.isVisible());
    EXPECT_TRUE(StripShows("2500"));
}

} // namespace
