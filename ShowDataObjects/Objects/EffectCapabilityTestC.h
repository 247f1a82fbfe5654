#pragma once
// Whether a channel can be driven on a parameter type: the test an effect
// applies when it works out which parameters it affects. The patch and the
// fixture library answer it; tests use a fake.

class EffectCapabilityTestC {
public:
    virtual ~EffectCapabilityTestC() = default;
    virtual bool Accepts(int channel, int parameterType) const = 0;
};
