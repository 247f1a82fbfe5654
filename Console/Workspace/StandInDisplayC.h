#pragma once
// The display of a type whose class is not built yet: a real DisplayC that
// answers its type id, names itself in its title and on screen, and keeps
// what the workspace and the CIA manager hand it (request arguments, sub-
// pages, categories, the advisory, the fader module's pair state), so that
// layouts, activation and the module slots work with every type. A type's
// own class replaces it by registering its constructor with the display
// factory. Owned by its Qt parent; GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/ICIAPageC.h"
#include "Console/Displays/Base/IFaderModuleC.h"

#include <QString>

#include <vector>

class DisplayFactoryC;

class StandInDisplayC : public DisplayC, public ICIAPageC, public IFaderModuleC {
    Q_OBJECT

public:
    // How a page sits in the CIA (see CIAManagerC).
    struct PageShapeC {
        bool wide = false;
        bool tall = false;
        bool wantsFocus = false;
    };

    // The CIA's fixed rows and side page, which no request names by type
    // (the button strip and the option labels carry their display types,
    // the others ids of their own, outside the display types).
    static constexpr int TYPE_BUTTON_ARRAY = 16;
    static constexpr int TYPE_MESSAGE_LINE = 1002;
    static constexpr int TYPE_COMMAND_LINE = 1003;
    static constexpr int TYPE_OPTION_LABELS = 39;
    static constexpr int TYPE_SOFT_KEY_LABELS = 1005;

    StandInDisplayC(int type, QWidget* parent);
    StandInDisplayC(int type, QWidget* parent, PageShapeC shape);

    // The shape the CIA pages of the type take until their classes exist.
    static PageShapeC ShapeOf(int type);
    // The name of the type (the title of a stand-in).
    static QString NameOf(int type);
    // Installs a stand-in constructor for every type of the factory's table
    // that has none (the tab displays and the modules).
    static void RegisterMissing(DisplayFactoryC& factory);

    // ---- IDisplayC ----
    int GetDisplayType() const override { return m_type; }
    bool IsWidePage() const override { return m_shape.wide; }
    bool IsTallPage() const override { return m_shape.tall; }
    bool WantsFocus() const override { return m_shape.wantsFocus; }
    void SetFocused(bool focused) override { m_focused = focused; }
    QString GetTitle() const override { return NameOf(m_type); }
    void HandleKey(int key) override { m_keys.push_back(key); }
    ICIAPageC* GetCIAPage() override { return this; }
    IFaderModuleC* GetFaderModule() override;

    // ---- ICIAPageC ----
    void HandleArgument(int argument) override { m_arguments.push_back(argument); }
    void SetEffectHistory(bool effects) override { m_effectHistory.push_back(effects ? 1 : 0); }
    void SelectSubPage(int index) override { m_subPage = index; }
    void HandleCategory(int category) override { m_categories.push_back(category); }
    void HandleModeKey(int key) override { m_keys.push_back(key); }
    void SetAdvisory(int kind, const QString& text, int flag1, const std::vector<std::int32_t>& list1,
                     const std::vector<std::int32_t>& list2, int flag2) override;
    int GetAdvisoryKind() const override { return m_advisoryKind; }
    void SetSoftKeys(const std::vector<int>& keys) override { m_softKeys = keys; }
    void PressOk() override { ++m_okPresses; }
    void SetReturnRequest(const CIARequestC& request) override { m_returnRequest = request; }
    void DoClose() override { ++m_closes; }

    // ---- IFaderModuleC ----
    int GetLayout() const override { return m_layout; }
    bool IsExpanded() const override { return m_expanded; }
    void LeaveExpanded() override { m_expanded = false; }
    void SetPairMode(bool on, bool top) override;
    void SetView(int view) override { m_view = view; }
    TObjectId GetTarget(bool top) const override { return top ? m_topTarget : m_bottomTarget; }
    void SetTarget(bool top, const TObjectId& target) override { (top ? m_topTarget : m_bottomTarget) = target; }
    int GetPage(bool top) const override { return top ? m_topPage : m_bottomPage; }
    void SetPage(bool top, int page) override { (top ? m_topPage : m_bottomPage) = page; }
    int GetSelectionValue() const override { return m_selection; }
    void SetSelectionValue(int value) override { m_selection = value; }
    void ButtonEvent(int buttonId, int action, int slot) override;

    // What it was handed (read by its owner's tests and the gallery).
    std::vector<int> m_arguments;
    std::vector<int> m_effectHistory;
    std::vector<int> m_categories;
    std::vector<int> m_keys;
    std::vector<int> m_softKeys;
    std::vector<int> m_buttonEvents;
    int m_subPage = -1;
    int m_advisoryKind = 0;
    QString m_advisoryText;
    int m_okPresses = 0;
    int m_closes = 0;
    CIARequestC m_returnRequest;
    bool m_focused = false;
    int m_layout = LAYOUT_50;
    bool m_expanded = false;
    bool m_pairMode = false;
    bool m_pairTop = false;
    int m_view = 0;
    TObjectId m_topTarget;
    TObjectId m_bottomTarget;
    int m_topPage = 0;
    int m_bottomPage = 0;
    int m_selection = 0;

Q_SIGNALS:
    // The 100/50 button of a fader module (the module, expand, top half).
    void pressed100(QWidget* module, bool expand, bool top);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_type;
    PageShapeC m_shape;
};
