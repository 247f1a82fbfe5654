// The indexed tracking computation against a naive model that walks every
// cue from the first and uses no index, over seeded random sequences of
// recording, removing, deleting, blocking, asserting, marking, following,
// copying, moving and effect edits. After every edit the indexes must hold
// exactly what the cues hold; every few edits the two models must agree on
// the source and value of every channel parameter at every cue, and on the
// first cue after each cue that stops its tracking. Edits made
// cue-only must leave the next cue's look as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CueListTestSupport.h"
#include "ShowDataObjects/Core/KindLevelLists.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"

using namespace CueTest;

namespace {

// Puts one cue list through 500 random edits per seed and answers the same tracking questions in
// two ways. The fixture owns the list, and the naive model holds a reference to that same list, so
// both read the same cues and only the path to the answer differs. Each step runs Edit, which may
// first note a look in m_watched, then CheckIndexes, then the comparison of that look;
// CheckAgainstNaive runs less often. The random choices come from one generator, so adding or
// reordering a draw changes the later steps of a seed.
constexpr int CHANNELS = 8;
// With 8 channels these give 32 keys, few enough for edits to hit the same key again and again.
// AnyKey draws with Pick(4), so a change of length here needs the same change there.
const int PARAMETERS[] = {INTENSITY, PAN, RED, GREEN};

// Walks the cues; knows nothing of the list's indexes.
class NaiveModel {
public:
    explicit NaiveModel(CueListC& list) : m_list(list) {}

    // The two flags differ for a follows-previous entry (state 8) when no resolving is asked:
    // found is true and source is set, but hasValue stays false. A source of -4.0 means that no
    // target moves the parameter.
    struct Answer {
        bool found = false;      // some target moves it at or before the cue
        bool hasValue = false;   // a value (resolved, when asked)
        double level = 0.0;
        double source = -4.0;
    };

    // The latest target at or before the cue (own number n, -1.0 for the
    // base target) that moves the parameter (any state but 1 and 4).
    const ParamLevelC* LatestMove(double n, int channel, int parameter, double* holder) const
    {
        // Each match overwrites the one before, so the last match wins. That gives the latest move
        // only because the base target is considered first and the cues follow in ascending order.
        const ParamLevelC* found = nullptr;
        *holder = -4.0;
        auto consider = [&](TargetC* target) {
            const ParamLevelC* entry = target->GetLevels().FindEntry(channel, parameter, false);
            // An entry in state 1 or 4 is passed over and does not end the search, so an earlier
            // move stays in force through it.
            if (entry != nullptr && entry->GetState() != 1 && entry->GetState() != 4) {
                found = entry;
                *holder = target->GetNumber();
            }
        };
        consider(&m_list.GetBaseTarget());
        // The base target comes in with n = -1.0 and so sees its own entries only.
        if (n > 0.0) {
            for (const auto& item : m_list.Objects()) {
                if (item.first > n)
                    break;
                consider(static_cast<TargetC*>(item.second));
            }
        }
        return found;
    }

    // Example: cue 1 stores 50, cue 3 follows previous, cue 2 lies between. Asked at cue 5 with
    // resolve, the holder is 3, the cue before it is 2, and the nested call finds 50 in cue 1. The
    // answer is level 50 with source 3, not 1.
    Answer Source(double n, int channel, int parameter, bool resolve) const
    {
        Answer answer;
        double holder = -4.0;
        const ParamLevelC* move = LatestMove(n, channel, parameter, &holder);
        if (move == nullptr)
            return answer;
        answer.found = true;
        if (move->GetState() == 8) {
            if (resolve) {
                answer.hasValue = true;
                const double before = PreviousCue(holder);
                // A follower in the first cue has nothing before it and resolves to 0.0, still
                // with hasValue set. The base target's value is not used here.
                if (before != -4.0) {
                    // The recursion ends because PreviousCue returns a number strictly below the
                    // holder, so each nested call starts at an earlier cue.
                    const Answer followed = Source(before, channel, parameter, true);
                    answer.level = followed.hasValue ? followed.level : 0.0;
                }
            }
        } else {
            answer.hasValue = true;
            answer.level = move->GetStoredLevel();
        }
        // The last blocked cue after the holder, up to the cue.
        answer.source = holder;
        // A blocked cue takes over as source without changing the level. With a move in cue 2 and
        // blocked cues 4 and 6, the source is 2 at cue 3, 4 at cue 5 and 6 at cue 7.
        if (n > 0.0) {
            for (const auto& item : m_list.Objects()) {
                if (item.first > n)
                    break;
                if (item.first > holder && static_cast<TargetC*>(item.second)->GetBasePartMode() == 2)
                    answer.source = item.first;
            }
        }
        return answer;
    }

