#pragma once
// The maker's Quintaros dialect (console code 5 with manufacturer "QEL").
// Reading collects records (UsittQuintarosObjects.h) and touches no show:
// the show name and comment, personalities, fixture patch records, the
// dimmer table (PATCH, "$DIMMERDATA"), dimmer profiles, colour strings,
// channel records, time-code settings and events, cues with parts and
// moves, groups, submasters on two pages, and effects with steps.
//
// A cue's levels are its moves ("$$CHANMOVES", "$$FOCUSMOVE"); groups and
// submasters take CHAN and "$$FOCUSLEVEL". A move of a later part is not
// overwritten by an earlier part's.
//
// Apply builds the show from them (UsittQuintarosApply.cpp).
//
// Tables indexed by channel or dimmer number hold limit + 1 entries; object
// numbers are found through the object lists' maps. Lives for one import on
// the thread that imports; no lock.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ImportExport/Usitt/UsittImporterC.h"
#include "ImportExport/Usitt/UsittObjectListC.h"
#include "ImportExport/Usitt/UsittQuintarosObjects.h"
#include "ImportExport/Usitt/UsittWantedProfileC.h"

class ChannelLevelListC;

class UsittQuintarosImporterC : public UsittImporterC {
public:
    enum QelState : int {
        STATE_CUE = 11,
        STATE_GROUP = 12,
        STATE_SUB = 13,
        STATE_PERSONALITY = 16,
        STATE_PATCH_RECORD = 17,
        STATE_CHANNEL_DATA = 18,
        STATE_DIMMER_DATA = 19,
        STATE_DIMMER_PROFILE = 20,
        STATE_EFFECT = 22,
        STATE_TIME_CODE_SETTINGS = 23,
        STATE_TIME_CODE_EVENT = 24,
        STATE_COLOUR_STRING = 25
    };
    // Keyword ids of the dialect.
    enum QelKeyword : int {
        KW_SHOWNAME = 17,
        KW_SHOWCOMMENT = 18,
        KW_SOFTWAREVERSION = 19,
        KW_DECIMALCUE = 273,
        KW_MLATTRIBUTE = 274,
        KW_MLPERS = 275,
        KW_MLPATCH = 276,
        KW_EFFECT = 277,
        KW_DIMMERPROFILE = 280,
        KW_DIMMERDATA = 281,
        KW_CHANDATA = 282,
        KW_COLORSTRING = 283,
        KW_TIMECODEREF = 285,
        KW_TIMECODE = 286,
        KW_FOCUSLEVEL = 529,
        KW_CUEBLOCK = 531,
        KW_LINKDPCUE = 532,
        KW_LINKMACRO = 533,
        KW_RATE = 535,
        KW_ISPARKED = 536,
        KW_PARKFADER = 537,
        KW_UPPROFILE = 544,
        KW_DNPROFILE = 545,
        KW_LINKITERATION = 547,
        KW_UPMANUAL = 548,
        KW_DNMANUAL = 549,
        KW_DWELL = 550,
        KW_BUMPTYPE = 551,
        KW_INHIBSUBM = 553,
        KW_MLCATEGORY = 554,
        KW_MLPERSCHAN = 555,
        KW_PR = 556,
        KW_FIXTPATCH = 557,
        KW_FIXTFLAGS = 558,
        KW_ATTRFLAGS = 559,
        KW_CEPARAMS = 561,
        KW_CESTEP = 562,
        KW_LOOPCOUNT = 563,
        KW_PROFILETBL = 565,
        KW_PROFILE = 566,
        KW_ACCESSORY = 569,
        KW_SCROLLSTR = 570,
        KW_STRINGFRAME = 587,
        KW_FIRSTFRAME = 588,
        KW_LASTFRAME = 589,
        KW_FRAMESPERSECOND = 590,
        KW_TIMECODEDATA = 591,
        KW_CHANMOVES = 592,
        KW_FOCUSMOVE = 593,
        KW_FOCUSGROUP = 594,
        KW_EFFECTNAME = 595
    };

    // One channel of the level table of the open cue, group or submaster.
    struct ChannelC {
        std::uint16_t channel = 0;
        std::uint8_t level = 0;
        std::uint8_t part = 0;
        bool set = false;
        std::uint16_t group = 0;
    };

    explicit UsittQuintarosImporterC(UsittTextReaderC& reader);
    ~UsittQuintarosImporterC() override;

    // Builds the show (UsittQuintarosApply.cpp). Always true.
    bool Apply(IShowDataC& show) override;
    bool HandleOwnBasicKeyword(int id) override;
    int HandleObjectKeyword(int id) override;
    int NextGeneratedNumber() override;
    int GetCollectedCount() const override;

    UsittObjectListC& GetCues() { return m_cues; }
    UsittObjectListC& GetGroups() { return m_groups; }
    UsittObjectListC& GetSubs(int page) { return page == 2 ? m_subsPage2 : m_subsPage1; }
    UsittObjectListC& GetEffects() { return m_effects; }
    UsittObjectListC& GetEvents() { return m_events; }
    UsittObjectListC& GetPersonalities() { return m_personalities; }
    UsittObjectListC& GetPatchRecords() { return m_patchRecords; }
    UsittObjectListC& GetDimmerProfiles() { return m_dimmerProfiles; }
    UsittObjectListC& GetColourStrings() { return m_colourStrings; }
    UsittObjectListC& GetChannelRecords() { return m_channelRecords; }

