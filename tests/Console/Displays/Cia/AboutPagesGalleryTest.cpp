// The About pages of a channel, a cue, an effect, an output address, a
// palette and a preset over a small demo show, written to the build tree
// (gallery/about_*.png) for the developer to look at.

#include "tests/Console/Displays/Cia/AboutShowFixture.h"

#include "Console/Displays/Cia/DisplayCIAChannelAboutC.h"
#include "Console/Displays/Cia/DisplayCIACueAboutC.h"
#include "Console/Displays/Cia/DisplayCIAEffectAboutC.h"
#include "Console/Displays/Cia/DisplayCIAFixtureAboutC.h"
#include "Console/Displays/Cia/DisplayCIAPaletteAboutC.h"

#include "ShowDataObjects/Core/LevelTemplateC.h"

#include "Support/GalleryUnderTsan.h"

#include <QDir>
#include <QImage>

namespace {

// Builds one small show whose cues, palette, preset, effect and patch refer to each other, then
// opens each page on an object of that show. The few text checks make sure the pictures hold real
// data and not empty captions.
class AboutPagesGallery : public AboutShowTest {
protected:
    void SetUp() override
    {
        if (kGalleryUnderTsan)
            GTEST_SKIP() << "the gallery is for the eye; Qt paints on threads the sanitizer cannot see";
        AboutShowTest::SetUp();
        // Without this the demo show would be built although the base had skipped its own setup.
        if (IsSkipped())
            return;
        MakeDemoShow();
    }
    static void Save(QWidget& page, const char* name)
    {
        QCoreApplication::processEvents();
        const QImage shot = page.grab().toImage();
        QDir().mkpath(VEK_GALLERY_DIR);
        // Ends only this method on failure, so the remaining pages are still drawn and saved.
        ASSERT_TRUE(shot.save(QString(VEK_GALLERY_DIR) + "/" + name));
        int lit = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                lit += qGray(shot.pixel(x, y)) > 90 ? 1 : 0;
        EXPECT_GT(lit, 100) << name;
    }
    void MakeDemoShow()
    {
        // Comes before the patch entry that refers to the spot's type by its key.
        AddSpot();
        // Channel 21 takes the three addresses 101 to 103; the fixture page is later opened on the
        // first of them.
        PatchDefC& spot = Patch(21, 101, 103);
        spot.SetLabel("SR Spot");
        spot.SetFixtureType(CUUID::CUUIDFromText(SPOT_KEY));
        spot.SetInvertPan(true);
        spot.SetInvertTilt(true);
        spot.SetProportion(90);
        Patch(1, 1, 1).SetLabel("FOH wash");
        const TObjectId warm(N(2), 1.0, -1.0);
        // With true a lookup creates what is not there, with false it only finds. The next line
        // can use its result unchecked because the palette was made here.
        showData.FindPalette(warm, true)->SetLabel("Warm front");
        showData.FindPalette(warm, false)->GetLevels().FindEntry(1, 1, true)->SetLevel(70.0);
        showData.FindPreset(N(4), true)->SetLabel("Blue night");
        showData.FindPreset(N(4), false)->GetLevels().FindEntry(21, 2, true)->SetLevel(40.0);
        EffectC* wave = showData.FindEffect(N(1), true);
        wave->SetLabel("Ballyhoo");
        for (int channel : {21, 22, 23})
            wave->Levels().FindEntry(channel, 2, true);
        // The effect page gives the step's size as its scale, here 80.
        wave->FindOrCreateStep(1, true, false)->SetSize(80.0);

        TargetC& opening = MakeCue(1, 1, {1, 2, 3, 21});
        opening.SetLabel("House to half");
        Refer(opening, 1, LevelDataC::REF_PALETTE, warm);
        TargetC& sunrise = MakeCue(1, 2.5, {1, 21});
        sunrise.SetLabel("Sunrise");
        sunrise.SetHold(true);
        sunrise.SetLoopCount(2);
        sunrise.GetBasePart()->SetValue(N(5));
        // The cue's own time in milliseconds. With the playback level of 25 set below, 8000 * (100
        // - 25) / 100 leaves 6000 ms to go.
        sunrise.GetBasePart()->GetTiming().SetSpareInt(8000);
        // The list can be found without creating it, since making the cue above already made its
        // list.
        showData.FindCueList(1, false)->SetEffectAt(&sunrise, N(1), LevelTemplateC(21, 2));
        // A preset belongs to no list, hence -1 in the list part of the id.
        Refer(sunrise, 21, LevelDataC::REF_PRESET, TObjectId(N(4), -1.0, -1.0));
        TargetC& finale = MakeCue(2, 10, {1, 21});
        Refer(finale, 1, LevelDataC::REF_PALETTE, warm);
        showData.FindCueList(2, false)->SetEffectAt(&finale, N(1), LevelTemplateC(21, 3));

        // The channel page takes its channel from this last selection.
        context.lastSelection.FindChannel(21, true);
        context.Live(21, 1, 75.0);
        context.Live(21, 2, 40.0);
        context.Live(21, 3, 55.0);
        context.Live(21, 11, 20.0);
        // Puts the sunrise cue on playback 3 at level 25. Fader places count from 0, so the entry
        // {0, 2} on the next line reads as page 1, slider 3.
        data.PutCue(Cue(1, 2.5), 3, false, 25);
        data.faders[{IAboutDataC::FADER_PLAYBACK, 3}] = AboutFaderPlaceC{0, 2};
        // Keyed by channel and parameter. Parameter 2 is the pan, which the fixture page names for
        // address 101.
        data.liveSources[{21, 2}] = AboutLevelSourceC{DisplayCIAFixtureAboutC::SOURCE_SUBMASTER, 6};
        data.outputLevels[101] = 128;
    }
};

TEST_F(AboutPagesGallery, EveryPageWithData)
{
    DisplayCIAChannelAboutC channel(nullptr, &data);
    Shown(channel);
    channel.DoRefresh();
    // Channel 21 is in all three cues: 1/1, 1/2.5 and 2/10.
    EXPECT_EQ(channel.Texts().m_NumOfCues, "3");
    Save(channel, "about_channel.png");
    // Changes the same page to its patch view for a second picture.
    channel.DoPatch();
    Save(channel, "about_channel_patch.png");

    DisplayCIACueAboutC cue(nullptr, &data);
    Shown(cue);
    // Setting a new target refreshes this page by itself, so no DoRefresh() follows.
    cue.SetTarget(Cue(1, 2.5));
    EXPECT_EQ(cue.Texts().m_Texts[DisplayCIACueAboutC::TEXT_LABEL], "Sunrise");
    Save(cue, "about_cue.png");

    DisplayCIAEffectAboutC effect(nullptr);
    Shown(effect);
    effect.SetEffectNumber(N(1));
    effect.DoRefresh();
    EXPECT_EQ(effect.Title(), "Effect 1: Ballyhoo");
    Save(effect, "about_effect.png");

    DisplayCIAFixtureAboutC fixture(nullptr, &data);
    Shown(fixture);
    fixture.SetAddress(101);
    fixture.DoRefresh();
    // Each name is followed by a space, so the text ends in one.
    EXPECT_EQ(fixture.Texts().m_Texts[DisplayCIAFixtureAboutC::TEXT_PARAMETERS], "Parameters: Pan ");
    Save(fixture, "about_fixture.png");

    DisplayCIAPaletteAboutC palette(nullptr);
    Shown(palette);
    palette.SetKind(DisplayCIAPaletteAboutC::KIND_INTENSITY);
    palette.SetTarget(TObjectId(N(2), 1.0, -1.0));
    palette.DoRefresh();
    Save(palette, "about_palette.png");
    // The same page object goes on from a palette to a preset; kind and target both have to change
    // before the refresh.
    palette.SetKind(DisplayCIAPaletteAboutC::KIND_PRESET);
    palette.SetTarget(TObjectId(N(4), -1.0, -1.0));
    palette.DoRefresh();
    Save(palette, "about_preset.png");
}

} // namespace
