#pragma once
// The dialect of this console's own export ("CONSOLE VEK" with
// manufacturer "QEL"): the standard records and the console's "$" and "$$"
// records, read so that a show exported and imported again comes back
// whole. Apply builds the patch from "$Patch" records (fixture types found
// in the library by the personality's manufacturer and model), the cue
// lists with their labels, cues with parts, times, rates, links, follows
// and looks (turned into moves against the cue before), submasters under
// their own numbers and labels, presets from "Group" records, palettes and
// groups ("$Group"). Levels of "$$Param" lines are taken exactly in output
// units; a "Chan" percentage stands only where no "$$Param" gives the
// channel's intensity. The standard "Patch" lines repeat the "$Patch"
// records for other consoles and are not read; a "Group" record carrying
// "$$ChanList" is a group written for other consoles and makes no preset.
// Time-code lists come back with their events numbered in file order (the
// file names no event numbers and no list kind).
//
// Lives for one import on the thread that imports; no lock.

#include <string>
#include <vector>

#include "ImportExport/Usitt/UsittImporterC.h"
#include "ImportExport/Usitt/UsittVekObjects.h"

class ChannelLevelListC;
class TargetC;

class UsittVekImporterC : public UsittImporterC {
public:
    enum VekState : int {
        STATE_CUE = STATE_FIRST_OBJECT,
        STATE_CUE_LIST,
        STATE_SUB,
        STATE_PRESET,
        STATE_PALETTE,
        STATE_GROUP,
        STATE_PERSONALITY,
        STATE_PATCH,
        STATE_TIME_CODE_LIST,
        STATE_TIME_CODE
    };
    // The console's own keywords have the ids its export gives them
    // (UsittAsciiWriterC::KeywordId).

    explicit UsittVekImporterC(UsittTextReaderC& reader);

    bool Apply(IShowDataC& show) override;
    int HandleObjectKeyword(int id) override;
    int GetCollectedCount() const override;

    const std::vector<UsittVek::CueRecordC>& GetCues() const { return m_cues; }
    const std::vector<UsittVek::PatchEntryC>& GetPatchEntries() const { return m_patch; }

    // A "$$Param" line's entries after its keyword ("1 1@204 2FPm3 "):
    // the channel, then parameter and value pairs, into levels with part.
    // False at the first malformed entry (those before it are kept).
    static bool ParseParamLine(const char* text, int part, UsittVek::Levels& levels);
    // The address text of a "$Patch" record ("2/1-3", "513", empty) into
    // entry's start, end and form. False when it is malformed.
    static bool ParseAddress(const char* text, UsittVek::PatchEntryC& entry);

protected:
    void ResetRun() override;
    bool HandleSecondary(int state, int id) override;
    void StoreObject(int state) override;

private:
    bool HandleCueSecondary(int id);
    bool HandleLevelSecondary(int id, UsittVek::Levels& levels, int part);
    bool HandlePatchSecondary(int id);
    bool HandleTimeCodeSecondary(int state, int id);
    void ReadChan(UsittVek::Levels& levels, int part);
    std::string ReadText() const;
    // A number read in units, in ten-thousandths.
    double ReadScaledNumber();
    void ReadTimeAndDelay(UsittVek::SlotTimeC& slot);

    void BuildPatch(IShowDataC& show) const;
    void BuildCues(IShowDataC& show) const;
    void BuildCue(IShowDataC& show, const UsittVek::CueRecordC& record, const UsittVek::Levels& moves) const;
    void BuildObjects(IShowDataC& show) const;
    void BuildTimeCodeLists(IShowDataC& show) const;
    // Writes levels into list; mark: the value a marked level takes.
    static void WriteLevels(IShowDataC& show, ChannelLevelListC& list, const UsittVek::Levels& levels, double mark);

    // Scratch of the open object.
    UsittVek::CueRecordC m_cue;
    int m_part = 0;
    UsittVek::SubRecordC m_sub;
    UsittVek::LevelObjectC m_levelObject;
    bool m_groupForOthers = false;
    UsittVek::GroupRecordC m_group;
    int m_personalityNumber = 0;
    UsittVek::PersonalityC m_personality;
    UsittVek::PatchEntryC m_patchEntry;
    UsittVek::TimeCodeEventC m_event;

    // Collected.
    double m_currentList = 1;
    std::vector<UsittVek::CueListRecordC> m_cueLists;
    std::vector<UsittVek::CueRecordC> m_cues;
    std::vector<UsittVek::SubRecordC> m_subs;
    std::vector<UsittVek::LevelObjectC> m_levelObjects;
    std::vector<UsittVek::GroupRecordC> m_groups;
    std::map<int, UsittVek::PersonalityC> m_personalities;
    std::vector<UsittVek::PatchEntryC> m_patch;
    std::vector<UsittVek::TimeCodeListC> m_timeCodeLists;
};
