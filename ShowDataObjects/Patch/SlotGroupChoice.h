#pragma once
// How the parameter range functions decide whether a slot group applies to
// a channel: every condition of the group must hold for the current value
// of its parameter type, which is the channel record's stored level of that
// type (truncated), or, when the record has none, that type's home value
// (with follow) or 0. A group without conditions always applies. No locks:
// used under the context lock.

class ChannelLevelC;
class IShowDataC;
class SlotGroupC;

int SlotConditionValue(IShowDataC* root, const ChannelLevelC* record, int channel, int type, bool follow);
bool SlotGroupApplies(IShowDataC* root, const ChannelLevelC* record, int channel, const SlotGroupC& group,
                      bool follow);
