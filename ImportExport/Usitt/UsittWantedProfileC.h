#pragma once
// What an imported personality asks of a library fixture type: its slot
// count, where its roles lie, which of its slots are used and their fine
// slots, and its label. It finds the library candidate that fits best.
//
// Roles 1 to 12 pair with the library parameter types 1, 2, 3, 11, 10, 9,
// 12, 13, 14, 79, 78 and 73 (role 1 intensity, 2 and 3 the two focus
// axes). A candidate fits (IsCompatible) when it has at least the slots
// asked, its extra slots unused, and roles 2 and 3 where the profile has
// them; among those the highest Score wins, the earlier (smaller) one on a
// tie.

#include <array>
#include <cstdint>
#include <vector>

#include "ImportExport/Usitt/UsittFixtureCandidateC.h"

class UsittWantedProfileC {
public:
    static constexpr int ROLE_COUNT = UsittFixtureCandidateC::ROLE_COUNT;
    static constexpr int SLOT_MAX = UsittFixtureCandidateC::SLOT_MAX;
    static constexpr int NO_SLOT = UsittFixtureCandidateC::NO_SLOT;
    static constexpr int LABEL_LENGTH = 80;
    // The score a candidate must beat to be taken at all.
    static constexpr int NO_SCORE = -10000;
    // The library parameter type of role r at entry r - 1.
    static constexpr std::array<int, ROLE_COUNT> ROLE_TYPES = {1, 2, 3, 11, 10, 9, 12, 13, 14, 79, 78, 73};

    int slotCount = 0;
    bool intensityElsewhere = false;
    bool extendedRoles = false; // roles 7 to 9 count in the score
    std::array<char, LABEL_LENGTH> label{};
    std::array<int, ROLE_COUNT> roles = UsittFixtureCandidateC::MakeNoRoles();
    std::array<bool, SLOT_MAX> slotUsed{};
    std::array<std::uint8_t, SLOT_MAX> fineSlot = UsittFixtureCandidateC::MakeNoFine();

    // Marks slot used and, when it is one, its fine slot used and linked to
    // it (fineSlot NO_SLOT for none); slots outside 0 to 63 are left alone,
    // and so is a fine slot whose coarse slot is.
    void MarkSlots(int slot, int fineSlot);

    bool IsCompatible(const UsittFixtureCandidateC& candidate) const;
    int Score(const UsittFixtureCandidateC& candidate) const;
    // The best compatible candidate of the list (in ascending footprint
    // order), or null.
    const UsittFixtureCandidateC* FindBestCandidate(const std::vector<UsittFixtureCandidateC>& candidates) const;

    // Upper case with blanks, hyphens and underscores dropped.
    static std::vector<char> NormaliseLabel(const char* text);
    // The longest run of characters the two normalised texts share.
    static int LabelSimilarity(const char* a, const char* b);

private:
    int LabelBonus(const UsittFixtureCandidateC& candidate) const;
};
