#pragma once
// The Halvern Solmaris dialect (console code 7 with manufacturer
// "HALVERN"). Besides the plain keywords it reads attribute levels and
// focus references ("$$ATTR", "$$PRFOCUS"), effects with their steps
// ("$EFFECT"), the attribute patch with its fixture grouping ("$PATCHATTR",
// "$PATCHXTRA"), dimmer profiles and the show title. What it reads stays in
// its lists until Apply builds the show from them (UsittSolmarisBuilderC).
//
// One run on the thread that imports; no lock.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ImportExport/Usitt/UsittImporterC.h"
#include "ImportExport/Usitt/UsittObjectListC.h"
#include "ImportExport/Usitt/UsittSolmarisObjects.h"

class UsittSolmarisImporterC : public UsittImporterC {
public:
    enum SolmarisState : int { STATE_CUE = 11, STATE_GROUP = 12, STATE_SUB = 13, STATE_EFFECT = 14, STATE_PATCH = 16 };
    static constexpr int PAGE_COUNT = UsittSolmarisSubC::PAGE_LAST;
    // Attributes index a table of this many slots per channel.
    static constexpr int ATTRIBUTE_LIMIT = 256;
    static constexpr std::int32_t NO_ATTRIBUTE = -1;

    // What the patch records give one dimmer: its channel (0 for none) and
    // attribute, the proportion and profile, the four extra values with the
    // flag word of "$PATCHXTRA" (a is the fixture type number).
    struct DimmerC {
        std::int32_t channel = 0;
        std::int32_t attribute = NO_ATTRIBUTE;
        std::uint8_t proportion = Usitt::LEVEL_FULL;
        std::int32_t profile = 0;
        std::array<std::int32_t, 4> extra{};
        std::int32_t flags = 0; // a malformed word reads as 0
    };

    explicit UsittSolmarisImporterC(UsittTextReaderC& reader);

    // Builds the show into show (a new, empty root). Always true.
    bool Apply(IShowDataC& show) override;
    int HandleObjectKeyword(int id) override;
    // The counter that Apply starts, moving on by one past multiples of 10.
    int NextGeneratedNumber() override;
    void SetGeneratedNumber(int next) { m_generatedNumber = next; }
    int GetCollectedCount() const override;

    // "SET $TITLE text": the show title, at most 79 characters.
    const char* GetTitle() const { return m_title.data(); }
    UsittObjectListC& GetCues() { return m_cues; }
    UsittObjectListC& GetGroups() { return m_groups; }
    // Submasters of page 1 to 6; page 1 for any other page.
    UsittObjectListC& GetSubs(int page);
    UsittObjectListC& GetEffects() { return m_effects; }
    // Dimmer d (1 to the dimmer maximum); a default record outside.
    const DimmerC& GetDimmer(int dimmer) const;
    int GetDimmerTableLast() const { return static_cast<int>(m_dimmers.size()) - 1; }
    bool IsPatchGiven() const { return m_patchGiven; }

protected:
    void ResetRun() override;
    bool HandleSecondary(int state, int id) override;
    void StoreObject(int state) override;
    void HandlePatch() override;
    void HandleSetDollarWord(const char* word) override;
    bool HandleOwnBasicKeyword(int id) override;

private:
    enum class ReadE { INTENSITY, ATTRIBUTE };

    bool HandleCueSecondary(int id);
    bool HandleGroupSecondary(int id);
    bool HandleSubSecondary(int id);
    bool HandleEffectSecondary(int id);
    // Parameter entries to the end of the line into levels at part. A
    // channel outside 1 to the channel limit is error 21 and ends the line;
    // an attribute outside 0 to 255 is dropped.
    void ReadLevels(UsittSolmarisLevelsC& levels, int part, ReadE read, UsittSolmarisLevelsC::KindE kind);
    // UP or DOWN: time, then delay.
    void ReadTimes(UsittSolmarisTimesC& times, bool up);
    int ReadPatchAttributes();
    int ReadPatchExtras();
    void ReadDimmerProfiles();
    DimmerC* Dimmer(int dimmer);

    UsittObjectListC m_cues;
    UsittObjectListC m_groups;
    std::array<UsittObjectListC, PAGE_COUNT> m_subs;
    UsittObjectListC m_effects;

    // The open object of each kind; only the one of the current state is
    // read into.
    std::unique_ptr<UsittSolmarisCueC> m_cue;
    std::unique_ptr<UsittSolmarisGroupC> m_group;
    std::unique_ptr<UsittSolmarisSubC> m_sub;
    std::unique_ptr<UsittSolmarisEffectC> m_effect;

    std::vector<DimmerC> m_dimmers; // entry d for dimmer d, up to the dimmer maximum
    bool m_patchGiven = false;
    std::array<char, Usitt::LABEL_LENGTH> m_title{};
    int m_generatedNumber = 1;
};
