#include "Engine/Live/ParameterRecordC.h"

#include <algorithm>

#include "Engine/Live/LiveChangeKinds.h"

namespace {

auto LowerBound(std::vector<ParameterRecordC::SourceMap::Item>& items, int number)
{
    return std::lower_bound(items.begin(), items.end(), number,
                            [](const ParameterRecordC::SourceMap::Item& item, int n) { return item.first < n; });
}

struct SourceSlotC {
    ParameterRecordC::SourceMap* map = nullptr;
    ParamValueC** single = nullptr;
    std::uint16_t bit = 0;
};

SourceSlotC SlotOf(ParameterRecordC& record, int kind)
{
    switch (kind) {
    case LiveKind::PLAYBACK:
        return {&record.playbacks, nullptr, ParameterRecordC::PLAYBACKS};
    case LiveKind::SUBMASTER:
        return {&record.additiveSubs, nullptr, ParameterRecordC::ADDITIVE_SUBS};
    case LiveKind::INHIBITIVE_SUB:
        return {&record.inhibitiveSubs, nullptr, ParameterRecordC::INHIBITIVE_SUBS};
    case LiveKind::GRAND_MASTER:
        return {&record.grandMasters, nullptr, ParameterRecordC::GRAND_MASTER};
    case LiveKind::MANUAL:
        return {nullptr, &record.manual, ParameterRecordC::MANUAL};
    case LiveKind::PARK:
        return {nullptr, &record.park, ParameterRecordC::PARK};
    case LiveKind::SCALED_PARK:
        return {nullptr, &record.scaledPark, ParameterRecordC::SCALED_PARK};
    case LiveKind::EFFECT:
        return {nullptr, &record.effect, ParameterRecordC::EFFECT};
    default:
        return {};
    }
}

} // namespace

void ParameterRecordC::SourceMap::Set(int number, ParamValueC* value)
{
    auto it = LowerBound(m_items, number);
    if (it != m_items.end() && it->first == number)
        it->second = value;
    else
        m_items.insert(it, Item(number, value));
}

void ParameterRecordC::SourceMap::Erase(int number)
{
    auto it = LowerBound(m_items, number);
    if (it != m_items.end() && it->first == number)
        m_items.erase(it);
}

void ParameterRecordC::AddSource(int kind, int number, ParamValueC* value)
{
    SourceSlotC slot = SlotOf(*this, kind);
    if (slot.map != nullptr)
        slot.map->Set(number, value);
    else if (slot.single != nullptr)
        *slot.single = value;
    else
        return;
    flags |= slot.bit;
}

bool ParameterRecordC::RemoveSource(int kind, int number)
{
    SourceSlotC slot = SlotOf(*this, kind);
    if (slot.map != nullptr) {
        slot.map->Erase(number);
        if (slot.map->empty())
            flags &= static_cast<std::uint16_t>(~slot.bit);
    } else if (slot.single != nullptr) {
        *slot.single = nullptr;
        flags &= static_cast<std::uint16_t>(~slot.bit);
    }
    return flags == 0;
}
