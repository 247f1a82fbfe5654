#pragma once
// The maker's Dalvenmore dialect and its Korvanth variant (console codes 2
// and 3 with manufacturer "QEL"). Reading collects records
// (UsittDalvenmoreObjects.h) and touches no show: cues with parts, effects,
// subroutine steps and dynamic-effect settings, groups, submasters on pages
// 1 to 10, focus points, personalities, fixture patch records, the dimmer
// table (PATCH, "$DIMMERDATA"), dimmer profiles, dynamic-effect templates
// and waveforms, the time-code reference and events, and real-time events.
//
// Tables indexed by channel or dimmer number hold limit + 1 entries; object
// numbers are found through the object lists' maps. Apply builds the show
// from the records (UsittDalvenmoreApply.cpp: the patch, groups, palettes and
// show control; UsittDalvenmoreCueBuilding.cpp: cues, subroutine lists,
// effects and submasters). Lives for one import on the thread that imports;
// no lock.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ImportExport/Usitt/UsittDalvenmoreObjects.h"
#include "ImportExport/Usitt/UsittImporterC.h"
#include "ImportExport/Usitt/UsittObjectListC.h"

class UsittDalvenmoreImporterC : public UsittImporterC {
public:
    enum DalState : int {
        STATE_CUE = 11,
        STATE_GROUP = 12,
        STATE_SUB = 13,
        STATE_FOCUS_POINT = 14,
        STATE_PERSONALITY = 16,
        STATE_PATCH_RECORD = 17,
        STATE_DIMMER_DATA = 19,
        STATE_DIMMER_PROFILE = 20,
        STATE_TIME_CODE_REFERENCE = 22,
        STATE_TIME_CODE_EVENT = 23,
        STATE_REAL_TIME_EVENT = 24,
        STATE_TEMPLATE = 25,
        STATE_WAVEFORM = 26
    };
    enum DalKeyword : int {
        KW_SHOWNAME = 17,
        KW_SOFTWAREVERSION = 18,
        KW_FOCUSPOINT = 273,
        KW_MLATTRIBUTE = 274,
        KW_MLPERS = 275,
        KW_MLPATCH = 276,
        KW_DEWAVEFORM = 277,
        KW_DETEMPLATE = 278,
        KW_FRAMETABLE = 279,
        KW_DIMMERPROFILE = 280,
        KW_DIMMERDATA = 281,
        KW_CHANDATA = 282,
        KW_TIMECODEREF = 283,
        KW_TIMECODE = 284,
        KW_REALTIMEPROGRAM = 285,
        KW_FOCUSLEVEL = 529,
        KW_BLOCKCHAN = 530,
        KW_CUEBLOCK = 531,
        KW_LINKBLOCK = 532,
        KW_LINKMACRO = 533,
        KW_LINKSUBM = 534,
        KW_RATE = 535,
        KW_INHIBITMWD = 536,
        KW_DWELL = 537,
        KW_BUMPTYPE = 544,
        KW_INHIBSUBM = 545,
        KW_SUPERMASTER = 546,
        KW_MLCATEGORY = 547,
        KW_MLPERSCHAN = 548,
        KW_PR = 549,
        KW_FIXTPATCH = 550,
        KW_FIXTFLAGS = 551,
        KW_DEPARAMS = 552,
        KW_DECONTROLS = 553,
        KW_DECHANNEL = 554,
        KW_DEFIXTURE = 555,
        KW_DEWFTIME = 556,
        KW_DEWFFLAGS = 557,
        KW_DEWFTABLE = 558,
        KW_DETPLTPARAMS = 559,
        KW_DETPLTSTEP = 560,
        KW_CEPARAMS = 561,
        KW_CESTEP = 562,
        KW_SUBRSTEP = 563,
        KW_FRAME = 564,
        KW_PROFILETBL = 565,
        KW_PROFILE = 566,
        KW_FRAMETBL = 567,
        KW_CHANFLAGS = 568,
        KW_ACCESSORY = 569,
        KW_FIRSTFRAME = 570,
        KW_LASTFRAME = 587,
        KW_FRAMESPERSECOND = 588,
        KW_TIMECODEDATA = 589,
        KW_RTCTYPE = 590,
        KW_RTCTIME = 591,
        KW_RTCDAYS = 592,
        KW_RTCDATE = 593,
        KW_RTCMACRO = 594
    };

