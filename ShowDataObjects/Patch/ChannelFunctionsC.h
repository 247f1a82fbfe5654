#pragma once
// The fixture functions that serve the parameter types of channel after
// channel within one pass over levels (a completion, a registration of a
// live list): what FindChannelFunction answers, found once per patch shape.
// The answer for a channel depends only on its patch entries in part order,
// each entry's fixture mode and its pan/tilt swap: channels patched alike
// (the same modes, swaps and order) get the same function, master type and
// serving part, so a list of many channels of one fixture searches the
// modes once per type. The channel's own entries are read on each turn to
// a new channel (they differ from channel to channel).
//
// What is found stays valid while the patch and the fixture library stay as
// they are: make one for a pass and drop it after; nothing in the pass may
// change the patch or a fixture mode. No lock: used under the context lock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class FixtureFunctionC;
class FixtureModeC;
class IShowDataC;
class PatchCollectionC;
class PatchDefC;

class ChannelFunctionsC {
public:
    explicit ChannelFunctionsC(IShowDataC* root);
    ChannelFunctionsC(const ChannelFunctionsC&) = delete;
    ChannelFunctionsC& operator=(const ChannelFunctionsC&) = delete;

    IShowDataC* Root() const { return m_root; }

    // FindChannelFunction(Root(), channel, type, masterType, entry), with
    // the same answers and outputs.
    const FixtureFunctionC* Find(int channel, int type, int* masterType, PatchDefC** entry)
    {
        if (!m_turned || channel != m_channel || type < 0 || type >= TYPE_SLOTS)
            return FindSlow(channel, type, masterType, entry);
        const int slot = (*m_slots)[static_cast<std::size_t>(type)];
        if (slot < 0)
            return FindSlow(channel, type, masterType, entry);
        const AnswerC& answer = (*m_answers)[static_cast<std::size_t>(slot)];
        if (masterType != nullptr)
            *masterType = answer.masterType;
        if (entry != nullptr)
            *entry = answer.part >= 0 ? m_parts[static_cast<std::size_t>(answer.part)] : nullptr;
        return answer.function;
    }

private:
    // Types below this are found through a table of the answers' places;
    // others by a walk of the answers.
    static constexpr int TYPE_SLOTS = 1024;

    // Where the search of the channel's parts ends for one type.
    struct AnswerC {
        int type;
        const FixtureFunctionC* function;
        int masterType;
        // The part the search stopped at (found or last visited); -1 when
        // the channel has no parts.
        int part;
    };
    using ShapeC = std::vector<std::pair<const FixtureModeC*, bool>>;
    // The answers of one shape, and the place of each type's among them
    // (-1: not asked yet).
    struct ShapeAnswersC {
        std::vector<AnswerC> answers;
        std::vector<int> slots;
    };

    const FixtureFunctionC* FindSlow(int channel, int type, int* masterType, PatchDefC** entry);
    void TurnTo(int channel);
    AnswerC Search(int type) const;

    IShowDataC* m_root;
    PatchCollectionC* m_patch;
    int m_channel = -1;
    bool m_turned = false;
    // The parts of the channel in hand and its shape.
    std::vector<PatchDefC*> m_parts;
    ShapeC m_shape;
    std::vector<AnswerC>* m_answers = nullptr;
    std::vector<int>* m_slots = nullptr;
    std::map<ShapeC, ShapeAnswersC> m_byShape;
};
