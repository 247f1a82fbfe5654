#pragma once
// The patch page's fixture-type chooser. At level 0 it shows the fixture
// types as 78 touch buttons (13 x 6, seven columns used) in three browse
// modes: Show (the types the patch uses and the default type, 35 a page),
// Manufacturer (ten library manufacturers on the left, twenty types of the
// chosen one on the right) and User (the user-created types of "Custom").
// A press on a type types its manufacturer and model names and Enter into
// the command line, which patches the type; nothing else is called.
//
// From the User mode it edits the user-created types in four more levels:
// 1 the list of user types (CIAPatchTypeSelectorFixtures.cpp), 2 the
// parameters of a "Custom" type and 4 the parameter-type picker
// (CIAPatchTypeSelectorParameters.cpp), 3 the ranges of a parameter
// (CIAPatchTypeSelectorRanges.cpp). Every change is made on a copy that
// replaces the stored description in the fixture library, under the
// context lock; the library file's own types are never changed.
//
// Nothing of the library is kept between calls but keys: a show load frees
// the descriptions. The library-manufacturer map is rebuilt on a new show
// and a library reload (data kinds 3 and 36); the patch's refresh is kind
// 18. Names reach the command line only as single words (IsQueueableName); a
// name that is not one is told to the operator on the message line.
//
// GUI thread. Reading and changing the library takes the context lock
// (LibraryGuardC); the label dialog runs with the lock released.

#include "Acn/Ids/CUUID.h"
#include "Console/Core/DataObserverC.h"
#include "Controls/QGridControl.h"
#include "Controls/SoftSelectButtonC.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <vector>

class CIAPatchTypeButtonC;
class DataNotifierC;
class FixtureDescC;
class FixtureDescListC;
class FixtureModeC;
class FixtureParameterC;
class IControlCommandQueueC;
class IPatchTypeContextC;
class SubKind2FixtureDescC;

class CIAPatchTypeSelectorC : public QWidget, public DataObserverC {
    Q_OBJECT
public:
    enum Mode { MODE_SHOW = 2, MODE_MANUFACTURER = 3, MODE_USER = 4 };
    enum Level {
        LEVEL_BROWSE = 0,
        LEVEL_FIXTURES = 1,
        LEVEL_PARAMETERS = 2,
        LEVEL_RANGES = 3,
        LEVEL_PARAMETER_TYPES = 4,
    };
    enum QuestionKind { QUESTION_NONE = 0, QUESTION_DELETE = 1, QUESTION_NOTICE = 2, QUESTION_NAME_USED = 3 };
    // The label sets of the soft keys.
    enum LabelSet {
        LABELS_BROWSE = 0,
        LABELS_CUSTOM_FIXTURE,
        LABELS_OTHER_FIXTURE,
        LABELS_PARAMETERS,
        LABELS_RANGES,
        LABELS_PARAMETER_TYPES,
        LABEL_SET_COUNT,
    };
    // Grid columns of the levels.
    enum FixtureColumn { FIXTURE_NUMBER = 0, FIXTURE_TYPE = 1, FIXTURE_PARAMETERS = 2 };
    enum ParameterColumn {
        PARAMETER_NUMBER = 0,
        PARAMETER_TYPE = 1,
        PARAMETER_SIZE = 2,
        PARAMETER_DMX = 3,
        PARAMETER_LDMX = 4,
        PARAMETER_HOME = 5,
        PARAMETER_RANGES = 6,
    };
    enum RangeColumn {
        RANGE_NUMBER = 0,
        RANGE_MIN = 1,
        RANGE_MAX = 2,
        RANGE_USER_MIN = 3,
        RANGE_USER_MAX = 4,
        RANGE_LABEL = 5,
    };

    static constexpr int kTotalColumns = 13;
    static constexpr int kVisibleColumns = 7;
    static constexpr int kRows = 6;
    static constexpr int kButtonCount = kTotalColumns * kRows;
    static constexpr int kPagerRow = 5;
    static constexpr int kButtonLeft = 1;
    static constexpr int kButtonTop = 2;
    static constexpr int kColumnStep = 76;
    static constexpr int kRowStep = 48;
    static constexpr int kButtonWidth = 75;
    static constexpr int kButtonHeight = 47;
    static constexpr int kTabCount = 7;
    static constexpr int kTabWidth = 76;
    static constexpr int kTabHeight = 36;
    static constexpr int kShowTypesPerPage = 35;
    static constexpr int kManufacturersPerPage = 10;
    static constexpr int kTypesPerPage = 20;
    static constexpr int kParameterTypesPerPage = 50;
    static constexpr int kCategoryCount = 8;
    // The width the chooser leaves to the soft-key labels at level 0.
    static constexpr int kLabelRowWidth = 457;
    // A slot offset (DMX, LDMX) and the footprint stay within one universe.
    static constexpr int kMaxSlot = 512;
    static constexpr int kEnterKey = 38;
    static constexpr const char* kCustomManufacturer = "Custom";
    // The default type of a new patch entry.
    static constexpr const char* kDefaultTypeKey = "1631553D-CE8B-416F-B9C8-D8269CBA7F43";

