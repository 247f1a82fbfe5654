#pragma once
// The effect editor page's panel of choices for the property being edited
// (grouping, options, entry, exit, type, trail, loop): a grid of buttons,
// each showing one value, selected when the effect has it, and carrying the
// command that sets it; a press queues that command after the reset key.
// The panel changes no show data and keeps no copy of the effect.
//
// GUI thread. UpdateTheButtons reads the effect under the context lock
// (owner "CIARCEItemSelectionC UpdateTheButtons"), taken after the current
// target is read.

#include <QWidget>

#include <vector>

class CIARCEItemButtonC;
class EffectC;
class IControlCommandQueueC;
class IPatternEditorContextC;

class CIARCEItemSelectionC : public QWidget {
    Q_OBJECT
public:
    enum ItemType {
        ITEM_NONE = 0,
        ITEM_GROUPING = 1,
        ITEM_OPTIONS = 2,
        ITEM_ENTRY = 3,
        ITEM_EXIT = 4,
        ITEM_TYPE = 6,
        ITEM_TRAIL = 7,
        ITEM_LOOP = 8,
    };
    static constexpr int kButtonWidth = 76;
    static constexpr int kButtonHeight = 48;
    // Item types other than "none" change the buttons only from this many.
    static constexpr int kMinimumButtons = 5;

    // context and commands may be null (no effect is read, nothing queued);
    // neither is owned.
    CIARCEItemSelectionC(QWidget* parent, IPatternEditorContextC* context, IControlCommandQueueC* commands);
    ~CIARCEItemSelectionC() override;

    void SetItemType(int type);
    // The effect editor's name for SetItemType.
    void SetMode(int type) { SetItemType(type); }
    int GetItemType() const { return m_itemType; }

    void BuildButtons();
    void UpdateTheButtons();

    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
    CIARCEItemButtonC* Button(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct EffectViewC;
    void FillGrouping(const EffectViewC& view);
    void FillTrail(const EffectViewC& view);
    void FillLoop(const EffectViewC& view);
    void FillEntry(const EffectViewC& view);
    void FillExit(const EffectViewC& view);
    void FillOptions(const EffectViewC& view);
    void FillType(const EffectViewC& view);

    IPatternEditorContextC* m_context;
    IControlCommandQueueC* m_commands;
    int m_itemType = ITEM_NONE;
    std::vector<CIARCEItemButtonC*> m_buttons;
};