    // The effect assignment in force: the latest at or before the cue,
    // unless the level moved after it.
    double EffectAt(double n, int channel, int parameter, double* assigned) const
    {
        // Unlike moves, assignments are not filtered by state. An assignment of 0.0, which stops
        // an effect, is found like the others and returned as 0.0, distinct from the -1.0 for no
        // effect in force.
        const ParamLevelC* found = nullptr;
        *assigned = -4.0;
        auto consider = [&](TargetC* target) {
            if (const ParamLevelC* entry = target->GetEffectAssignments().FindEntry(channel, parameter, false)) {
                found = entry;
                *assigned = target->GetNumber();
            }
        };
        consider(&m_list.GetBaseTarget());
        if (n > 0.0) {
            for (const auto& item : m_list.Objects()) {
                if (item.first > n)
                    break;
                consider(static_cast<TargetC*>(item.second));
            }
        }
        if (found == nullptr)
            return -1.0;
        const Answer moved = Source(n, channel, parameter, false);
        // The comparison is strict, so a move in the assigning cue itself leaves the effect
        // running. Assigned in cue 2 with the next move in cue 4, it is in force at 3 and gone at
        // 4. As the source also counts blocked cues, a blocked cue after the assignment ends it
        // too. The caller's assigned number stays set even then.
        if (moved.found && moved.source > *assigned)
            return -1.0;
        return found->GetEffect();
    }

    // The first cue after x that is blocked or moves the parameter (any
    // state but 1 and 4); -1.0 when none.
    double FirstStop(double x, int channel, int parameter) const
    {
        // The search starts strictly after x, so a stop in cue x itself does not count. An x of
        // -4.0 lies below the cue numbers and starts at the first cue.
        for (auto it = m_list.Objects().upper_bound(x); it != m_list.Objects().end(); ++it) {
            auto* cue = static_cast<TargetC*>(it->second);
            const ParamLevelC* entry = cue->GetLevels().FindEntry(channel, parameter, false);
            if (cue->GetBasePartMode() == 2 || (entry != nullptr && entry->GetState() != 1 && entry->GetState() != 4))
                return it->first;
        }
        return -1.0;
    }

private:
    // The greatest cue number below the target's own number (-4.0: none).
    double PreviousCue(double holder) const
    {
        double previous = -4.0;
        if (holder < 0.0)
            return previous;
        for (const auto& item : m_list.Objects()) {
            // Stopping at the holder itself, not after it, keeps the result below the holder,
            // which Source needs to come to an end.
            if (item.first >= holder)
                break;
            previous = item.first;
        }
        return previous;
    }

    CueListC& m_list;
};

// The test parameter is the seed of the generator. Each seed gets its own fixture, and so its own
// list, random sequence and watched look.
class CueDifferentialTest : public ::testing::TestWithParam<std::uint32_t> {
protected:
    CueDifferentialTest() : m_random(GetParam()), m_naive(m_list)
    {
        m_root.homes[PAN] = 50.0;
        m_list.SetCueListNumber(1.0);
        m_list.SetShowRoot(&m_root);
        // The starting cues have whole numbers. Edits later use numbers ending in .5 and .25,
        // which fall between these cues, before the first or after the last.
        for (int n = 1; n <= 120; ++n)
            m_list.FindTarget(static_cast<double>(n), true, -1.0);
    }

    // Both bounds of the distribution are inclusive, hence count - 1. The count must be at least
    // 1, because an empty range is not allowed.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    bool Chance(int percent) { return Pick(100) < percent; }

