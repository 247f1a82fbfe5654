#pragma once
// The CIA's parameter button strip (type 16): 7 columns of 6 buttons that
// mirror the parameter key manager's current key pages. Key columns 0, 1,
// 2, 5, 3 and 4 show in button columns 0 to 5 (column 6 stays empty); key
// row 5 shows in button row 0, key row 0 in row 5. A key text's "^" breaks
// the label, "_" shows as a blank. The workspace lights the buttons of a
// parameter set (LoadButtons, rows 1 to 5 only) and clears them.
//
// Button (c, r) sits at x 76c + 2, y 48r + 2, 73 x 47. Separators at x 0,
// 76, 152, 228, 456 and 532 (none at 304 and 380: columns 3 to 5 form one
// block). Owned by its Qt parent (the CIA manager); GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IButtonStripC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

#include <array>

class CIAButtonArrayButtonC;
class IControlCommandQueueC;
class ParameterKeyManager;

class DisplayCIAButtonArrayC : public DisplayC, public IButtonStripC, public ChangeSetC::ChangeObserverC {
    Q_OBJECT

public:
    static constexpr int TYPE = 16;
    static constexpr int COLUMNS = 7;
    static constexpr int ROWS = 6;
    static constexpr int PITCH_X = 76;
    static constexpr int PITCH_Y = 48;
    static constexpr int MARGIN = 2;
    static constexpr int BUTTON_WIDTH = 73;
    static constexpr int BUTTON_HEIGHT = 47;
    // The two special keys of the strip ("All NPs", "Clear Filter"): they
    // never light up.
    static constexpr int KEY_ALL_NPS = 513;
    static constexpr int KEY_CLEAR_FILTER = 671;
    // The key of a parameter; its value is the parameter number.
    static constexpr int KEY_PARAMETER = 223;

    // keys may be null (the strip stays empty); queue may be null (a press
    // queues nothing). Neither is owned; keys must outlive the strip.
    DisplayCIAButtonArrayC(QWidget* parent, ParameterKeyManager* keys, IControlCommandQueueC* queue);
    ~DisplayCIAButtonArrayC() override;

    int GetDisplayType() const override { return TYPE; }

    // ---- IButtonStripC ----
    void LoadButtons(std::set<int> parameters) override;
    void ClearButtons() override;
    void RepaintButtons() override { update(); }

    // The parameter key manager's notification: rebuilds every button.
    void OnDataChanged(double number, double listNumber, int changeCode) override;
    void FillFromKeys();

    CIAButtonArrayButtonC* Button(int column, int row) const
    {
        return m_Buttons.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row));
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<std::array<CIAButtonArrayButtonC*, ROWS>, COLUMNS> m_Buttons{};
    ParameterKeyManager* m_Keys;
};
