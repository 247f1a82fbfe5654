#pragma once
// The soft-select button module (type 5, "5x10 Softselect Module"): show
// objects of one kind (channels, groups, palettes, presets, macros,
// effects, snapshots) as pages of touch buttons, 5 rows of 10 with two
// columns of control buttons at the right; a press types the object's
// command. Big: one list over the grid (50 a page); small: an upper list
// (rows 1, 2) and a lower list (rows 4, 5) of 20 each; a half can be
// expanded over the grid; select mode shows a chooser of list types.
//
// Mode 0 is the 5 x 10 module; a module made with another mode is the
// 100-button module of a pair (10 rows): mode 1 reached by the 100 toggle
// (the control buttons set the page digits), 2 to 5 reached by Expand.
// The module is also the screen image of the physical overlay: key numbers
// 12 r + 1 .. 12 r + 10 are the object buttons of row r, 12 r + 11 and
// 12 r + 12 its left and right control buttons (HandleOverlayButton).
//
// Object column c starts at 1 + 76 c (390 + 76 (c - 5) from column 5), rows
// at 6 + 70 r, 76 x 70; control columns 874..949 and 950..1025; list labels
// at x 765..886. The workspace drives it through IFaderModuleC (pair
// flags, the views 1 to 5 as modes, state codes as the selection value)
// and connects pressed100 to its area's onToggle100.
//
// Owned by its Qt parent; GUI thread only. Show data is read through the
// console interface on every refresh.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IFaderModuleC.h"
#include "Console/Displays/Modules/IButtonModuleConsoleC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <QFont>

#include <array>
#include <map>

class SoftSelectButtonInfoC;

class Display5by10ButtonModuleC : public DisplayC, public IFaderModuleC {
    Q_OBJECT

public:
    static constexpr int TYPE = 5;
    static constexpr int OBJECT_BUTTONS = 100;
    static constexpr int COLUMNS = 10;
    static constexpr int BUTTON_WIDTH = 76;
    static constexpr int BUTTON_HEIGHT = 70;
    static constexpr int MODULE_HEIGHT = 362;
    static constexpr int TAB_BAR_HEIGHT = 36;
    static constexpr int LEFT_CONTROL_X = 874;
    static constexpr int RIGHT_CONTROL_X = 950;
    static constexpr int LABEL_LEFT = 765;
    static constexpr int LABEL_RIGHT = 886;
    static constexpr int TYPE_CHANNELS = 6;
    static constexpr int TYPE_GROUPS = 5;
    static constexpr int TYPE_PALETTES = 3;
    static constexpr int TYPE_PRESETS = 4;
    static constexpr int TYPE_MACROS = 13;
    static constexpr int TYPE_EFFECTS = 10;
    static constexpr int TYPE_SNAPSHOTS = 34;
    static constexpr int KIND_GROUP_SELECTION = 3;
    static constexpr int KEY_CLEAR_MODULE = 406;
    // The state codes of GetState and RestoreState.
    static constexpr int STATE_BIG = 1;
    static constexpr int STATE_SMALL = 2;
    static constexpr int STATE_TOP_EXPANDED = 3;
    static constexpr int STATE_BOTTOM_EXPANDED = 4;

    // The control buttons, by the slot they call (the second Expand
    // buttons and the page digits exist in a mode other than 0).
    enum ControlC {
        TopPageUp,
        TopPageDown,
        ToggleBigSmallButton,
        BottomPageUp,
        BottomPageDown,
        Page1,
        TopExpand,
        Toggle100,
        Select,
        BottomExpand,
        Page501,
        Page601,
        Page701,
        Page801,
        Page901,
        TopExpand2,
        Toggle100_2,
        Select2,
        BottomExpand2,
        CONTROL_COUNT
    };

    // console may be null (the plain one: no show); not owned.
    Display5by10ButtonModuleC(QWidget* parent, int mode, IButtonModuleConsoleC* console = nullptr);
    ~Display5by10ButtonModuleC() override;

    // ---- IDisplayC ----
    int GetDisplayType() const override { return TYPE; }
    QString GetTitle() const override;
    IFaderModuleC* GetFaderModule() override { return this; }

    // ---- the module's operations ----
    int GetPage(bool upper) const override { return upper ? m_TopPage : m_BottomPage; }
    TObjectId GetTarget(bool upper) const override { return upper ? m_TopTarget : m_BottomTarget; }
    void GetState(int& state, TObjectId& upper, TObjectId& lower) const;
    void RestoreState(int state, TObjectId upper, TObjectId lower);
    void SetPage(bool upper, int page) override;
    void SetTarget(bool upper, const TObjectId& target) override;
    void SetMode(int mode);
    void SetPairFlags(bool paired, bool upperOfPair);
    void Expand(bool upper);
    void SwitchBigSmall();
    void HandleOverlayButton(int key, int value, int module);
    void RefreshTop();
    void RefreshBottom();
    void UpdateGroupHighlights(bool upper);

