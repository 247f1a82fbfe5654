/*
 * Picks, from a list of fixture candidates, the one that best fits a wanted profile. MarkSlots
 * records which slots the profile uses and how coarse and fine slots pair up. FindBestCandidate
 * first drops candidates that IsCompatible rules out, then ranks the others by Score, which adds
 * up points for roles, slot use, fine links, footprint and label likeness. The label part compares
 * normalised texts by their longest common run.
 */
#include "ImportExport/Usitt/UsittWantedProfileC.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Entries of role r at r - 1.
constexpr int ROLE_INTENSITY = 0;
constexpr int ROLE_FOCUS_ONE = 1;
constexpr int ROLE_FOCUS_TWO = 2;
// Roles scored by the plain rule: 4, 5, 6, 10, 11, 12; 7 to 9 with the
// extended roles.
constexpr int PLAIN_ROLES[] = {3, 4, 5, 9, 10, 11};
constexpr int EXTENDED_ROLES[] = {6, 7, 8};

constexpr int MATCH = 3;
constexpr int MISMATCH = -3;
constexpr int ONE_SIDED = -1;

// Compares the slots of one role, where a negative slot means absent. Same slot gives 3, different
// slots -3, present on one side -1; with the role absent on both sides the caller decides the
// worth.
int RoleScore(int wanted, int offered, int bothAbsent)
{
    if (wanted == offered)
        return wanted >= 0 ? MATCH : bothAbsent;
    if (wanted >= 0 && offered >= 0)
        return MISMATCH;
    return ONE_SIDED;
}

// A fine link as signed: 255 is none (-1).
int Fine(std::uint8_t link)
{
    return static_cast<int>(static_cast<std::int8_t>(link));
}

// A link counts only above 0. Wanted 1 and offered 1 gives 2, offered 3 gives -3, offered none
// gives -2; an unwanted link costs just 1, so lacking a fine slot weighs more than having one
// extra.
int FineScore(int wanted, int offered)
{
    if (wanted == offered)
        return wanted > 0 ? 2 : 0;
    if (wanted > 0 && offered > 0)
        return -3;
    if (wanted > 0)
        return -2;
    if (offered > 0)
        return -1;
    return -2;
}

} // namespace

void UsittWantedProfileC::MarkSlots(int slot, int fine)
{
    if (slot < 0 || slot >= SLOT_MAX)
        return;
    slotUsed[static_cast<std::size_t>(slot)] = true;
    // A missing or out of range fine slot still leaves the coarse slot marked, just without a
    // link.
    if (fine < 0 || fine >= SLOT_MAX)
        return;
    slotUsed[static_cast<std::size_t>(fine)] = true;
    fineSlot[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(fine);
}

bool UsittWantedProfileC::IsCompatible(const UsittFixtureCandidateC& candidate) const
{
    if (slotCount > candidate.footprint)
        return false;
    const int last = std::min(candidate.footprint, SLOT_MAX);
    // A larger candidate passes only if its extra slots are unused: for 6 wanted slots and a
    // footprint of 8, indexes 6 and 7 must be free.
    for (int slot = std::max(slotCount, 0); slot < last; ++slot) {
        if (candidate.slotUsed[static_cast<std::size_t>(slot)])
            return false;
    }
    // These two roles must agree exactly, absence included; elsewhere a differing role merely
    // lowers the score.
    return roles[ROLE_FOCUS_ONE] == candidate.roles[ROLE_FOCUS_ONE] &&
           roles[ROLE_FOCUS_TWO] == candidate.roles[ROLE_FOCUS_TWO];
}

int UsittWantedProfileC::Score(const UsittFixtureCandidateC& candidate) const
{
    int score = 0;
    if (intensityElsewhere)
        score += candidate.intensityElsewhere ? MATCH : -2;
    else if (candidate.intensityElsewhere)
        score += ONE_SIDED;
    else
        score += RoleScore(roles[ROLE_INTENSITY], candidate.roles[ROLE_INTENSITY], /*bothAbsent*/ 2);

    for (const int role : PLAIN_ROLES)
        score += RoleScore(roles[static_cast<std::size_t>(role)], candidate.roles[static_cast<std::size_t>(role)], 0);
    if (extendedRoles) {
        for (const int role : EXTENDED_ROLES)
            score += RoleScore(roles[static_cast<std::size_t>(role)], candidate.roles[static_cast<std::size_t>(role)],
                               0);
    }

    const int slots = std::clamp(slotCount, 0, SLOT_MAX);
    for (int slot = 0; slot < slots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        // Differing use costs 1 and a slot unused by both earns 1. A slot used by both earns
        // nothing here.
        if (slotUsed[s] != candidate.slotUsed[s])
            score -= 1;
        else if (!slotUsed[s])
            score += 1;
        score += FineScore(Fine(fineSlot[s]), Fine(candidate.fineSlot[s]));
    }
    // Never positive for a compatible candidate: 6 wanted slots against a footprint of 8 gives -2,
    // favouring the tighter fit.
    score += slotCount - candidate.footprint;
    return score + LabelBonus(candidate);
}

int UsittWantedProfileC::LabelBonus(const UsittFixtureCandidateC& candidate) const
{
    const int run = LabelSimilarity(label.data(), candidate.model.data());
    if (run <= 2)
        return 0;
    // The length is that of the raw model text, blanks and dashes included, whereas the run is
    // counted without them.
    const int extra = static_cast<int>(strnlen(candidate.model.data(), candidate.model.size())) - run;
    // The bonus shrinks as more of the model name is left unmatched. For a run of 5, a model of 8
    // characters gives 15, 10 gives 12, 12 gives 10, 14 gives 7 and longer ones 5.
    if (extra <= 3)
        return 3 * run;
    if (extra <= 5)
        return 5 * run / 2;
    if (extra <= 7)
        return 2 * run;
    if (extra <= 9)
        return 3 * run / 2;
    return run;
}

const UsittFixtureCandidateC*
UsittWantedProfileC::FindBestCandidate(const std::vector<UsittFixtureCandidateC>& candidates) const
{
    int best = NO_SCORE;
    const UsittFixtureCandidateC* found = nullptr;
    for (const UsittFixtureCandidateC& candidate : candidates) {
        if (!IsCompatible(candidate))
            continue;
        const int score = Score(candidate);
        // Strictly greater, so the earliest candidate wins a tie. The result points into the
        // caller's vector and is null when none is compatible.
        if (score > best) {
            best = score;
            found = &candidate;
        }
    }
    return found;
}

// The result has no terminating zero, so its size must be used. A null text gives an empty result.
std::vector<char> UsittWantedProfileC::NormaliseLabel(const char* text)
{
    std::vector<char> out;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        if (*c == ' ' || *c == '\t' || *c == '-' || *c == '_')
            continue;
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*c))));
    }
    return out;
}

int UsittWantedProfileC::LabelSimilarity(const char* a, const char* b)
{
    const std::vector<char> x = NormaliseLabel(a);
    const std::vector<char> y = NormaliseLabel(b);
    // Longest common run: the run ending at each pair, one row at a time.
    std::vector<int> previous(y.size() + 1, 0);
    std::vector<int> current(y.size() + 1, 0);
    int longest = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        for (std::size_t j = 0; j < y.size(); ++j) {
            // A mismatch has to write 0, since after the swap this row still holds older values.
            // "AB-12" against "xab1" compares AB12 with XAB1 and finds a run of 3.
            current[j + 1] = x[i] == y[j] ? previous[j] + 1 : 0;
            longest = std::max(longest, current[j + 1]);
        }
        previous.swap(current);
    }
    return longest;
}
