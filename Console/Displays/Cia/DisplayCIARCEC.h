#pragma once
// The effect editor page (type 51, wide and tall). The right-hand column
// (456 pixels) holds the title ("Effect 5: label", "*" in dark red when
// the running copy was changed), twelve property buttons on four rounded
// panels (type, cycle time, parameters, scale, duration or cycles,
// attributes, entry and its time, exit and its time, grouping, trail) and
// the soft-key tab strip (tab 5 reads "Status"). The left area shows one
// panel: the pattern editor, the item panel with the choices of the
// property being edited (CIARCEItemSelectionC), or the CIA button strip;
// the CIA manager chooses it with the soft-key mode (ShowItemSelection).
//
// The page writes no show data: a property button queues Enter, the reset
// key, "Effect" with the effect and the property's key
// (DisplayCIARCECommands.cpp); the effect changes when the operator
// completes the command and the page reads it again on data kinds 21, 3
// and 8, only while visible (a page shown again catches up).
//
// Owned by its Qt parent (the CIA manager). GUI thread. DoRefresh and the
// title's live look-up read under the context lock; commands are queued
// after it is released.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/ICIAPageC.h"
#include "Console/Displays/Cia/QPatternEditorControl.h"

#include <QFont>
#include <QPixmap>
#include <QString>

#include <array>

class CIARCEItemSelectionC;
class CIASelectionControlC;
class DisplayCIAButtonArrayC;
class EffectC;
class IEffectPagesSourceC;
class ParameterKeyManager;
class SoftSelectButtonC;

class DisplayCIARCEC : public DisplayC, public DataObserverC, public ICIAPageC {
    Q_OBJECT
public:
    static constexpr int TYPE = 51;
    static constexpr int TARGET_EFFECT = 10;
    // The own context's mode in which effects are edited blind.
    static constexpr int MODE_EFFECTS = 10;
    static constexpr std::array<int, 3> kObservedKinds = {21, 3, 8};
    static constexpr int kPartButtons = 10;
    // Console keys and the queue's input kind and feed modes.
    enum KeyE {
        KEY_PART = 25,
        KEY_ENTER = 38,
        KEY_EFFECT = 118,
        KEY_DURATION = 277,
        KEY_CYCLE_TIME = 279,
        KEY_GROUPING = 395,
        KEY_TRAIL = 396,
        KEY_ENTRY = 410,
        KEY_SCALE = 423,
        KEY_CYCLES = 449,
        KEY_PARAMETERS = 461,
        KEY_EXIT = 466,
        KEY_TYPE = 485,
        KEY_ATTRIBUTES = 490,
        KEY_ENTRY_TIME = 532,
        KEY_EXIT_TIME = 533,
        KEY_RESET_COMMAND = 552,
    };
    static constexpr int INPUT_TYPED = 6;
    static constexpr int FEED_NORMAL = 0;
    static constexpr int FEED_END_COMMAND = 5;
    // ShowItemSelection's soft-key mode codes.
    enum ModeCodeE {
        CODE_TYPE = 28,
        CODE_ENTRY = 29,
        CODE_EXIT = 30,
        CODE_ATTRIBUTES = 31,
        CODE_LOOP = 32,
        CODE_GROUPING = 33,
        CODE_TRAIL = 34,
        CODE_TYPE_CHOICE = 45,
        CODE_BUTTON_STRIP = 56,
    };
    // The property buttons, in member order.
    enum PropertyE {
        P_GROUPING,
        P_TRAIL,
        P_ENTRY,
        P_ENTRY_TIME,
        P_EXIT,
        P_EXIT_TIME,
        P_DURATION,
        P_TYPE,
        P_PARAMETERS,
        P_CYCLE_TIME,
        P_SCALE,
        P_ATTRIBUTES,
        PROPERTIES
    };

