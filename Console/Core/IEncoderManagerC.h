#pragma once
// The encoder manager as the console core uses it (the encoder manager of
// the control surface implements it): the parameter category the encoders
// show. GUI thread. Default: category 0, selecting changes nothing.

class IEncoderManagerC {
public:
    virtual ~IEncoderManagerC() = default;
    virtual int GetCurrentCategory() const { return 0; }
    virtual void SelectCategory(int category) {}
};