    double AnyCue()
    {
        // The count is tested first so that an empty list never reaches Pick(0). About 3 draws in
        // 100 also give -4.0, so that edits meet a number below the cues.
        if (m_list.Count() == 0 || Chance(3))
            return -4.0;
        auto it = m_list.Objects().begin();
        std::advance(it, Pick(static_cast<int>(m_list.Count())));
        return it->first;
    }
    // In 60 of 100 draws the result is -1.0, no range end. Otherwise it lies zero to five cues on,
    // stopping early at the last cue; zero steps make the range end at its own start. A negative
    // start counts from the first cue.
    double LaterCue(double from)
    {
        if (Chance(60))
            return -1.0;
        double to = from < 0.0 ? m_list.FirstCueNumber() : from;
        for (int steps = Pick(6); steps > 0 && m_list.NextCueNumber(to) != -1.0; --steps)
            to = m_list.NextCueNumber(to);
        return to;
    }
    std::pair<int, int> AnyKey() { return {1 + Pick(CHANNELS), PARAMETERS[Pick(4)]}; }
    double AnyLevel()
    {
        // With just five levels, edits often store the value that already tracks into the cue,
        // which exercises the handling of redundant moves.
        static const double LEVELS[] = {0.0, 25.0, 50.0, 75.0, 100.0};
        return LEVELS[Pick(5)];
    }
    std::unique_ptr<ChannelLevelListC> AnyChannels()
    {
        auto channels = std::make_unique<ChannelLevelListC>(LEVEL_KIND_NONE, LEVEL_INDEX_ARRAY);
        // The same key can be drawn twice, so the list may hold fewer entries than the one to
        // three drawn.
        for (int n = 1 + Pick(3); n > 0; --n) {
            auto [channel, parameter] = AnyKey();
            channels->FindEntry(channel, parameter, true);
        }
        return channels;
    }

    // What the cue plays for every channel parameter: the resolved value in
    // force, or the home value when nothing supplies one.
    std::map<std::pair<int, int>, double> Look(double cue)
    {
        // The target is used without a null check further on, so the cue must exist. Watch and the
        // test body both look it up before they call this.
        TargetC* target = m_list.FindTarget(cue, false, -1.0);
        std::map<std::pair<int, int>, double> look;
        for (int channel = 1; channel <= CHANNELS; ++channel) {
            for (int parameter : PARAMETERS) {
                const ParamLevelC* source =
                    m_list.FindTrackedSource(target, LevelTemplateC(channel, parameter), true, nullptr);
                look[{channel, parameter}] =
                    source != nullptr ? source->GetStoredLevel() : m_root.GetParameterHome(nullptr, channel, parameter);
            }
        }
        return look;
    }
    bool HasFollowers(double cue)
    {
        const TargetC* target = m_list.FindTarget(cue, false, -1.0);
        for (const ParamLevelC* e = target->GetLevels().FirstEntry(); e != nullptr;
             e = target->GetLevels().NextEntry(e))
        {
            if (e->GetState() == 8)
                return true;
        }
        return false;
    }

    // Notes the look of the cue that a cue-only edit must leave alone (not
    // for a cue with follows-previous entries: those follow by design).
    void Watch(double cue)
    {
        m_watched = -1.0;
        // The order of the tests matters: NextCueNumber returns -1.0 after the last cue, which the
        // first test catches, and HasFollowers dereferences the target, so the null test must come
        // before it.
        if (cue <= 0.0 || m_list.FindTarget(cue, false, -1.0) == nullptr || HasFollowers(cue))
            return;
        m_watched = cue;
        // The look has to be taken before the edit runs; afterwards there would be nothing left to
        // compare with.
        m_watchedLook = Look(cue);
    }

