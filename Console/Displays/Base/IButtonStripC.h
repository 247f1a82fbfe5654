#pragma once
// The CIA's parameter button strip as the workspace drives it: lights the
// buttons whose parameter is in a set, clears every light, repaints.
// DisplayCIAButtonArrayC implements it. GUI thread.

#include <set>

class IButtonStripC {
public:
    virtual ~IButtonStripC() = default;
    // Lights (highlighted and selected) the buttons of rows 1 to 5 whose
    // parameter is in the set; every other button of those rows goes dark.
    virtual void LoadButtons(std::set<int> parameters) = 0;
    // Clears the light of every button.
    virtual void ClearButtons() = 0;
    virtual void RepaintButtons() = 0;
};
