#pragma once
// The encoder manager as the console core uses it (the encoder manager of
// the control surface implements it): the parameter category and page the
// encoders show, their entries and buttons, the mode keys and the haptic
// wheel pair. GUI thread. Default: category 0, no entries, selecting
// changes nothing.

#include "ShowDataObjects/Objects/CommandItemListC.h"

// What an encoder's turn moves: a parameter of the selected channels, or
// an attribute of the targeted effect (the entry's parameter is then the
// effect wheel's key).
enum class EncoderTurnE { PARAMETER, EFFECT_ATTRIBUTE };

// One encoder's entry on the current category page.
struct EncoderEntryC {
    int parameter = -1; // the parameter (or effect wheel key) it turns; -1 none
    EncoderTurnE turns = EncoderTurnE::PARAMETER;
    bool enabled = true;
    bool step = false; // a step encoder: its lists run once per count
    int kind = 0;      // kind 1 (fine mode off) runs the second pair of lists
    bool fine = false;
    CommandItemListC stepUp;
    CommandItemListC stepDown;
    CommandItemListC stepUp2;
    CommandItemListC stepDown2;
};

class IEncoderManagerC {
public:
    virtual ~IEncoderManagerC() = default;
    virtual int GetCurrentCategory() const { return 0; }
    virtual void SelectCategory(int category) {}
    // Wraps past the last page to 0.
    virtual void SelectPage(int page) {}
    virtual int GetCurrentPage() const { return 0; }
    // Set when a category key was released, cleared when one is pressed
    // with Clear held; the encoders act only while it is set.
    virtual bool GetCategoryKeyFlag() const { return false; }
    virtual void SetCategoryKeyFlag(bool on) {}
    // The entry of encoder index (0..5) on the current page; false when
    // there is none.
    virtual bool GetEntry(int encoder, EncoderEntryC& entry) const { return false; }
    // The button of encoder index (0..5).
    virtual void PressButton(int encoder) {}
    virtual void ToggleEffectShapeMode() {}
    // Mode key index (0..4) shown held or released.
    virtual void ShowModeKey(int index, bool held) {}
    // The list of mode key index on the current category page.
    virtual CommandItemListC GetModeKeyList(int index) const { return {}; }
    // The haptic wheel pair (encoder 5 or 6): the parameter it turns (-1
    // none) and its resolution.
    virtual int GetHapticParameter(int encoder) const { return -1; }
    virtual int GetHapticResolution(int encoder) const { return 255; }
};
