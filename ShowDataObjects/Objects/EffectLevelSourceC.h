#pragma once
// What an effect asks of the show data when it works out the parameters of
// a point whose value comes from another show object (a palette or a
// preset): that object's levels. The show data root answers it; tests use
// a fake.

class ChannelLevelListC;
class TObjectId;

class EffectLevelSourceC {
public:
    virtual ~EffectLevelSourceC() = default;
    // The levels of the object that a point refers to by its source kind
    // (a level's reference kind: 3 palette, 4 preset) and identity; null
    // when there is no such object.
    virtual const ChannelLevelListC* FindSourceLevels(int sourceKind, const TObjectId& source) const = 0;
};
