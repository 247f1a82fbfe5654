#pragma once
// The base of the four dialect importers. An importer reads lines through
// the text reader until the text ends or another dialect takes over, and
// collects what it reads as objects; Apply later builds the show from them.
//
// The run is a state machine: between objects (1), skipping an object (2),
// done (3), and the importer's own object states (4 and up). A basic
// keyword acts at once, also inside an object; an object keyword stores the
// open object and opens the next; a secondary keyword goes to the open
// object, and is error 15 outside one or where the object does not take it.
// Run returns the console code of the dialect that reads on (0 when the
// text is done): a CONSOLE line hands over to that console's importer, a
// MANUFACTUR line that leaves the importer's manufacturer to the plain one.
//
// Apply builds the show with the machinery the dialects share (defined in
// UsittImporterBuilding.cpp): the library's fixture types as candidates
// for the imported personalities, a fixture map per type used, patch
// entries, a fixture instance per patched fixture, and the level sources
// that an object's levels are loaded into and written from through the
// instances into level lists, presets and effect steps.
//
// Lives for one import on the thread that imports; no lock.

#include <cstddef>
#include <map>
#include <vector>

#include "Acn/Ids/CUUID.h"
#include "ImportExport/Usitt/UsittCodes.h"
#include "ImportExport/Usitt/UsittFixtureCandidateC.h"
#include "ImportExport/Usitt/UsittFixtureInstanceC.h"
#include "ImportExport/Usitt/UsittFixtureMapC.h"
#include "ImportExport/Usitt/UsittKeywordTableC.h"
#include "ImportExport/Usitt/UsittLevelSourcesC.h"

class ChannelLevelListC;
class EffectC;
class IShowDataC;
class PresetC;
class UsittObjectListC;
class UsittTextReaderC;
class UsittWantedProfileC;
struct UsittPartTimingC;

class UsittImporterC {
public:
    enum State : int { STATE_BETWEEN = 1, STATE_SKIP = 2, STATE_DONE = 3, STATE_FIRST_OBJECT = 4 };

    // How an importer takes part in the run.
    struct DialectC {
        int manufacturerCode = Usitt::MANUFACTURER_NONE;
        int consoleCode = Usitt::CONSOLE_PLAIN;
        int channelMax = Usitt::PLAIN_CHANNEL_MAX;
        int dimmerMax = Usitt::PLAIN_DIMMER_MAX;
        // The plain importer reads on whatever the manufacturer; the others
        // stop when a MANUFACTUR line names another one.
        bool followsManufacturer = true;
        const char* name = "";
    };
    // A keyword of a dialect's table.
    struct KeywordC {
        int id;
        const char* text;
    };

    UsittImporterC(UsittTextReaderC& reader, const DialectC& dialect);
    virtual ~UsittImporterC();
    UsittImporterC(const UsittImporterC&) = delete;
    UsittImporterC& operator=(const UsittImporterC&) = delete;

    // Reads on from the next line; the next importer's console code, or 0
    // when the text is done.
    virtual int Run();
    // Builds the show from what was collected. False when this dialect
    // cannot build a show (yet): the show is not touched.
    virtual bool Apply(IShowDataC& show) = 0;
    // A basic keyword (or code 0, 240, 241, 242); true: stop reading.
    virtual bool HandleBasicKeyword(int id);
    // Opens an object for an object keyword (or code 496): the next state,
    // STATE_SKIP to skip the object with its secondaries.
    virtual int HandleObjectKeyword(int id) = 0;
    // A running number for objects the importer makes; 1 here.
    virtual int NextGeneratedNumber() { return 1; }
    // Objects collected so far (all lists).
    virtual int GetCollectedCount() const { return 0; }

    // ---- Building the show: fixture matching ----------------------------------

    // One candidate per fixture type of the library file in show's fixture
    // library (not the current show's own types, which the imported show
    // replaces), ordered by footprint; equal footprints in key order.
    void CollectLibraryFixtureTypes(IShowDataC& show);
    std::vector<UsittFixtureCandidateC>& GetCandidates() { return m_candidates; }
    // The best candidate for the profile, marked used by the personality
    // (a later personality matching it takes it over); null when none fits.
    UsittFixtureCandidateC* MatchPersonality(const UsittWantedProfileC& profile, int personality);
    // The fixture maps: 0 the generic dimmer, one per used candidate at its
    // personality's number, then the colour scroller at the next number.
    // Drops the fixture instances made before.
    void BuildFixtureMaps(IShowDataC& show);
    // The map of number, else map 0; null before BuildFixtureMaps.
    const UsittFixtureMapC* FindFixtureMap(int number) const;
    int GetScrollerMapNumber() const { return m_scrollerMapNumber; }
    // The generic dimmer (the patch's default fixture type) and the colour
    // scroller the dialects patch scrollers as (the console library's own).
    static const CUUID& DimmerFixtureType();
    static const CUUID& ScrollerFixtureType();

