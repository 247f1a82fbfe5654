#pragma once
// The patch editor page (type 50, wide and tall): a panel of buttons on the
// right (456 pixels) in three tabs, Patch (type, label, channel, address,
// interface), Attributes (proportion, curve, invert pan and tilt, swap and up
// to twelve wheels) and Database (texts 1 to 4, notes), and a left area in
// which one of four choosers opens: fixture type, universe and address,
// gateway, wheel. The page changes no show data: each button types its
// keyword (the toggles complete with Enter) and the choosers type theirs.
// The values show the patch of what the current command addresses: one
// entry, or what several share with "*" where they differ
// (DisplayCIAPatchValues.cpp).
//
// While the type chooser edits (its level is not the browser) the page draws
// only black, takes no tab clicks, does not relayout and takes no keys from
// the CIA manager (GetKeyBlock).
//
// Owned by its Qt parent (the CIA manager). GUI thread; the values are read
// under the context lock.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/ICIAPageC.h"

#include <QFont>
#include <QPixmap>

#include <array>
#include <memory>
#include <set>
#include <vector>

class CIAPatchGatewaySelectorC;
class CIAPatchTypeSelectorC;
class CIAPatchWheelSelectorC;
class CIASelectionControlC;
class CIAUniverseSelectorC;
class DataNotifierC;
class IControlCommandQueueC;
class IPatchPageSourceC;
class IPatchTypeContextC;
class IPatchWheelContextC;
class PatchCollectionC;
class PatchDefC;
class SoftSelectButtonC;

class DisplayCIAPatchC : public DisplayC, public DataObserverC, public ICIAPageC {
    Q_OBJECT
public:
    static constexpr int TYPE = 0x32;
    enum TabE { TAB_PATCH = 0, TAB_ATTRIBUTES = 1, TAB_DATABASE = 2 };
    // OpenSelector's codes.
    enum SelectorCodeE { OPEN_TYPE = 36, OPEN_UNIVERSE = 39, OPEN_GATEWAY = 40 };
    enum ViewModeE { VIEW_PATCH = 11, VIEW_ATTRIBUTES = 12, VIEW_DATABASE = 13 };
    enum CommandModeE { MODE_BY_CHANNEL = 19, MODE_BY_ADDRESS = 24 };
    static constexpr int kWheelButtons = 12;
    static constexpr int kTabPositions = 6;
    static constexpr int kTabWidth = 76;
    static constexpr int kTabHeight = 36;
    static constexpr int kPanelWidth = 457;
    static constexpr std::array<int, 4> kObservedKinds = {18, 36, 19, 3};
    // Button indexes of the value buttons.
    enum ValueE {
        V_TYPE,
        V_LABEL,
        V_CHANNEL,
        V_ADDRESS,
        V_INTERFACE,
        V_PROPORTION,
        V_CURVE,
        V_TEXT1,
        V_TEXT2,
        V_TEXT3,
        V_TEXT4,
        V_NOTES,
        VALUE_BUTTONS
    };
    enum ToggleE { T_INVERT_TILT, T_INVERT_PAN, T_SWAP, TOGGLES };

    // What the chooser at the address of the wheel context edits.
    struct EditTargetC {
        std::vector<int> channels;
        int part = -1;
    };

    // The page owns the source and the two chooser contexts; the choosers
    // queue through commands, the page's own buttons through the display
    // services' context. commands and notifier are not owned (null: the
    // choosers queue nothing; the display services' notifier).
    DisplayCIAPatchC(QWidget* parent, std::unique_ptr<IPatchPageSourceC> source,
                     std::unique_ptr<IPatchTypeContextC> typeContext, std::unique_ptr<IPatchWheelContextC> wheelContext,
                     IControlCommandQueueC* commands, DataNotifierC* notifier = nullptr);
    ~DisplayCIAPatchC() override;

    int GetDisplayType() const override { return TYPE; }
    bool IsWidePage() const override { return true; }
    bool IsTallPage() const override { return true; }
    ICIAPageC* GetCIAPage() override { return this; }
    void DoRefresh() override;

    // ---- the CIA manager ----
    void OpenSelector(int code);
    void CloseSelector();
    void ShowPatchTab();
    void ShowAttributesTab();
    void ShowDatabaseTab();
    void ForwardSlotSelection(int index);
    CIAPatchTypeSelectorC* GetOpenTypeSelector() const;
    // The type chooser edits: the page takes no keys, clicks or layouts.
    bool IsEditing() const;

    // ICIAPageC
    void HandleArgument(int argument) override { OpenSelector(argument); }
    void HandleCategory(int category) override { ForwardSlotSelection(category); }
    int GetKeyBlock() const override { return IsEditing() ? 1 : 0; }
    void HandleModeKey(int key) override;
    QWidget* GetEditingItem() const override;

