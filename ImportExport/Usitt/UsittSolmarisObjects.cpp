/*
 * Stores channel levels sorted by channel, then attribute, and keeps fade times and effect step
 * values. Set and both Find overloads binary search by the one ordering in Before, so code that
 * edits entries through the mutable access must leave channel and attribute alone, or later
 * searches miss them.
 */
#include "ImportExport/Usitt/UsittSolmarisObjects.h"

#include <algorithm>

namespace {

bool Before(const UsittSolmarisLevelC& entry, int channel, int attribute)
{
    return entry.channel < channel || (entry.channel == channel && entry.attribute < attribute);
}

} // namespace

void UsittSolmarisLevelsC::Set(int channel, int attribute, int value, int part, KindE kind)
{
    // Levels mostly arrive in ascending order: look at the end first.
    auto at = m_entries.end();
    if (!m_entries.empty() && !Before(m_entries.back(), channel, attribute))
        at = std::lower_bound(m_entries.begin(), m_entries.end(), std::make_pair(channel, attribute),
                              [](const UsittSolmarisLevelC& entry, const std::pair<int, int>& key) {
                                  return Before(entry, key.first, key.second);
                              });
    // Entry 3/1 sorts before 3/2 and 4/1. When no entry has the key, at is the place that keeps
    // this order, so inserting there needs no new sort.
    if (at == m_entries.end() || at->channel != channel || at->attribute != attribute) {
        UsittSolmarisLevelC entry;
        entry.channel = channel;
        entry.attribute = attribute;
        at = m_entries.insert(at, entry);
    } else if (part < at->part) {
        return; // a later part set it already
    }
    at->value = value;
    at->part = part;
    at->reference = kind == KindE::REFERENCE;
}

// The pointer aims into the vector, so a Set that inserts an entry can leave it dangling.
UsittSolmarisLevelC* UsittSolmarisLevelsC::Find(int channel, int attribute)
{
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), std::make_pair(channel, attribute),
                                     [](const UsittSolmarisLevelC& entry, const std::pair<int, int>& key) {
                                         return Before(entry, key.first, key.second);
                                     });
    if (at == m_entries.end() || at->channel != channel || at->attribute != attribute)
        return nullptr;
    return &*at;
}

const UsittSolmarisLevelC* UsittSolmarisLevelsC::Find(int channel, int attribute) const
{
    return const_cast<UsittSolmarisLevelsC*>(this)->Find(channel, attribute);
}

void UsittSolmarisTimesC::SetUp(int time, int delay)
{
    upTime = std::max(time, 0);
    upDelay = std::max(delay, 0);
    upSet = true;
}

void UsittSolmarisTimesC::SetDown(int time, int delay)
{
    downTime = std::max(time, 0);
    downDelay = std::max(delay, 0);
    downSet = true;
}

void UsittSolmarisTimesC::Normalise()
{
    // With only UP set to 3000, down becomes 3000 too; with neither set, both copies just repeat
    // the defaults.
    if (!downSet) {
        downTime = upTime;
        downDelay = upDelay;
    }
    if (!upSet) {
        upTime = downTime;
        upDelay = downDelay;
    }
}

// Copies times and the low and high percentages; the step's own channel level store starts empty.
std::unique_ptr<UsittSolmarisStepC> UsittSolmarisEffectC::MakeStep(int n) const
{
    auto step = std::make_unique<UsittSolmarisStepC>();
    step->number = n;
    step->time = stepTime;
    step->in = in;
    step->dwell = dwell;
    step->out = out;
    step->low = low;
    step->high = high;
    return step;
}