    // One random edit; returns its name.
    std::string Edit()
    {
        // Clearing the watch here keeps a look noted for an earlier step from being compared after
        // an edit that was free to change it.
        m_watched = -1.0;
        const double cue = AnyCue();
        auto [channel, parameter] = AnyKey();
        const LevelTemplateC key(channel, parameter);
        const bool preserve = Chance(40);
        // The sixteen values are equally likely, so recording a level, with three labels, comes up
        // three times as often as the others. The value 15 falls to the default case; a new case
        // needs a larger count here.
        switch (Pick(16)) {
        case 0:
        case 1:
        case 2: {
            const double until = Chance(80) ? -1.0 : LaterCue(cue);
            const bool atSource = Chance(15);
            // Cue-only protects the cue after the range, not the cue after its start. Recording in
            // cue 5 until cue 8 watches cue 9; without a range end it watches cue 6.
            if (preserve)
                Watch(m_list.NextCueNumber(until == -1.0 ? cue : until));
            m_list.RecordLevel(cue, key, Level(AnyLevel()), preserve, atSource, Chance(50), until, -1.0);
            return "record";
        }
        case 3: {
            RecordedLevelListC levels;
            for (int n = 1 + Pick(4); n > 0; --n) {
                auto [c, p] = AnyKey();
                levels.FindEntry(c, p, true)->SetLevel(AnyLevel());
            }
            // Three draws in ten use a number from 0.5 to 129.5, which usually creates a new cue.
            // The others record over an existing cue, or use cue 1 when AnyCue gave -4.0.
            const double number = Chance(30) ? Pick(130) + 0.5 : (cue > 0.0 ? cue : 1.0);
            m_list.RecordCue(number, levels, Chance(30), preserve, false, -1.0);
            return "record cue";
        }
        case 4: {
            const double until = LaterCue(cue);
            if (preserve)
                Watch(m_list.NextCueNumber(until == -1.0 ? cue : until));
            m_list.RemoveMove(cue, key, preserve, Chance(15), until);
            return "remove move";
        }
        case 5: {
            // The floor of 60 cues, half the starting number, keeps deletions from emptying the
            // list, so later steps still have long tracking ranges to work on.
            if (cue < 0.0 || m_list.Count() < 60)
                return "delete (skipped)";
            const double until = LaterCue(cue);
            if (preserve)
                Watch(m_list.NextCueNumber(until == -1.0 ? cue : until));
            m_list.DeleteCue(cue, -1.0, preserve, until);
            return "delete";
        }
        case 6:
            // The temporary channel list lives until the end of the full statement, so it is valid
            // for the whole call and destroyed right after it.
            m_list.BlockRange(cue, *AnyChannels(), Chance(50), LaterCue(cue), -1.0);
            return "block";
        case 7:
            m_list.SetCueMode(cue, Chance(50) ? 2 : 1);
            return "cue mode";
        case 8:
            m_list.AssertRange(cue, *AnyChannels(), Chance(50), LaterCue(cue), -1.0);
            return "assert";
        case 9: {
            const double markCue = Chance(50) ? -1.0 : m_list.PrevCueNumber(cue);
            m_list.MarkRange(cue, *AnyChannels(), markCue, LaterCue(cue), -1.0);
            if (Chance(20))
                m_list.SetMarkCue(AnyCue(), false, -1.0);
            return "mark";
        }
        case 10:
            m_list.FollowPreviousRange(cue, *AnyChannels(), Chance(50), preserve, false, LaterCue(cue));
            return "follow previous";
        case 11: {
            TargetC* source = m_list.FindTarget(AnyCue(), false, -1.0);
            m_list.CopyCueValues(cue, -1.0, source, -1.0);
            return "copy values";
        }
        case 12: {
            const double from = AnyCue();
            if (from < 0.0)
                return "move (skipped)";
            // The target runs from 0.25 to 139.25, so it misses the whole-numbered starting cues
            // but can hit a cue that an earlier move or copy put there.
            const double to = Pick(140) + 0.25;
            if (Chance(50))
                m_list.Move(from, to, Chance(50));
            else
                m_list.CopyOrMove(from, to, Chance(50));
            return "move or copy";
        }
        case 13:
            if (cue > 0.0 && Chance(30))
                m_list.InsertAt(cue);
            else
                m_list.RemoveRedundant(cue, nullptr, Chance(50));
            return "insert or tidy";
        case 14: {
            // An effect of 0.0 is a stop; the other draws start one of the effects 1 to 4. So few
            // effects make it likely that a start meets the same effect already running.
            const double effect = Chance(30) ? 0.0 : 1.0 + Pick(4);
            if (Chance(50))
                m_list.SetEffectAt(m_list.FindTarget(cue, false, -1.0), effect, key);
            else
                m_list.SetEffectRange(cue, effect, AnyChannels().get(), preserve, LaterCue(cue), Chance(30));
            return "effect";
        }
        // These calls get the same index check as the edits, so one that disturbed an index would
        // fail under the step name "read".
        default: {
            TargetEffectListC running;
            m_list.RunningEffects(cue, running, Chance(50));
            m_list.RefreshCueTimingSummary(cue);
            return "read";
        }
        }
    }