    // The channels and part the values were last taken from.
    const EditTargetC& EditTarget() const { return m_editTarget; }

    // ---- the values' parts (DisplayCIAPatchValues.cpp) ----
    void UpdateOtherButtons(const PatchDefC* entry, int part, bool first);
    void UpdateWheelButtons(const PatchDefC* entry);
    void ShowWheelButtons(bool show);

    // ---- for the tests and the gallery ----
    int CurrentTab() const { return m_currentTab; }
    CIASelectionControlC* ValueButton(int index) const { return m_values.at(static_cast<std::size_t>(index)); }
    SoftSelectButtonC* Toggle(int index) const { return m_toggles.at(static_cast<std::size_t>(index)); }
    CIASelectionControlC* WheelButton(int index) const { return m_wheels.at(static_cast<std::size_t>(index)); }
    int WheelParameter(int index) const { return m_wheelParameters.at(static_cast<std::size_t>(index)); }
    int WheelCount() const { return m_wheelCount; }
    CIASelectionControlC* MarkedButton() const { return m_marked; }
    QWidget* OpenSelectorWidget() const { return m_open; }
    CIAPatchTypeSelectorC* TypeSelector() const { return m_typeSelector; }
    CIAUniverseSelectorC* UniverseSelector() const { return m_universeSelector; }
    CIAPatchGatewaySelectorC* GatewaySelector() const { return m_gatewaySelector; }
    CIAPatchWheelSelectorC* WheelSelector() const { return m_wheelSelector; }
    // The rectangle of tab position 0 .. 5.
    QRect TabRect(int position) const;

public Q_SLOTS:
    void LabelPressed();
    void TypePressed();
    void ChannelPressed();
    void AddressPressed();
    void GatewayPressed();
    void ProportionPressed();
    void CurvePressed();
    void InvertTiltPressed();
    void InvertPanPressed();
    void SwapPressed();
    void Wheel0Pressed() { OpenButtonSelector(0); }
    void Wheel1Pressed() { OpenButtonSelector(1); }
    void Wheel2Pressed() { OpenButtonSelector(2); }
    void Wheel3Pressed() { OpenButtonSelector(3); }
    void Wheel4Pressed() { OpenButtonSelector(4); }
    void Wheel5Pressed() { OpenButtonSelector(5); }
    void Wheel6Pressed() { OpenButtonSelector(6); }
    void Wheel7Pressed() { OpenButtonSelector(7); }
    void Wheel8Pressed() { OpenButtonSelector(8); }
    void Wheel9Pressed() { OpenButtonSelector(9); }
    void Wheel10Pressed() { OpenButtonSelector(10); }
    void Wheel11Pressed() { OpenButtonSelector(11); }
    void Text1Pressed();
    void Text2Pressed();
    void Text3Pressed();
    void Text4Pressed();
    void NotesPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OpenButtonSelector(int index);
    void QueueKeys(int key, bool enter);
    void Mark(CIASelectionControlC* button);
    void HideSelectors();
    void HideWheels();
    QRect LeftArea() const;
    void SetValue(CIASelectionControlC* button, const QString& text, bool first);
    void ClearValues();
    void TakeByChannel(bool& first);
    void TakeByAddress(bool& first);
    void TakeEntry(const PatchDefC* entry, int part, bool& first);
    QString TypeName(const PatchDefC* entry) const;
    QString InterfaceText(const PatchDefC* entry) const;
    void UpdateToggles(const PatchDefC* entry, bool first);

    std::unique_ptr<IPatchPageSourceC> m_source;
    std::unique_ptr<IPatchTypeContextC> m_typeContext;
    std::unique_ptr<IPatchWheelContextC> m_wheelContext;
    IControlCommandQueueC* m_commands;
    QPixmap m_activeTab;
    QPixmap m_inactiveTab;
    QPixmap m_noTab;
    QFont m_tabFont;
    int m_currentTab = TAB_PATCH;
    std::array<SoftSelectButtonC*, TOGGLES> m_toggles{};
    std::array<CIASelectionControlC*, VALUE_BUTTONS> m_values{};
    std::array<CIASelectionControlC*, kWheelButtons> m_wheels{};
    std::array<int, kWheelButtons> m_wheelParameters{};
    int m_wheelCount = 0;
    CIAPatchTypeSelectorC* m_typeSelector = nullptr;
    CIAUniverseSelectorC* m_universeSelector = nullptr;
    CIAPatchGatewaySelectorC* m_gatewaySelector = nullptr;
    CIAPatchWheelSelectorC* m_wheelSelector = nullptr;
    CIASelectionControlC* m_marked = nullptr;
    QWidget* m_open = nullptr;
    // Set by the first entry of a refresh; cleared once an entry with pan
    // and tilt has set the toggles.
    bool m_panTiltPending = false;
    EditTargetC m_editTarget;
};
