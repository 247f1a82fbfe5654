#pragma once
// The patch page's wheel chooser: the wheels of one wheel parameter of the
// channels being patched (colour, effect and gobo wheels, scrollers), in
// three modes:
// - list (0): the library's wheels of the parameter's kind on ten buttons;
//   a choice assigns the wheel through the command line; the grid on the
//   left shows the frames of the selected wheel;
// - edit (1): the frames of a user wheel are inserted, deleted, edited and
//   the wheel is relabelled; a tap on the grid selects a frame;
// - content picker (2): what one frame holds is picked from the library's
//   gels, colours, gobos and effects, by group, sub-group and item, on all
//   42 buttons (CIAPatchWheelSelectorPicker.cpp).
// A display of its own (type -1) and a data observer (kinds 18, 36, 19, 3
// and 23); in list mode a change refreshes the wheels and the frames.
//
// Wheels are changed only on copies that replace the library's description,
// under the context lock; a library wheel is never edited or deleted.
// Names reach the command line only as single words (IsQueueableName); a
// name that is not one is told to the operator on the message line.
// Nothing is kept of the library between calls but indexes, checked against
// the lists of the moment: a show load frees the descriptions.
//
// GUI thread. Reads of the library and the patch take the context lock.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Controls/QGridControl.h"

#include <QFont>
#include <QPixmap>
#include <QString>

#include <array>
#include <vector>

class CUUID;
class DataNotifierC;
class FixtureManufacturerC;
class GenericDescC;
class IControlCommandQueueC;
class IPatchWheelContextC;
class SoftSelectButtonC;
class WheelDescC;

class CIAPatchWheelSelectorC : public DisplayC, public DataObserverC {
    Q_OBJECT
public:
    enum Mode { MODE_LIST = 0, MODE_EDIT = 1, MODE_PICKER = 2 };
    enum ContentKind { CONTENT_GEL = 0, CONTENT_COLOR = 1, CONTENT_GOBO = 2, CONTENT_EFFECT = 3, CONTENT_KINDS = 4 };
    enum WheelKind { WHEEL_SCROLLER = 1, WHEEL_COLOR = 2, WHEEL_EFFECT = 3, WHEEL_GOBO = 4 };

    static constexpr int kColumns = 7;
    static constexpr int kRows = 6;
    static constexpr int kButtonCount = kColumns * kRows;
    static constexpr int kButtonWidth = 76;
    static constexpr int kButtonHeight = 47;
    static constexpr int kRowStep = 48;
    static constexpr int kMargin = 2;
    static constexpr int kTabCount = 7;
    static constexpr int kTabWidth = 76;
    static constexpr int kTabHeight = 36;
    static constexpr int kWheelsPerPage = 10;
    static constexpr int kGroupsPerPage = 10;
    static constexpr int kItemsPerPage = 15;
    // The first frame row of the grid; row 0 is the title.
    static constexpr int kFirstFrameRow = 1;
    static constexpr int kShownFrameRows = 5;
    static constexpr int kInitialParameterType = 15;
    // The grid's skins, in the order they are added.
    enum GridSkin {
        SKIN_HEADER_LEFT = 0,
        SKIN_HEADER_CENTER,
        SKIN_HEADER_RIGHT,
        SKIN_LEFT,
        SKIN_CENTER,
        SKIN_RIGHT,
        SKIN_LEFT_SELECTED,
        SKIN_CENTER_SELECTED,
        SKIN_COUNT
    };
    // The data kinds the chooser observes.
    static constexpr std::array<int, 5> kObservedKinds = {18, 36, 19, 3, 23};

    // context, commands and notifier may be null (nothing read, queued or
    // registered then); none is owned.
    CIAPatchWheelSelectorC(QWidget* parent, IPatchWheelContextC* context, IControlCommandQueueC* commands,
                           DataNotifierC* notifier);
    ~CIAPatchWheelSelectorC() override;

    void SetParameterType(int type);
    void ShowWheelList();
    // The tab actions of the current mode (0 to 6); also the seven
    // parameter-category keys while the patch page shows the chooser.
    void TabPressed(int tab);
    void DoRefresh() override;

    // The wheel kind of a parameter type.
    static int GetWheelKind(int parameterType);
    // The gobo image file of a key: "<key>.png" in the gobo folder below the
    // working directory, found without regard to case; empty when absent.
    static QString GoboFile(const CUUID& key);

