// Matching an imported personality against the library's fixture types:
// which candidates fit, how they score, and which one wins.
#include "ImportExport/Usitt/UsittWantedProfileC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A candidate of footprint slots, slots listed used, model text model.
UsittFixtureCandidateC Candidate(int footprint, const std::vector<int>& used, const char* model = "")
{
    UsittFixtureCandidateC candidate;
    candidate.footprint = footprint;
    for (const int slot : used)
        candidate.slotUsed[static_cast<std::size_t>(slot)] = true;
    std::strncpy(candidate.model.data(), model, candidate.model.size() - 1);
    return candidate;
}

UsittWantedProfileC Profile(int slots, const char* label = "")
{
    UsittWantedProfileC profile;
    profile.slotCount = slots;
    for (int slot = 0; slot < slots; ++slot)
        profile.slotUsed[static_cast<std::size_t>(slot)] = true;
    std::strncpy(profile.label.data(), label, profile.label.size() - 1);
    return profile;
}

TEST(UsittFixtureMatch, CompatibilityBySlotsAndFocusRoles)
{
    const struct {
        const char* what;
        int profileSlots;
        UsittFixtureCandidateC candidate;
        bool compatible;
    } cases[] = {
        {"same footprint", 2, Candidate(2, {0, 1}), true},
        {"smaller, extra slots unused", 2, Candidate(4, {0, 1}), true},
        {"smaller, an extra slot used", 2, Candidate(4, {0, 3}), false},
        {"larger never", 3, Candidate(2, {}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Profile(c.profileSlots).IsCompatible(c.candidate), c.compatible) << c.what;

    // Focus roles must sit where the candidate has them (both absent is equal).
    UsittWantedProfileC moving = Profile(2);
    moving.roles[1] = 0;
    UsittFixtureCandidateC fixed = Candidate(2, {0, 1});
    EXPECT_FALSE(moving.IsCompatible(fixed));
    fixed.roles[1] = 0;
    EXPECT_TRUE(moving.IsCompatible(fixed));
    fixed.roles[2] = 1;
    EXPECT_FALSE(moving.IsCompatible(fixed));
}

TEST(UsittFixtureMatch, ScoresAndLabelBonus)
{
    // One slot, intensity on slot 0 in both: intensity +3, six plain roles
    // absent on both sides 0, slot used in both 0, fine links both none 0.
    UsittWantedProfileC dimmer = Profile(1);
    dimmer.roles[0] = 0;
    UsittFixtureCandidateC one = Candidate(1, {0});
    one.roles[0] = 0;
    EXPECT_EQ(dimmer.Score(one), 3);
    // Intensity absent on both sides is +2; elsewhere on the profile only -2.
    one.roles[0] = UsittFixtureCandidateC::NO_SLOT;
    dimmer.roles[0] = UsittFixtureCandidateC::NO_SLOT;
    EXPECT_EQ(dimmer.Score(one), 2);
    dimmer.intensityElsewhere = true;
    EXPECT_EQ(dimmer.Score(one), -2);
    // A larger footprint costs the difference; its spare slot is no part.
    dimmer.intensityElsewhere = false;
    EXPECT_EQ(dimmer.Score(Candidate(3, {0})), 2 - 2);
    // A 16-bit slot pair: the same fine link +2, a missing one -2.
    UsittWantedProfileC fine = Profile(2);
    fine.fineSlot[0] = 1;
    UsittFixtureCandidateC pair = Candidate(2, {0, 1});
    EXPECT_EQ(fine.Score(pair), 2 - 2);
    pair.fineSlot[0] = 1;
    EXPECT_EQ(fine.Score(pair), 2 + 2);

    // The label bonus: a common run of 1 or 2 gives nothing; a model text 3
    // longer than the run gives 3 x the run, 10 or more longer the run.
    const struct {
        const char* label;
        const char* model;
        int bonus;
    } labels[] = {
        {"AB", "AB", 0},
        {"ABX", "ABY", 0},
        {"Spot 250", "SPOT250XYZ", 3 * 7},
        {"Spot 250", "Spot250ABCD", 5 * 7 / 2},
        {"Spot 250", "Spot 250 ABCD", 2 * 7}, // blanks count in the stored text
        {"wash", "Washlight 1200 Pro", 4},
    };
    for (const auto& l : labels) {
        UsittWantedProfileC profile = Profile(1, l.label);
        UsittFixtureCandidateC candidate = Candidate(1, {0}, l.model);
        EXPECT_EQ(profile.Score(candidate) - Profile(1).Score(candidate), l.bonus) << l.label << " / " << l.model;
    }
}

TEST(UsittFixtureMatch, LabelSimilarityIsTheLongestCommonRun)
{
    EXPECT_EQ(UsittWantedProfileC::LabelSimilarity("Spot-250 Pro", "spot_250"), 7);
    EXPECT_EQ(UsittWantedProfileC::LabelSimilarity("ABCXYZ", "XYZABC"), 3);
    EXPECT_EQ(UsittWantedProfileC::LabelSimilarity("", "ABC"), 0);
    EXPECT_EQ(UsittWantedProfileC::LabelSimilarity("A B", "ab"), 2);
}

TEST(UsittFixtureMatch, BestCandidateKeepsTheSmallerOnATie)
{
    // Library order is ascending footprint.
    const std::vector<UsittFixtureCandidateC> library = {
        Candidate(1, {0}, "Dimmer"), Candidate(2, {0}, "Dimmer"), Candidate(2, {0, 1}, "Scroller"),
        Candidate(8, {0, 1, 2, 3, 4, 5, 6, 7}, "Spot")};
    EXPECT_EQ(Profile(1).FindBestCandidate(library), &library[0]) << "a larger footprint scores less";
    EXPECT_EQ(Profile(2).FindBestCandidate(library), &library[2]);
    EXPECT_EQ(Profile(2, "Dimmer").FindBestCandidate(library), &library[1]) << "the label decides";
    EXPECT_EQ(Profile(9).FindBestCandidate(library), nullptr) << "none is large enough";

    // Two candidates alike: the first keeps the place.
    const std::vector<UsittFixtureCandidateC> twins = {Candidate(2, {0, 1}, "Twin"), Candidate(2, {0, 1}, "Twin")};
    EXPECT_EQ(Profile(2).FindBestCandidate(twins), &twins[0]);
}

} // namespace
