#pragma once
// Builds a show from what the Solmaris importer read: fixture types from
// the attribute patch's grouping flags, matched against the library's
// candidates; the patch; cue list 1 with its cues, parts, links, follows and
// effect references, each cue holding only its moves against the cue before;
// a preset and a group per group; the submasters numbered page by page; and
// the effects with their steps.
//
// Levels reach the show through a channel map per patched channel (the slot
// each attribute takes), a level record per channel of an object (one level
// source per slot) and the importer's fixture instances, which write them
// through the library's parameters.
//
// Lives for one Apply on the thread that imports; no lock.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "ImportExport/Usitt/UsittFixtureCandidateC.h"
#include "ImportExport/Usitt/UsittLevelSourcesC.h"
#include "ImportExport/Usitt/UsittObjectListC.h"
#include "ImportExport/Usitt/UsittSolmarisObjects.h"
#include "ImportExport/Usitt/UsittWantedProfileC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

class ChannelLevelListC;
class EffectC;
class IShowDataC;
class UsittSolmarisImporterC;

class UsittSolmarisBuilderC {
public:
    static constexpr int OFFSET_COUNT = UsittFixtureCandidateC::SLOT_MAX;
    static constexpr int ATTRIBUTE_COUNT = 256;
    static constexpr int NO_SLOT = -1;
    // Effects from this number on are the show's own templates.
    static constexpr int FIRST_TEMPLATE_EFFECT = 901;
    // Generated numbers count down from here, one per effect level.
    static constexpr int GENERATED_CEILING = 99000;
    static constexpr int GENERATED_LIMIT = 99900;
    static constexpr int GENERATED_BLOCK = 100;

    // A fixture type the grouping flags describe: the attribute at each
    // offset (-1 for none) and the library type it matched (or none).
    struct FixtureTypeC {
        int number = 0;
        std::array<std::int32_t, OFFSET_COUNT> attributes = MakeNoAttributes();
        int offsetCount = 0;
        const UsittFixtureCandidateC* match = nullptr; // among the importer's candidates
        bool complete = false;
    };
    // One patched dimmer that feeds a channel.
    struct PatchedChannelC {
        int channel = 0;
        int firstDimmer = 0;
        int type = 0; // 0 for none
        bool scroller = false;
    };
    // Where each attribute of a channel lands: a slot of its fixture.
    struct ChannelMapC {
        int channel = 0;
        int type = 0;
        std::array<std::int16_t, ATTRIBUTE_COUNT> slots = MakeNoSlots();
        int highestSlot = NO_SLOT;
        bool plain = false;
    };
    // The levels of one channel of an object, source n + 1 for map slot n.
    class LevelRecordC : public UsittObjectC {
    public:
        LevelRecordC(int channel, int slots) : m_channel(channel), m_sources(slots) {}
        int GetNumber() const override { return m_channel; }
        const UsittLevelSourcesC* GetLevelSources() const override { return &m_sources; }
        UsittLevelSourcesC& Sources() { return m_sources; }

    private:
        int m_channel;
        UsittLevelSourcesC m_sources;
    };

    explicit UsittSolmarisBuilderC(UsittSolmarisImporterC& importer);

    // Every step below in order, into show (a new, empty root).
    void Build(IShowDataC& show);

    void BuildFixtureTypes();
    void BuildPatchedChannels();
    void BuildChannelMaps();
    // The importer's library candidate that fits each type best, if any.
    void MatchFixtureTypes();
    // The first generated number for effects with this many low and high
    // levels above 0.
    static int GeneratedNumberStart(int effectLevels);
    // Clears the move mark of every cue attribute that has the value and
    // reference of the cue before (by number).
    void MarkCueMoves();
    // In every effect step, a focus reference to n takes the level of the
    // same channel and attribute in group n (0 when there is none).
    void ResolveStepReferences();
    // One record per channel of levels that has a channel map (sorted and
    // indexed by channel), into records.
    void MakeLevelRecords(const UsittSolmarisLevelsC& levels, UsittObjectListC& records) const;

    const std::map<int, FixtureTypeC>& GetFixtureTypes() const { return m_types; }
    const std::vector<PatchedChannelC>& GetPatchedChannels() const { return m_patched; }
    const ChannelMapC* FindChannelMap(int channel) const;

private:
    static std::array<std::int32_t, OFFSET_COUNT> MakeNoAttributes();
    static std::array<std::int16_t, ATTRIBUTE_COUNT> MakeNoSlots();
    UsittWantedProfileC DescribeType(const FixtureTypeC& type) const;

    void BuildPatch(IShowDataC& show);
    void BuildCues(IShowDataC& show);
    void BuildCue(IShowDataC& show, const UsittSolmarisCueC& object);
    void BuildGroups(IShowDataC& show);
    void BuildSubmasters(IShowDataC& show);
    void BuildEffects(IShowDataC& show);
    void BuildStep(IShowDataC& show, EffectC& effect, int effectNumber, const UsittSolmarisStepC& step);

    UsittSolmarisImporterC& m_importer;
    std::map<int, FixtureTypeC> m_types;
    std::vector<bool> m_scrollers; // entry d for dimmer d
    std::vector<PatchedChannelC> m_patched;
    std::map<int, ChannelMapC> m_maps;
};