    // ---- IFaderModuleC (the workspace's side) ----
    int GetLayout() const override { return m_Big ? LAYOUT_50 : LAYOUT_20; }
    bool IsExpanded() const override { return IsHalfExpanded(); }
    void LeaveExpanded() override;
    void SetPairMode(bool on, bool top) override { SetPairFlags(on, top); }
    void SetView(int view) override { SetMode(view); }
    int GetSelectionValue() const override;
    void SetSelectionValue(int value) override;
    void ButtonEvent(int buttonId, int action, int slot) override { HandleOverlayButton(buttonId, action, slot); }

    // The chooser column of a type (-1 for none), its data kind (-2 for
    // none), its label.
    static int GetTypeIndex(const TObjectId& target);
    static int GetDataKindForType(const TObjectId& target);
    static QString GetTypeLabel(const TObjectId& target);
    // The list target a chooser key names; the unset identity for others.
    static TObjectId ChooserTarget(int chooserKey);

    bool IsHalfExpanded() const { return m_TopExpanded || m_BottomExpanded; }
    bool IsBig() const { return m_Big; }
    bool IsSelectMode() const { return m_SelectMode; }
    int GetMode() const { return m_Mode; }
    int GetPageCount(bool upper) const { return upper ? m_TopPageCount : m_BottomPageCount; }
    SoftSelectButtonInfoC* ObjectButton(int index) const { return m_Buttons.at(static_cast<std::size_t>(index)); }
    SoftSelectButtonInfoC* Control(int control) const { return m_Controls.at(static_cast<std::size_t>(control)); }
    // The lower block's Expand buttons (modes other than 0).
    SoftSelectButtonInfoC* OverlayButton(int key, bool lowerMap) const;
    IButtonModuleConsoleC& Console() const { return *m_Console; }

    bool m_ChannelHeld = false;
    bool m_ShiftThru = false;

Q_SIGNALS:
    // The 100/50 button or an Expand that the workspace handles: this
    // module, an expand request, the upper list. True when handled.
    bool pressed100(QWidget* module, bool expand, bool upper);

public Q_SLOTS:
    void OnTopPageUp();
    void OnTopPageDown();
    void OnBottomPageUp();
    void OnBottomPageDown();
    void OnSelect();
    void OnTopExpand();
    void OnBottomExpand();
    void OnToggleBigSmall();
    void OnToggle100();
    void OnPage1();
    void OnDigit(int control);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class ListObserverC : public DataObserverC {
    public:
        ListObserverC(Display5by10ButtonModuleC& module, bool upper) : DataObserverC(1), m_Module(module), m_Upper(upper) {}
        void DoRefresh() override;

    private:
        Display5by10ButtonModuleC& m_Module;
        bool m_Upper;
    };

    void BuildButtons(QWidget* parent);
    SoftSelectButtonInfoC* MakeControl(int control, int left, int y, const QString& text);
    void UpdateLayout();
    void ToggleSelectMode();
    bool Ask100(bool expand, bool upper);
    void SetDigitPage(int page);
    // The rows of a list: first row and row count.
    void ListRows(bool lower, int& first, int& rows) const;
    void ClearButtons(bool lower, int type, int kind);
    void FillList(bool lower, const TObjectId& target, int page, int perPage);
    void FillChannels(bool lower, int page, int perPage);
    void FillObjects(bool lower, const TObjectId& target, int page, int perPage);
    void FillTypeChooser();
    void HighlightGroups(int firstRow, int rows);
    int RefreshList(bool lower, const TObjectId& target, int& page, int perPage, bool topLimits);
    void ShowRow(int row, bool shown);

    std::array<SoftSelectButtonInfoC*, OBJECT_BUTTONS> m_Buttons{};
    std::array<SoftSelectButtonInfoC*, CONTROL_COUNT> m_Controls{};
    std::map<int, SoftSelectButtonInfoC*> m_OverlayMap1;
    std::map<int, SoftSelectButtonInfoC*> m_OverlayMap2;
    bool m_Big = true;
    bool m_SelectMode = false;
    bool m_TopExpanded = false;
    bool m_BottomExpanded = false;
    int m_Mode;
    bool m_Paired = false;
    bool m_UpperOfPair = false;
    TObjectId m_TopTarget{0.0, 0.0, -1.0};
    TObjectId m_BottomTarget{0.0, 0.0, -1.0};
    int m_TopPage = 0;
    int m_BottomPage = 0;
    int m_SavedPage = 0;
    int m_TopPageCount = 0;
    int m_BottomPageCount = 0;
    QFont m_LabelFont;
    QFont m_PageFont;
    IButtonModuleConsoleC* m_Console;
    IButtonModuleConsoleC m_PlainConsole;
    ListObserverC m_TopObserver{*this, true};
    ListObserverC m_BottomObserver{*this, false};
};
