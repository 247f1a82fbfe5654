/*
 * Finds the fixture function for a channel's parameter type and remembers it per patch shape.
 * FindSlow serves what the inline Find cannot: it turns to the channel if needed, looks for a
 * stored answer and otherwise has Search run FindChannelFunction.
 */
#include "ShowDataObjects/Patch/ChannelFunctionsC.h"

#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

// Without a root or fixture library m_patch is null, and FindSlow passes each call straight to
// FindChannelFunction.
ChannelFunctionsC::ChannelFunctionsC(IShowDataC* root)
    : m_root(root),
      m_patch(root != nullptr && root->GetFixtureLibrary() != nullptr ? root->GetPatch() : nullptr)
{
}

void ChannelFunctionsC::TurnTo(int channel)
{
    m_channel = channel;
    m_turned = true;
    m_parts.clear();
    const auto range = m_patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
    // m_shape still holds the previous channel's shape and is overwritten in place; if nothing
    // differs, the map lookup is skipped.
    bool same = m_answers != nullptr;
    std::size_t index = 0;
    for (auto it = range.first; it != range.second; ++it, ++index) {
        PatchDefC* part = it->second;
        m_parts.push_back(part);
        const std::pair<const FixtureModeC*, bool> key(part->GetFixtureMode(), part->ArePanTiltSwapped());
        if (index < m_shape.size()) {
            same = same && m_shape[index] == key;
            m_shape[index] = key;
        } else {
            same = false;
            m_shape.push_back(key);
        }
    }
    if (index != m_shape.size()) {
        same = false;
        m_shape.resize(index);
    }
    if (!same) {
        ShapeAnswersC& answers = m_byShape[m_shape];
        if (answers.slots.empty())
            answers.slots.assign(TYPE_SLOTS, -1);
        // Elements of a std::map do not move, so these pointers survive later insertions.
        m_answers = &answers.answers;
        m_slots = &answers.slots;
    }
}

ChannelFunctionsC::AnswerC ChannelFunctionsC::Search(int type) const
{
    AnswerC answer {type, nullptr, 0, -1};
    PatchDefC* stopped = nullptr;
    answer.function = FindChannelFunction(m_root, m_channel, type, &answer.masterType, &stopped);
    // The index is stored instead of the pointer, because another channel of the same shape has
    // its own entries.
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i] == stopped)
            answer.part = static_cast<int>(i);
    return answer;
}

const FixtureFunctionC* ChannelFunctionsC::FindSlow(int channel, int type, int* masterType, PatchDefC** entry)
{
    if (m_patch == nullptr || channel < 0)
        return FindChannelFunction(m_root, channel, type, masterType, entry);
    if (!m_turned || channel != m_channel)
        TurnTo(channel);
    const AnswerC* found = nullptr;
    for (const AnswerC& answer : *m_answers)
        if (answer.type == type) {
            found = &answer;
            break;
        }
    if (found == nullptr) {
        // Must come before the push_back: the current size is the index the new answer will get.
        if (type >= 0 && type < TYPE_SLOTS)
            (*m_slots)[static_cast<std::size_t>(type)] = static_cast<int>(m_answers->size());
        m_answers->push_back(Search(type));
        found = &m_answers->back();
    }
    if (masterType != nullptr)
        *masterType = found->masterType;
    if (entry != nullptr)
        *entry = found->part >= 0 ? m_parts[static_cast<std::size_t>(found->part)] : nullptr;
    return found->function;
}