    // The move index holds exactly the own moves of every target, the
    // effect index exactly every assignment, and the channel index exactly
    // the channel parameters that have a move or an assignment.
    void CheckIndexes(const std::string& step)
    {
        std::size_t moves = 0;
        std::size_t assignments = 0;
        // A failed ASSERT inside the lambda leaves only the lambda, so the checks after it still
        // run. The test body sees the failure through HasFatalFailure.
        auto check = [&](TargetC* target) {
            // Index keys are negated target numbers: cue 5 is filed under -5.0 and the base target
            // under 1.0. In ascending key order the latest cue comes first and the base target
            // last.
            const double key = -target->GetNumber();
            ChannelLevelListC& levels = target->GetLevels();
            for (ParamLevelC* e = levels.FirstEntry(); e != nullptr; e = levels.NextEntry(e)) {
                if (e->GetState() == 1 || e->GetState() == 4)
                    continue;
                ++moves;
                const ParamLevelC* index = m_list.GetMoveIndex().FindEntry(e->GetChannel(), e->GetParamNumber(), false);
                ASSERT_NE(index, nullptr) << step;
                // Pointers are compared, not values: the index must lead to the very entry the cue
                // owns, and a copy with equal contents fails.
                ASSERT_EQ(index->GetEntryMap()->Find(key), e) << step << " cue " << target->GetNumber();
                ASSERT_TRUE(m_list.GetChannelIndex().HasEntry(e->GetChannel(), e->GetParamNumber())) << step;
            }
            ChannelLevelListC& effects = target->GetEffectAssignments();
            for (ParamLevelC* e = effects.FirstEntry(); e != nullptr; e = effects.NextEntry(e)) {
                ++assignments;
                const ParamLevelC* index =
                    m_list.GetEffectIndex().FindEntry(e->GetChannel(), e->GetParamNumber(), false);
                ASSERT_NE(index, nullptr) << step;
                ASSERT_EQ(index->GetEntryMap()->Find(key), e) << step;
            }
        };
        check(&m_list.GetBaseTarget());
        for (const auto& item : m_list.Objects())
            check(static_cast<TargetC*>(item.second));
        // The walk above proved that each move is indexed; equal totals now prove that nothing
        // else is. Three moves against four keys would mean one key left behind by a removed move.
        std::size_t keys = 0;
        for (const ParamLevelC* e = m_list.GetMoveIndex().FirstEntry(); e != nullptr;
             e = m_list.GetMoveIndex().NextEntry(e))
            keys += e->GetEntryMap()->Count();
        ASSERT_EQ(keys, moves) << step << ": the move index holds keys of no move";
        keys = 0;
        for (const ParamLevelC* e = m_list.GetEffectIndex().FirstEntry(); e != nullptr;
             e = m_list.GetEffectIndex().NextEntry(e))
            keys += e->GetEntryMap()->Count();
        ASSERT_EQ(keys, assignments) << step << ": the effect index holds keys of no assignment";

        // An emptied index entry adds 0 to the totals above and would pass them unnoticed, so it
        // is looked for separately.
        for (ChannelLevelListC* index : {&m_list.GetMoveIndex(), &m_list.GetEffectIndex()}) {
            for (const ParamLevelC* e = index->FirstEntry(); e != nullptr; e = index->NextEntry(e))
                ASSERT_FALSE(e->GetEntryMap()->IsEmpty())
                    << step << ": an emptied index entry for " << e->GetChannel() << "/" << e->GetParamNumber();
        }
        const ChannelLevelListC& channels = m_list.GetChannelIndex();
        // This direction finds channel index entries that have outlived their last move and
        // assignment. The loop after it finds index entries the channel index lacks.
        for (const ParamLevelC* e = channels.FirstEntry(); e != nullptr; e = channels.NextEntry(e)) {
            ASSERT_TRUE(m_list.GetMoveIndex().HasEntry(e->GetChannel(), e->GetParamNumber()) ||
                        m_list.GetEffectIndex().HasEntry(e->GetChannel(), e->GetParamNumber()))
                << step << ": the channel index names " << e->GetChannel() << "/" << e->GetParamNumber()
                << ", which nothing moves";
        }
        for (ChannelLevelListC* index : {&m_list.GetMoveIndex(), &m_list.GetEffectIndex()}) {
            for (const ParamLevelC* e = index->FirstEntry(); e != nullptr; e = index->NextEntry(e))
                ASSERT_TRUE(channels.HasEntry(e->GetChannel(), e->GetParamNumber())) << step;
        }
    }