    // ---- read back by the owner and the tests ----
    int GetMode() const { return m_mode; }
    int GetParameterType() const { return m_parameterType; }
    int SelectedWheel() const { return m_selectedWheel; }
    int WheelPage() const { return m_wheelPage; }
    int SelectedFrame() const { return m_selectedFrame; }
    int SelectedGroup() const { return m_selectedGroup; }
    int GroupPage() const { return m_groupPage; }
    int SelectedSubGroup() const { return m_selectedSubGroup; }
    int SubGroupPage() const { return m_subGroupPage; }
    int SelectedItem() const { return m_selectedItem; }
    int ItemPage() const { return m_itemPage; }
    int ContentKind() const { return m_contentKind; }
    bool IgnoresNextPress() const { return m_ignoreNextPress; }
    // The grid row the chooser last scrolled to (-1 before any).
    int ScrolledRow() const { return m_scrolledRow; }
    SoftSelectButtonC* Button(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }
    QGridControl& Grid() { return m_grid; }
    // The tab's label in the current mode; empty for a tab without one.
    QString TabLabel(int tab) const;

public Q_SLOTS:
    void gridNotify(uint code, int hitTest, int row, int column, QWidget* editor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetupGrid();
    void SetMode(int mode);
    void RefreshWheels();
    void RefreshFrames(bool rebuild);
    void AssignWheel(int index);
    // Tells the operator which name kept a command from being queued.
    void TellUntypeable(const QString& parameter, const QString& wheelName);
    void QueueName(const QString& text);
    QString GetAssignedWheelName();
    QString GetParameterName();
    // The library's wheels of the current kind; null without a library.
    // Needs the lock.
    const std::vector<WheelDescC*>* GetWheelList() const;
    int WheelCount() const;
    // The selected wheel of the list of this moment; null when none.
    WheelDescC* SelectedWheelDesc() const;
    // The placeholder of a content kind, looked up now; null when absent.
    GenericDescC* Placeholder(int kind) const;
    // Replaces the selected wheel by a copy with the frames given (members)
    // and, when name is not null, that name; the selection follows the
    // wheel to its new place. Takes the lock. False when refused.
    bool ReplaceSelectedWheel(const std::vector<GenericDescC*>& frames, const QString* name);
    // Adds the wheel (a new one, or a copy without key) and selects it.
    bool AddNewWheel(WheelDescC& wheel);
    QString NewWheelName() const;
    void ListTab(int tab);
    void EditTab(int tab);
    void LabelWheel();
    void ScrollGridTo(int row);
    void ScrollGridToEnd();
    int IndexOfWheel(const WheelDescC* wheel) const;

    // ---- content picker (CIAPatchWheelSelectorPicker.cpp) ----
    const std::vector<FixtureManufacturerC>* SelectContentKind(int kind);
    const std::vector<FixtureManufacturerC>* GroupList() const;
    void RefreshGroups();
    void RefreshSubGroups();
    void RefreshItems();
    void PickerPress(int x, int y);
    void PickerTab(int tab);
    void EditExistingFrame();
    void ReturnFromPicker(bool scrollToEnd);
    void SelectFirstEntries(bool withItem);

    int m_mode = MODE_LIST;
    bool m_ignoreNextPress = false;
    bool m_editingExistingFrame = false;
    bool m_scrollToFrame = false;
    QPixmap m_tabImage;
    QPixmap m_activeTabImage;
    QFont m_tabFont;
    std::array<SoftSelectButtonC*, kButtonCount> m_buttons{};
    QGridControl m_grid;
    int m_selectedFrame = 0;
    int m_selectedWheel = -1;
    int m_wheelPage = 0;
    int m_selectedGroup = -1;
    int m_groupPage = 0;
    int m_selectedSubGroup = -1;
    int m_subGroupPage = 0;
    int m_selectedItem = -1;
    int m_itemPage = 0;
    int m_contentKind = CONTENT_GEL;
    int m_editPosition = 0;
    int m_parameterType = kInitialParameterType;
    // Compared only, never followed: the wheel last seen assigned.
    const WheelDescC* m_assignedWheel = nullptr;
    int m_scrolledRow = -1;
    // The grid's colour swatch decoration.
    int m_swatch = -1;
    IPatchWheelContextC* m_context;
    IControlCommandQueueC* m_commands;
};