    const char* GetShowName() const { return m_showName.data(); }
    const char* GetShowComment() const { return m_showComment.data(); }
    // Dimmer d (1 to the dimmer maximum); a default entry outside.
    UsittQelDimmerC GetDimmer(int dimmer) const;
    bool IsIntensityChannel(int channel) const;
    bool IsPatchGiven() const { return m_patchGiven; }
    int GetFramesPerSecond() const { return m_framesPerSecond; }
    int GetFirstFrame() const { return m_firstFrame; }
    int GetLastFrame() const { return m_lastFrame; }

    // Brings effects numbered above 900 into 1 to 900 where free numbers
    // allow (newNumber; numbers above 900 left are not imported). Needs the
    // effect list frozen.
    void RenumberEffects();
    // Indexes the groups, marks the referenced ones and writes, into every
    // referenced group, each reference followed along its chain to a plain
    // level (0 for a loop or a group that is absent or not referenced).
    void ResolveGroupReferences();
    // The resolved level of channel in group (0 when not resolved).
    int ResolvedLevel(int group, int channel) const;
    // What a personality asks of a library fixture type: its name, the
    // slots its channels use (offsets one lower when its first channel is
    // the remote intensity "R"), the roles of their parameter codes and the
    // slot count.
    static UsittWantedProfileC DescribePersonality(const UsittQelPersonalityC& personality);

protected:
    void ResetRun() override;
    bool HandleSecondary(int state, int id) override;
    void StoreObject(int state) override;
    void HandlePatch() override;
    void PatchDimmer(int dimmer, int channel, int proportion) override;
    void DefaultPatch() override;

private:
    // Every list of collected records (counted, and frozen before building);
    // const or not as self is.
    template <class Self>
    static auto ObjectLists(Self& self)
    {
        return std::array{&self.m_cues,          &self.m_groups,       &self.m_subsPage1,    &self.m_subsPage2,
                          &self.m_effects,       &self.m_events,       &self.m_personalities, &self.m_patchRecords,
                          &self.m_dimmerProfiles, &self.m_colourStrings, &self.m_channelRecords};
    }
    void ResetChannels();
    void ReadLevelPairs(int currentPart, bool groupReferences);
    std::vector<UsittQelMoveC> CollectMoves();
    bool HandleCueSecondary(int id);
    bool HandleGroupSecondary(int id);
    bool HandleSubSecondary(int id);
    bool HandleEffectSecondary(int id);
    bool HandlePersonalitySecondary(int id);
    bool HandlePatchRecordSecondary(int id);
    bool HandleObjectDataSecondary(int state, int id);
    bool HandleTimeCodeSecondary(int state, int id);
    void FinishStep();
    void ReadIntList(std::vector<int>& values);
    // Show building (UsittQuintarosApply.cpp), through the import machinery
    // of UsittImporterC.
    void MatchPersonalities(IShowDataC& show);
    // The level sources from moves: a move that refers to a group holds the
    // group's resolved level and, as asked, a preset or palette reference.
    void FillLevelSources(const std::vector<UsittQelMoveC>& moves, ReferenceE reference, PartsE parts);
    // The number a file's effect is imported under (renumbered above 900),
    // 0 when none or when it is not imported.
    int ImportedEffectNumber(int fileNumber) const;
    void BuildCue(IShowDataC& show, const UsittQelCueC& object);
    void BuildEffect(IShowDataC& show, const UsittQelEffectC& object);
    void BuildPatch(IShowDataC& show);
    void BuildCues(IShowDataC& show);
    void BuildGroups(IShowDataC& show);
    void BuildSubmasters(IShowDataC& show);
    void BuildEffects(IShowDataC& show);
    void BuildTimeCode(IShowDataC& show);
    void StartGeneratedNumbers();

    UsittObjectListC m_cues;
    UsittObjectListC m_groups;
    UsittObjectListC m_subsPage1;
    UsittObjectListC m_subsPage2;
    UsittObjectListC m_effects;
    UsittObjectListC m_events;
    UsittObjectListC m_personalities;
    UsittObjectListC m_patchRecords;
    UsittObjectListC m_dimmerProfiles;
    UsittObjectListC m_colourStrings;
    UsittObjectListC m_channelRecords;

    // The open object of each kind.
    std::unique_ptr<UsittQelCueC> m_cue;
    std::unique_ptr<UsittQelGroupC> m_group;
    std::unique_ptr<UsittQelSubC> m_sub;
    std::unique_ptr<UsittQelEffectC> m_effect;
    std::unique_ptr<UsittQelStepC> m_step;
    std::unique_ptr<UsittQelPersonalityC> m_personality;
    std::unique_ptr<UsittQelPatchRecordC> m_patchRecord;
    std::unique_ptr<UsittQelDimmerProfileC> m_dimmerProfile;
    std::unique_ptr<UsittQelColourStringC> m_colourString;
    std::unique_ptr<UsittQelChannelRecordC> m_channelRecord;
    std::unique_ptr<UsittQelEventC> m_event;
    UsittQelPartC m_part; // the open cue's current part
    int m_openChannel = 0;
    int m_openDimmer = 0;
    int m_nextStepNumber = 1;

    // For the whole run; entry n for channel or dimmer n.
    std::vector<ChannelC> m_channels;
    std::vector<UsittQelDimmerC> m_dimmers;
    std::vector<bool> m_intensityChannels;
    bool m_patchGiven = false;
    UsittLabelC m_showName{};
    UsittLabelC m_showComment{};
    int m_framesPerSecond = Usitt::FRAMES_PER_SECOND;
    int m_firstFrame = 0;
    int m_lastFrame = UsittQel::LAST_FRAME_OF_DAY;

    int m_generatedNumber = 1;
    // The resolved levels of each referenced group by group number, entry
    // c for channel c.
    std::map<int, std::vector<std::uint8_t>> m_resolved;
};