    void CheckAgainstNaive(const std::string& step)
    {
        std::vector<TargetC*> targets{&m_list.GetBaseTarget()};
        for (const auto& item : m_list.Objects())
            targets.push_back(static_cast<TargetC*>(item.second));
        for (TargetC* target : targets) {
            const double n = target->GetNumber();
            for (int channel = 1; channel <= CHANNELS; ++channel) {
                for (int parameter : PARAMETERS) {
                    const LevelTemplateC key(channel, parameter);
                    for (bool resolve : {false, true}) {
                        double source = 0.0;
                        const ParamLevelC* indexed = m_list.FindTrackedSource(target, key, resolve, &source);
                        const NaiveModel::Answer naive = m_naive.Source(n, channel, parameter, resolve);
                        const std::string where = step + " cue " + std::to_string(n) + " channel " +
                                                  std::to_string(channel) + "/" + std::to_string(parameter) +
                                                  (resolve ? " resolved" : "");
                        ASSERT_EQ(indexed != nullptr, naive.hasValue) << where;
                        // The source is compared even when no value came back. An unresolved
                        // follower gives a null entry but still names its source, and -4.0 is
                        // expected only when nothing moves the parameter.
                        ASSERT_EQ(source, naive.found ? naive.source : -4.0) << where;
                        if (indexed != nullptr) {
                            ASSERT_EQ(indexed->GetStoredLevel(), naive.level) << where;
                        }
                    }
                    // The base target's own number is replaced by -4.0, the start that makes the
                    // search begin at the first cue.
                    const double after = target == &m_list.GetBaseTarget() ? -4.0 : n;
                    ASSERT_EQ(m_list.FirstStopAfter(after, key), m_naive.FirstStop(after, channel, parameter))
                        << step << " first stop after " << after << " channel " << channel << "/" << parameter;
                    double assigned = 0.0;
                    const ParamLevelC* effect = m_list.EffectAt(target, key, &assigned);
                    double naiveAssigned = 0.0;
                    const double naiveEffect = m_naive.EffectAt(n, channel, parameter, &naiveAssigned);
                    ASSERT_EQ(effect != nullptr ? effect->GetEffect() : -1.0, naiveEffect) << step << " effect";
                    // The assigning cue is compared only while an effect is in force, because the
                    // naive model leaves its number set after a later move has ended the effect.
                    if (effect != nullptr) {
                        ASSERT_EQ(assigned, naiveAssigned) << step << " effect cue";
                    }
                }
            }
        }
    }

    // The order of these members matters. The list keeps a pointer to the root, and the naive
    // model a reference to the list, so each must be built before its user and destroyed after it.
    FakeRoot m_root;
    CueListC m_list;
    std::mt19937 m_random;
    NaiveModel m_naive;
    double m_watched = -1.0;
    std::map<std::pair<int, int>, double> m_watchedLook;
};

} // namespace

TEST_P(CueDifferentialTest, IndexedAndNaiveAgree)
{
    constexpr int EDITS = 500;
    int kept = 0;
    for (int i = 0; i < EDITS; ++i) {
        const std::string step = std::to_string(i) + " " + Edit();
        CheckIndexes(step);
        // An ASSERT that fails in a helper returns from that helper only, so the loop has to stop
        // itself before it builds on a broken list.
        if (HasFatalFailure())
            return;
        // The edit may have removed the watched cue, in which case there is no look left to
        // compare.
        if (m_watched > 0.0 && m_list.FindTarget(m_watched, false, -1.0) != nullptr) {
            ASSERT_EQ(Look(m_watched), m_watchedLook) << step << ": a cue-only edit changed cue " << m_watched;
            ++kept;
        }
        // A full comparison is costly: at the starting size, 121 targets times 32 keys times 2
        // modes make 7744 source lookups on each side. It runs after steps 24, 49 and so on up to
        // 499, 20 times in all.
        if (i % 25 == 24) {
            CheckAgainstNaive(step);
            if (HasFatalFailure())
                return;
        }
    }
    CheckAgainstNaive("end");
    // Without this floor a seed that hardly ever watched a cue would pass without testing the
    // rule.
    EXPECT_GT(kept, 10); // the cue-only rule was put to the test
}

INSTANTIATE_TEST_SUITE_P(Seeds, CueDifferentialTest, ::testing::Values(1u, 7u, 2024u));