    // context, commands and notifier may be null (nothing read, queued or
    // registered then); none is owned.
    CIAPatchTypeSelectorC(QWidget* parent, IPatchTypeContextC* context, IControlCommandQueueC* commands,
                          DataNotifierC* notifier);
    ~CIAPatchTypeSelectorC() override;

    int SoftKey(int index);
    // Keys of levels 1 to 4 (Qt key codes, '0' to '9' and '-').
    int HandleKey(int key);
    // The patch page passes null: no type is ever marked.
    void SetCurrentType(const FixtureDescC* type);
    int ShowMode(int mode);
    void ShowTypesOf(const QString& manufacturer);
    // Queues the type's manufacturer and model names and Enter; nothing
    // (logged) when the key finds no fixture type or a name may not be
    // queued.
    void TypePressed(const CUUID& key);
    void SetManufacturerPage(int page);
    void SetCategoryPage(int page);
    void SetParameterTypePage(int page);
    void SetTypePage(int page);
    void AskQuestion(int kind, const QString& text);
    void CloseQuestion();
    void DoRefresh() override;
    void BuildLibraryManufacturers();
    void BuildUserFixtures();
    // A press on one of the chooser's buttons.
    void ButtonPressed(CIAPatchTypeButtonC* button);

    // A stored name as shown on a button: '_' as blanks.
    static QString ShownName(const QString& name);

    // ---- read back by the owner and the tests ----
    int Level() const { return m_level; }
    int CurrentMode() const { return m_mode; }
    bool QuestionShowing() const { return m_questionShowing; }
    int QuestionKindShown() const { return m_questionKind; }
    QString QuestionText() const { return m_questionText; }
    CIAPatchTypeButtonC* Button(int column, int row) const;
    SoftSelectButtonC& OkButton() { return m_okButton; }
    SoftSelectButtonC& CancelButton() { return m_cancelButton; }
    QGridControl& Grid() { return m_grid; }
    int TypePage() const { return m_typePage; }
    int TypePageCount() const { return m_typePageCount; }
    int ManufacturerPage() const { return m_manufacturerPage; }
    int ManufacturerPageCount() const { return m_manufacturerPageCount; }
    int ParameterTypePage() const { return m_parameterTypePage; }
    int ParameterTypePageCount() const { return m_parameterTypePageCount; }
    int CurrentCategory() const { return m_currentCategory; }
    QString CurrentManufacturer() const { return m_currentManufacturer; }
    int GridRows() const { return m_gridRows; }
    int FixtureTop() const { return m_fixtureTop; }
    int CurrentFixture() const { return m_currentFixture; }
    int FixtureColumn() const { return m_fixtureColumn; }
    int ParameterTop() const { return m_parameterTop; }
    int CurrentParameter() const { return m_currentParameter; }
    int ParameterColumn() const { return m_parameterColumn; }
    int RangeTop() const { return m_rangeTop; }
    int CurrentRange() const { return m_currentRange; }
    int RangeColumn() const { return m_rangeColumn; }
    QString EditBuffer() const { return m_editBuffer; }
    // The key of the fixture being edited; null when none.
    const CUUID* SelectedKey() const { return m_hasSelectedKey ? &m_selectedKey : nullptr; }
    // The soft-key label of the tab in the current level; empty for none.
    QString TabLabel(int tab) const;

public Q_SLOTS:
    void DoConfirm();
    void DoCancel();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Holds the context lock for the outermost scope of a call; nested
    // guards only count. RunLabelDialog releases it for the dialog.
    class LibraryGuardC {
    public:
        explicit LibraryGuardC(CIAPatchTypeSelectorC& owner);
        ~LibraryGuardC();
        LibraryGuardC(const LibraryGuardC&) = delete;
        LibraryGuardC& operator=(const LibraryGuardC&) = delete;

    private:
        CIAPatchTypeSelectorC& m_owner;
    };

    struct CategoryC {
        int code = 0;
        QString name;
        std::vector<std::pair<int, QString>> types;
    };

    // ---- shared (CIAPatchTypeSelectorC.cpp) ----
    FixtureDescListC* Library() const;
    bool RunLabelDialog(int prompt, QString& text);
    void BuildLabelSets();
    void BuildParameterCategories();
    void ShowBrowseMode();
    void ClearPanel();
    void ShowColumns(int last, int hidden);
    void QueueTypeNames(const QString& manufacturer, const QString& model);
    // The current fixture of the user list; null when none.
    FixtureDescC* CurrentFixtureDesc() const;
    bool HasCurrentFixture() const;
    // A copy of the fixture as a sub-kind 2 description with its footprint.
    static std::unique_ptr<SubKind2FixtureDescC> CopyFixtureDesc(const FixtureDescC& fixture);
    static int Footprint(const FixtureDescC& fixture);
    // Replaces the stored description by the copy in one batch of the
    // library (the patch is checked once, with the copy in). Needs the guard.
    bool ReplaceStored(const FixtureDescC& stored, SubKind2FixtureDescC& copy);
    // After a change: the list again, the fixture by its key, scrolled to.
    void FollowFixture();
    void RefreshGrid();
    void SetRowCells(int row, int columns, const std::vector<QString>& texts, int currentColumn);

