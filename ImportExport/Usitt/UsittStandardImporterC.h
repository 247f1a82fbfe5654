#pragma once
// The plain dialect (console code 1, and every console this import does not
// know): cues, groups and submasters with channel levels and fade times,
// and the dimmer patch. Building the show from them is not here yet: Apply
// leaves the show alone and answers false.

#include <array>
#include <cstdint>
#include <vector>

#include "ImportExport/Usitt/UsittImporterC.h"
#include "ImportExport/Usitt/UsittObjectListC.h"
#include "ImportExport/Usitt/UsittPlainObjects.h"

class UsittStandardImporterC : public UsittImporterC {
public:
    enum PlainState : int { STATE_CUE = STATE_FIRST_OBJECT, STATE_GROUP, STATE_SUB };
    static constexpr int PART_MAX = 100;

    // One dimmer's patch: channel 0 for none, proportion 0 to 255.
    struct DimmerC {
        std::uint16_t channel = 0;
        std::uint8_t proportion = Usitt::LEVEL_FULL;
    };

    explicit UsittStandardImporterC(UsittTextReaderC& reader);

    bool Apply(IShowDataC& show) override;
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