    // One channel of the level table of the open object.
    struct ChannelC {
        std::uint16_t channel = 0;
        std::uint8_t level = 0;
        std::uint8_t focusLevel = 0;
        std::uint8_t part = 0;
        bool blocked = false;
        bool set = false;
    };

    explicit UsittDalvenmoreImporterC(UsittTextReaderC& reader);
    ~UsittDalvenmoreImporterC() override;

    // Takes the console code the reader holds at entry (2 or 3).
    int Run() override;
    bool Apply(IShowDataC& show) override;
    int HandleObjectKeyword(int id) override;
    int NextGeneratedNumber() override;
    int GetCollectedCount() const override;

    bool IsKorvanth() const { return m_korvanth; }

    UsittObjectListC& GetCues() { return m_cues; }
    UsittObjectListC& GetGroups() { return m_groups; }
    UsittObjectListC& GetSubs() { return m_subs; }
    UsittObjectListC& GetFocusPoints() { return m_focusPoints; }
    UsittObjectListC& GetTemplates() { return m_templates; }
    UsittObjectListC& GetWaveforms() { return m_waveforms; }
    UsittObjectListC& GetPersonalities() { return m_personalities; }
    UsittObjectListC& GetPatchRecords() { return m_patchRecords; }
    UsittObjectListC& GetDimmerProfiles() { return m_dimmerProfiles; }
    UsittObjectListC& GetRealTimeEvents() { return m_realTimeEvents; }
    UsittObjectListC& GetTimeCodeEvents() { return m_timeCodeEvents; }