    // ---- level 1 (CIAPatchTypeSelectorFixtures.cpp) ----
    void SetupGrid();
    void FillFixtureList();
    void ScrollToCurrentFixture();
    static void ScrollTo(int current, int& top, int rows, int count);
    void SelectFixtureByKey(const CUUID& key);
    QString NewFixtureName() const;
    void NewFixture();
    void CopyFixture();
    void RemoveFixture();
    void RenameFixture();
    void OpenFixtureList();
    void CloseFixtureList();
    void OpenParameterGrid();
    void FixtureListKey(int key);

    // ---- levels 2 and 4 (CIAPatchTypeSelectorParameters.cpp) ----
    FixtureParameterC* CurrentParameterOf(FixtureDescC& fixture) const;
    int ParameterCount() const;
    void FillParameterGrid();
    void ScrollToCurrentParameter();
    static int RenumberSlots(FixtureModeC& mode);
    int FirstFreeParameterType(const FixtureModeC& mode);
    bool IsWheelParameter(int id) const;
    QString ParameterTypeName(int id) const;
    void NewParameter();
    void InsertParameter();
    void AddParameterAt(int position, bool insert);
    void DeleteParameter();
    void ToggleParameterSize();
    static void RescaleForSize(FixtureParameterC& parameter, int oldCount);
    void LoadParameterCellText();
    void LimitParameterInput();
    void CommitParameterValue(const QString& text);
    void ParameterGridKey(int key);
    void CloseParameterGrid();
    void OpenParameterTypes();
    void CloseParameterTypes();
    void ShowParameterTypeButtons();
    void ShowCategoryButtons();
    void ShowParameterTypes();
    void SelectCategory(const QString& name);
    void PickParameterType(const QString& name);

    // ---- level 3 (CIAPatchTypeSelectorRanges.cpp) ----
    int RangeCount() const;
    void OpenRangeGrid();
    void CloseRangeGrid();
    void FillRangeGrid();
    void ScrollToCurrentRange();
    void NewRange();
    void InsertRange();
    void AddRangeAt(int position, bool insert);
    void DeleteRange();
    void EditRangeLabel();
    void CommitRangeValue(const QString& text);
    void LoadRangeCellText();
    void LimitRangeInput();
    void RangeLimits(int column, long long& lower, long long& upper) const;
    void RangeGridKey(int key);

    SoftSelectButtonC m_okButton;
    SoftSelectButtonC m_cancelButton;
    bool m_questionShowing = false;
    QPixmap m_activeTabImage;
    QPixmap m_inactiveTabImage;
    QPixmap m_noTabImage;
    QFont m_tabFont;
    QFont m_questionFont;
    int m_questionKind = QUESTION_NONE;
    QString m_questionText;
    CUUID m_selectedKey;
    bool m_hasSelectedKey = false;
    QString m_currentManufacturer;
    int m_mode = MODE_SHOW;
    int m_visibleColumns = kVisibleColumns;
    std::array<CIAPatchTypeButtonC*, kButtonCount> m_buttons{};
    // Library types by manufacturer, kept by key.
    std::map<QString, std::vector<CUUID>> m_libraryManufacturers;
    // Valid only under the guard that built them (BuildUserFixtures).
    std::map<QString, std::vector<FixtureDescC*>> m_userManufacturers;
    std::vector<FixtureDescC*> m_userFixtures;
    int m_manufacturerPageCount = 1;
    int m_manufacturerPage = 0;
    int m_categoryPageCount = 0;
    int m_categoryPage = 0;
    int m_parameterTypePageCount = 0;
    int m_parameterTypePage = 0;
    int m_typePageCount = 1;
    int m_typePage = 0;
    int m_gridRows = 0;
    int m_fixtureTop = 0;
    int m_currentFixture = -1;
    int m_fixtureColumn = 0;
    int m_parameterTop = 0;
    int m_currentParameter = -1;
    int m_parameterColumn = 0;
    int m_rangeTop = 0;
    int m_currentRange = -1;
    int m_rangeColumn = 0;
    QGridControl m_grid;
    int m_level = LEVEL_BROWSE;
    bool m_gridRepaintPending = true;
    QString m_editBuffer;
    QString m_savedCellText;
    std::array<CategoryC, kCategoryCount> m_categories;
    int m_currentCategory = 0;
    int m_currentLabelSet = LABELS_CUSTOM_FIXTURE;
    std::array<std::array<QString, kTabCount>, LABEL_SET_COUNT> m_labelSets;
    // Grid tables: margins and the header font.
    int m_cellMargins = 0;
    int m_headerFont = 0;
    int m_guardDepth = 0;
    bool m_guardLocked = false;
    IPatchTypeContextC* m_context;
    IControlCommandQueueC* m_commands;
};