    // ---- Building the show: patch and instances ------------------------------

    // A patch entry of channel with the fixture type and label, from address
    // over count addresses (address 0: unpatched). False, with nothing
    // added, when the show has no patch or the type is the null identity.
    bool AddPatchEntry(IShowDataC& show, int channel, const CUUID& fixtureType, int address, int count,
                       const char* label);
    // An instance of map number (map 0 when there is none) at channel: each
    // parameter's coarse and fine source index is its offset (or, with a
    // slot table, the table's entry for that offset; -1 past its end) plus
    // base - 1. A remote dimmer channel above 0 adds the remote-dimmer
    // parameter at index channel - 1.
    void AddFixtureInstance(int mapNumber, int channel, int base, int remoteDimmerChannel,
                            const std::vector<int>* slotTable = nullptr);
    // Orders the instances by channel (those of one channel as added).
    void FreezeInstances();
    // One dimmer of an imported patch: the channel it feeds (0 for none)
    // and its label.
    struct DimmerFeedC {
        int channel = 0;
        const char* label = "";
    };
    // Ends a patch step. Every dimmer d (entry d of dimmers; entry 0 is no
    // dimmer) feeding a channel 1..channelLimit that occupied (entry c for
    // channel c) does not hold becomes a generic dimmer at address d with
    // its label; its channel gets one instance of map 0 and its channel use
    // cleared. Every channel 1..channelLimit still marked used (levels that
    // nothing feeds) then gets an unpatched generic dimmer and an instance.
    // Freezes the instances.
    void PatchDimmersAndUsedChannels(IShowDataC& show, const std::vector<DimmerFeedC>& dimmers,
                                     const std::vector<bool>& occupied, int channelLimit);
    const std::vector<UsittFixtureInstanceC>& GetInstances() const { return m_instances; }

    // ---- Building the show: levels -------------------------------------------

    // Whether level sources keep the part that set them, and which kind of
    // reference a level that names a group, preset or focus point keeps.
    enum class PartsE { WITHOUT, WITH };
    enum class ReferenceE { PRESET, PALETTE, NONE };

    void ResetLevelSources() { m_levelSources.Reset(); }
    // Entry number (channel or dimmer, 1 to 10000); null outside: a level
    // for a number the table lacks lands nowhere.
    UsittLevelSourceC* LevelSource(int number) { return m_levelSources.Find(number); }
    // Sets the source of one channel's level (a channel outside the table is
    // skipped): value 0 to 255, the part that set it when parts are kept,
    // and, for a level taken from a numbered object (a group or a focus
    // point; 0 for none), the reference of the kind asked for in hundredths.
    void SetLevelSource(int channel, int value, int part, int referenceNumber, ReferenceE reference, PartsE parts);
    const UsittLevelSourcesC& GetLevelSources() const { return m_levelSources; }
    void ClearChannelUse();
    void ClearChannelUse(int channel);
    // Every instance from the level sources, scaled.
    void FillInstances(double scale);
    // Every instance from the level sources of list's record numbered as
    // its channel; an instance without such a record takes none.
    void FillInstancesFrom(const UsittObjectListC& list, double scale);
    // Fill at scale 1.0, then write every instance into levels (category
    // filter, 0 for all).
    void WriteInstances(ChannelLevelListC& levels, int category);
    void WriteInstancesFrom(const UsittObjectListC& list, ChannelLevelListC& levels, int category);
    // A channel record in levels for every instance reading a set source,
    // so that the channel belongs to the target even with nothing written.
    void MarkSetChannels(ChannelLevelListC& levels);
    void MarkSetChannelsFrom(const UsittObjectListC& list, ChannelLevelListC& levels);
    // The preset and the group of number (in the show's units), found or
    // made and labelled: the preset takes every instance written from the
    // level sources (all categories), the group the channels they set.
    // With records, each instance reads the record of its channel instead.
    void WritePresetAndGroup(IShowDataC& show, double number, const char* label,
                             const UsittObjectListC* records = nullptr);
    // The preset number (hundredths), found or made, labelled, with every
    // instance written into it as filled (all categories); null when the
    // show cannot make it.
    PresetC* MakeLevelPreset(IShowDataC& show, int numberHundredths, const char* label);

    // ---- Building the show: effect steps -------------------------------------