    // editor: the pattern editor's and the item panel's services (their
    // context is the page's too; a null notifier: the display services');
    // source: soft keys, running effects and the input queue; keys: the
    // button strip's parameter keys (null: an empty strip). None is owned.
    DisplayCIARCEC(QWidget* parent, const PatternEditorServicesC& editor, IEffectPagesSourceC* source,
                   ParameterKeyManager* keys = nullptr);
    ~DisplayCIARCEC() override;

    int GetDisplayType() const override { return TYPE; }
    bool IsWidePage() const override { return true; }
    bool IsTallPage() const override { return true; }
    ICIAPageC* GetCIAPage() override { return this; }
    void DoRefresh() override;

    // ---- the CIA manager ----
    void ShowItemSelection(int code);
    void ForwardSlotSelection(int kind);
    QPatternEditorControl* GetPatternEditor() const;
    void HandleArgument(int argument) override { ShowItemSelection(argument); }
    void HandleCategory(int category) override { ForwardSlotSelection(category); }
    QWidget* GetEditingItem() const override { return GetPatternEditor(); }

    // ---- for the tests and the gallery ----
    CIASelectionControlC* Property(int index) const { return m_Properties.at(static_cast<std::size_t>(index)); }
    CIARCEItemSelectionC* ItemSelection() const { return m_ItemSelection; }
    QPatternEditorControl* PatternEditor() const { return m_PatternEditor; }
    DisplayCIAButtonArrayC* ButtonArray() const { return m_ButtonArray; }
    QWidget* ShownPanel() const { return m_ShownPanel; }
    CIASelectionControlC* ActiveControl() const { return m_ActiveControl; }
    const QString& EffectLabel() const { return m_EffectLabel; }
    // The title as the page draws it (empty: none) and whether it is in the
    // changed colour; reads the running effects under the context lock.
    QString TitleText(bool* changed = nullptr);

public Q_SLOTS:
    void GroupingPressed();
    void TrailPressed();
    void EntryPressed();
    void EntryTimePressed();
    void ExitPressed();
    void ExitTimePressed();
    void LoopPressed();
    void OptionsPressed();
    void ParamsPressed();
    void SizePressed();
    void TimePressed();
    void TypePressed();
    void Part1ButtonPressed() { PartPressed(1); }
    void Part2ButtonPressed() { PartPressed(2); }
    void Part3ButtonPressed() { PartPressed(3); }
    void Part4ButtonPressed() { PartPressed(4); }
    void Part5ButtonPressed() { PartPressed(5); }
    void Part6ButtonPressed() { PartPressed(6); }
    void Part7ButtonPressed() { PartPressed(7); }
    void Part8ButtonPressed() { PartPressed(8); }
    void Part9ButtonPressed() { PartPressed(9); }
    void Part10ButtonPressed() { PartPressed(10); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void LayoutControls();
    void SetValues(EffectC& effect, double part);
    // ---- commands (DisplayCIARCECommands.cpp) ----
    void SendEffectCommandHeader(bool withStep);
    void QueueKey(int key);
    void QueueProperty(int key);
    // The current effect's kind and cycle count, read under the lock with
    // the owner label; kind 0 and no cycles without an effect.
    void ResolveEffect(const char* owner, int& kind, int& cycles);
    void PartPressed(int part);

    PatternEditorServicesC m_Services;
    IEffectPagesSourceC* m_Source;
    QPixmap m_TabPixmap;
    QFont m_SmallFont;
    QFont m_TitleFont;
    QString m_EffectLabel;
    std::array<CIASelectionControlC*, PROPERTIES> m_Properties{};
    std::array<SoftSelectButtonC*, kPartButtons> m_PartButtons{};
    CIARCEItemSelectionC* m_ItemSelection = nullptr;
    QPatternEditorControl* m_PatternEditor = nullptr;
    DisplayCIAButtonArrayC* m_ButtonArray = nullptr;
    CIASelectionControlC* m_ActiveControl = nullptr;
    QWidget* m_ShownPanel = nullptr;
};