    // Dimmer d (1 to the dimmer maximum); a default entry outside.
    UsittDalDimmerC GetDimmer(int dimmer) const;
    bool IsPatchChanged() const { return m_patchChanged; }
    int GetFramesPerSecond() const { return m_framesPerSecond; }
    int GetFirstFrame() const { return m_firstFrame; }
    int GetLastFrame() const { return m_lastFrame; }
    // The order number of a real-time event from its fields.
    static int RealTimeOrder(const UsittDalRealTimeEventC& event);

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
        return std::array{&self.m_cues,          &self.m_groups,       &self.m_subs,          &self.m_focusPoints,
                          &self.m_templates,     &self.m_waveforms,    &self.m_personalities, &self.m_patchRecords,
                          &self.m_dimmerProfiles, &self.m_realTimeEvents, &self.m_timeCodeEvents};
    }
    // What opening a cue, group, submaster, focus point or template resets.
    void StartObject();
    void ReadText(char* field, int size);
    void ReadLevels(int part, bool focus);
    void ReadBlockedChannels();
    int ReadRate();
    int ReadDwell();
    std::vector<UsittDalLevelC> CollectLevels();
    bool HandleCueSecondary(int id);
    bool HandleGroupSecondary(int id);
    bool HandleSubSecondary(int id);
    bool HandleEffectSecondary(UsittDalEffectC& effect, int id);
    void HandleSubroutineStep(std::vector<UsittDalSubroutineStepC>& steps);
    void HandleDynamicSecondary(UsittDalDynamicEffectC& dynamic, int id);
    bool HandlePersonalitySecondary(int id);
    bool HandlePatchRecordSecondary(int id);
    bool HandleDimmerSecondary(int state, int id);
    bool HandleTimeSecondary(int state, int id);
    bool HandleTemplateSecondary(int state, int id);
    void FinishEffectStep(UsittDalEffectC& effect);
    void FinishEffect(UsittDalEffectC& effect, int upTime, int downTime, int dwell);
    void StoreCue();
    void StoreSub();

    // ---- Show building (UsittDalvenmoreApply.cpp) ----
    // What a personality asks of a library type, read with the Korvanth or
    // the Dalvenmore attribute codes.
    static UsittWantedProfileC DescribePersonality(const UsittDalPersonalityC& personality, bool korvanth);
    void MatchPersonalities(IShowDataC& show);
    void StartGeneratedNumbers();
    void BuildPatch(IShowDataC& show);
    void BuildGroups(IShowDataC& show);
    void BuildPalettes(IShowDataC& show);
    void BuildTimeCode(IShowDataC& show);
    void BuildRealTimeClock(IShowDataC& show);
    // The level sources from a record's levels: a level that names a focus
    // point takes that point's level for the channel and, with references,
    // the palette reference.
    void FillLevelSources(const std::vector<UsittDalLevelC>& levels, ReferenceE reference, PartsE parts);

    // ---- Show building (UsittDalvenmoreCueBuilding.cpp) ----
    // Cue list 1 (full-state cues turned into tracked moves), a cue list per
    // subroutine, the effects of effect cues, and cue list 1's label.
    void BuildCues(IShowDataC& show);
    // Submasters of kinds 1 and 2, the effects of kind 3, the subroutine
    // lists of kind 4.
    void BuildSubmasters(IShowDataC& show);
    // What one show cue is built from: taken from a cue record, or composed
    // for the cues of a subroutine list.
    struct CueSummaryC {
        int number = 0; // tenths
        double list = 1.0;
        int link = 0; // tenths, 0 for none
        double linkList = 1.0;
        int kind = UsittDalCueC::KIND_LEVELS;
        int blockMode = 0;
        int followMs = -1; // -1 for none
        int rate = UsittDal::RATE_FULL;
        int sourceCue = 0; // tenths: the label names it; 0 for none
        UsittPartTimingC timing{UsittDal::DEFAULT_FADE_MS, UsittDal::DEFAULT_FADE_MS, 0, 0, false, false};
    };
    static CueSummaryC SummaryOf(const UsittDalCueC& record);
    // Cue number cue of a subroutine list as a step makes it unless the
    // step says more: no link, follow at once, rate 100 %, no times.
    static CueSummaryC StepSummary(int cue, double list);
    // The levels cues (in number order) as tracked moves: a channel that
    // keeps its level and focus level from the cue before and is not
    // blocked is no move; one that falls to nothing is an explicit 0.
    void ConvertToTrackedMoves();
    void BuildCue(IShowDataC& show, const UsittDalCueC& record, const CueSummaryC& summary);
    // Cue list m_nextCueList from the steps (then the next number): one cue
    // per step, and with a return target a last cue linking back to it.
    void BuildSubroutineList(IShowDataC& show, const std::vector<UsittDalSubroutineStepC>& steps, const char* label,
                             const UsittDalCueC* returnTarget);
    void BuildSubroutineStep(IShowDataC& show, const UsittDalSubroutineStepC& step, int cue, double list);
    // The effect of a kind-3 cue or submaster; numbers above 900 are not
    // imported.
    void BuildEffect(IShowDataC& show, const UsittDalEffectC& record, const char* label);
    int m_nextCueList = 2;

    UsittObjectListC m_cues;
    UsittObjectListC m_groups;
    UsittObjectListC m_subs;
    UsittObjectListC m_focusPoints;
    UsittObjectListC m_templates;
    UsittObjectListC m_waveforms;
    UsittObjectListC m_personalities;
    UsittObjectListC m_patchRecords;
    UsittObjectListC m_dimmerProfiles;
    UsittObjectListC m_realTimeEvents;
    UsittObjectListC m_timeCodeEvents;

    // The open object of each kind.
    std::unique_ptr<UsittDalCueC> m_cue;
    std::unique_ptr<UsittDalGroupC> m_group;
    std::unique_ptr<UsittDalSubC> m_sub;
    std::unique_ptr<UsittDalFocusPointC> m_focusPoint;
    std::unique_ptr<UsittDalPersonalityC> m_personality;
    std::unique_ptr<UsittDalPatchRecordC> m_patchRecord;
    std::unique_ptr<UsittDalDimmerProfileC> m_dimmerProfile;
    std::unique_ptr<UsittDalTemplateC> m_template;
    std::unique_ptr<UsittDalWaveformC> m_waveform;
    std::unique_ptr<UsittDalTimeCodeEventC> m_timeCodeEvent;
    std::unique_ptr<UsittDalRealTimeEventC> m_realTimeEvent;
    UsittDalPartC m_part;                         // the open cue's current part
    std::unique_ptr<UsittDalEffectStepC> m_step;  // the open effect step
    int m_openDimmer = 0;
    std::array<char, Usitt::LABEL_LENGTH> m_text{}; // the last text read

    // For the whole run; entry n for channel or dimmer n.
    std::vector<ChannelC> m_channels;
    std::vector<UsittDalDimmerC> m_dimmers;
    bool m_patchChanged = false;
    int m_framesPerSecond = Usitt::FRAMES_PER_SECOND;
    int m_firstFrame = 0;
    int m_lastFrame = 0;
    int m_personalityNumber = 1;
    int m_effectNumber = 1;

    bool m_korvanth = false;
    int m_generatedNumber = 1;
};