    enum class StepValueE { ONE, TWO };
    // The step's value one (on) or two (off) refers to preset number
    // (hundredths).
    static void SetStepPreset(EffectC& effect, double step, int numberHundredths, StepValueE value);
    // The step's two values from the level sources, high and low fractions
    // 0 to 1. With a preset number (hundredths), value one refers to it and
    // a low above 0 makes a generated preset "(label Lo)" at that scale for
    // value two. Without, intensity-only levels of one common value become
    // plain percentages (at full, the step's own values stay), anything else
    // generated presets "(label)" or "(label Hi)" and "(label Lo)". The
    // channels read are marked in the step's channel list.
    void BuildEffectStepLevels(IShowDataC& show, EffectC& effect, double step, double high, double low,
                               const char* label, int presetHundredths);
    // The same without a preset, from list's records by channel.
    void BuildEffectStepLevelsFrom(IShowDataC& show, EffectC& effect, double step, const UsittObjectListC& list,
                                   double high, double low, const char* label);
    // Every set parameter of every instance is an intensity holding a plain
    // value, all the same one: true with it in value (-1 when none is set).
    bool InstancesShareIntensity(int& value) const;

    const DialectC& GetDialect() const { return m_dialect; }
    int GetChannelLimit() const { return m_channelLimit; }
    // Whether a SET CHANNELS line of this run gave the channel limit.
    bool IsChannelLimitSet() const { return m_channelsSet; }
    int GetDimmerLimit() const { return m_dimmerLimit; }
    const UsittKeywordTableC& GetKeywords() const { return m_keywords; }
    // Channels any collected object gave a level (index channel - 1).
    const std::vector<bool>& GetChannelUse() const { return m_channelUse; }

protected:
    // Start of each Run: the limits at the dialect's maxima; derived classes
    // reset their per-run collections.
    virtual void ResetRun();
    // A secondary keyword for the open object in state; false: not taken
    // (error 15).
    virtual bool HandleSecondary(int state, int id);
    // Stores the object open in state (leaving it).
    virtual void StoreObject(int state);
    // PATCH: ignored unless the dialect reads it.
    virtual void HandlePatch() {}
    // Reads a PATCH line: rack 1 (else error 24 and false), then channel,
    // dimmer and proportion triples while the line has tokens, each handed
    // to PatchDimmer; a channel outside 0 to the channel limit (error 21), a
    // dimmer outside 1 to the dimmer limit (error 22) or a malformed
    // proportion ends the line. True once the rack was accepted.
    bool ReadPatchLine();
    // The next channel of a repeated list into channel: false when the line
    // ends here, at a malformed number (error 18) or at a channel outside 1
    // to limit (error 21).
    bool ReadListChannel(int& channel, int limit);
    // The next channel (1 to the channel limit) and level of a repeated
    // list ("CHAN 1 50 2 H80"): false where ReadListChannel stops or at a
    // malformed level.
    bool ReadChannelLevel(int& channel, int& level);
    // An UP or DOWN line's time and delay (negative read as 0) into the
    // part's up or down side, marked given.
    void ReadPartTiming(UsittPartTimingC& timing, bool up);
    virtual void PatchDimmer(int dimmer, int channel, int proportion)
    {
        (void)dimmer;
        (void)channel;
        (void)proportion;
    }
    // SET PATCH DEFAULT: nothing unless the dialect patches.
    virtual void DefaultPatch() {}
    // SET with a word beginning "$": ignored unless the dialect takes it.
    virtual void HandleSetDollarWord(const char* word) { (void)word; }
    // The dialect's own basic keywords: ignored unless read. False.
    virtual bool HandleOwnBasicKeyword(int id)
    {
        (void)id;
        return false;
    }

    // A dialect's own keywords of one class.
    struct KeywordSetC {
        const KeywordC* keywords = nullptr;
        int count = 0;
    };
    template <std::size_t N>
    static KeywordSetC Keywords(const KeywordC (&keywords)[N])
    {
        return {keywords, static_cast<int>(N)};
    }
    // Fills the table in the order the text's classes are listed: common
    // basic keywords, own basic ones, common object keywords, own object
    // ones, common secondaries, own secondaries.
    void FillKeywords(KeywordSetC ownBasic, KeywordSetC ownObject, KeywordSetC ownSecondary);
    void MarkChannelUsed(int channel);
    void SetConsoleCode(int code) { m_dialect.consoleCode = code; }

    UsittTextReaderC& m_reader;
    UsittKeywordTableC m_keywords;
    int m_channelLimit;
    int m_dimmerLimit;
    bool m_channelsSet = false;

private:
    // Value one and two of an effect step built from filled instances.
    void BuildStepValues(IShowDataC& show, EffectC& effect, double step, double high, double low,
                         const char* label, const UsittObjectListC* list);
    void FillFrom(const UsittObjectListC* list, double scale);
    void MarkFrom(const UsittObjectListC* list, ChannelLevelListC& levels);
    int RunState(int state);
    int RunObjectState(int state);
    void HandleSet();
    bool StillReading() const;

    DialectC m_dialect;
    std::vector<bool> m_channelUse;

    std::vector<UsittFixtureCandidateC> m_candidates;
    std::map<int, UsittFixtureMapC> m_maps; // by number; instances point into it
    int m_scrollerMapNumber = 0;
    std::vector<UsittFixtureInstanceC> m_instances;
    UsittLevelSourcesC m_levelSources;
};
