#pragma once
// The plain dialect (console code 1, and every console this import does not
// know): cues, groups and submasters with channel levels and fade times,
// and the dimmer patch. Apply builds them into a show as cue list 1, a
// preset and a group per group object, submasters and generic dimmers.

#include <array>
#include <cstdint>
#include <vector>

#include "ImportExport/Usitt/UsittImporterC.h"
#include "ImportExport/Usitt/UsittObjectListC.h"
#include "ImportExport/Usitt/UsittPlainObjects.h"

class ChannelLevelListC;
class PartTimingC;

class UsittStandardImporterC : public UsittImporterC {
public:
    enum PlainState : int { STATE_CUE = STATE_FIRST_OBJECT, STATE_GROUP, STATE_SUB };
    static constexpr int PART_MAX = 100;
    // Submasters are built in the order of page x this + number.
    static constexpr std::int64_t SUB_PAGE_FACTOR = 1000;
    // Cue and group numbers are read in tenths (Usitt::ShowNumberFromTenths).

    // One dimmer's patch: channel 0 for none, proportion 0 to 255.
    struct DimmerC {
        std::uint16_t channel = 0;
        std::uint8_t proportion = Usitt::LEVEL_FULL;
    };

    explicit UsittStandardImporterC(UsittTextReaderC& reader);

    // Builds the show from what was read, into show (a new, empty root):
    // the cue looks turned into moves, the patch, cue list 1, the groups
    // with their presets, and the submasters. A file without objects builds
    // an empty show. Objects the show cannot make are skipped. Always true.
    bool Apply(IShowDataC& show) override;
    // Turns the cues, each read as a full look (a channel not listed is at
    // 0), into moves against the cue before by number: a cue keeps a channel
    // only where its level differs from the cue before, and gains a move to
    // 0 for each channel the cue before had above 0 and it does not list.
    // The first cue keeps its levels above 0. Freezes the cue list; marks
    // every channel kept as used. Groups and submasters stay as read.
    void ConvertCueStatesToMoves();
    // Adds the dimmer patch to show's patch, as generic dimmers: an entry
    // per dimmer that names a channel (a channel fed by several dimmers gets
    // one each), then an entry at address 0 (unpatched) for each channel up
    // to the channel limit that some level names but no dimmer feeds. The
    // dimmer's proportion is not used.
    void BuildPatch(IShowDataC& show);
    // Makes a submaster per submaster object, numbered 1, 2, ... in the
    // order of page, then number: labelled "(Sub 3 Page 1) Front wash",
    // with the object's up and down times and its levels.
    void BuildSubmasters(IShowDataC& show);
    // Makes a preset and a group per group object, at the object's number,
    // both with its label: the preset takes the levels, the group a channel
    // record for each channel given a level. Either is made without the
    // other when only one can be had.
    void BuildGroups(IShowDataC& show);
    // Makes a cue in cue list 1 per cue object, in number order, with its
    // label, link, follow time, part timing and levels (as they stand: run
    // ConvertCueStatesToMoves first for moves); then labels the list
    // "Imported from USITT ASCII" and rebuilds its indexes. No cue, no list.
    void BuildCues(IShowDataC& show);
    // The level a read level (0 to 255) becomes in a generic dimmer's
    // intensity, in percent.
    static double DimmerPercent(int level);
    // Up time and delay into every slot of timing, then the down time and
    // delay into the intensity-down slot.
    static void SetPartTiming(PartTimingC& timing, const UsittPartTimingC& part);
    int HandleObjectKeyword(int id) override;
    int GetCollectedCount() const override;

    UsittObjectListC& GetCues() { return m_cues; }
    UsittObjectListC& GetGroups() { return m_groups; }
    UsittObjectListC& GetSubs() { return m_subs; }
    // The patch of dimmer d (1 to the dimmer maximum); a default entry
    // outside.
    DimmerC GetDimmer(int dimmer) const;
    bool IsPatchGiven() const { return m_patchGiven; }
    int GetHighestSub() const { return m_highestSub; }

protected:
    void ResetRun() override;
    bool HandleSecondary(int state, int id) override;
    void StoreObject(int state) override;
    void HandlePatch() override;
    void PatchDimmer(int dimmer, int channel, int proportion) override;
    void DefaultPatch() override;

private:
    struct ChannelC {
        std::uint8_t level = 0;
        std::uint8_t part = 0;
        bool set = false;
    };

    void ResetScratch();
    void ReadChannels();
    void ReadTiming(bool up);
    std::vector<UsittLevelEntryC> CollectLevels();
    void BuildCue(IShowDataC& show, const UsittPlainCueC& object);
    // Writes levels as generic dimmer intensities into list; with parts each
    // entry keeps the part that set it.
    static void WriteLevels(const std::vector<UsittLevelEntryC>& levels, ChannelLevelListC& list, PartsE parts);

    UsittObjectListC m_cues;
    UsittObjectListC m_groups;
    UsittObjectListC m_subs;

    // Scratch of the open object.
    int m_number = 0;
    int m_page = 1;
    int m_link = 0;
    int m_followMs = -1;
    int m_currentPart = 0;
    int m_highestPart = 0;
    bool m_firstPartUsed = false;
    UsittLabelC m_label{};
    std::vector<ChannelC> m_channels;         // entry i for channel i + 1
    std::vector<std::uint16_t> m_setChannels; // channels set in the open object
    std::array<UsittPartTimingC, PART_MAX + 1> m_parts{};

    // For the whole run.
    std::vector<DimmerC> m_dimmers; // entry d for dimmer d
    bool m_patchGiven = false;
    int m_highestSub = 0;
};
