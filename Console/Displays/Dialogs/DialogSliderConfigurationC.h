#pragma once
// The fader page configuration dialog: edits the show's fader pages one
// page at a time, column by column (submaster, playback or grand master,
// and the number it drives), keeps the edits local, asks before edits
// would be lost ("confirming": OK shown, Cancel reads "Cancel", kind and
// number input ignored), checks the numbers (playbacks 1..30, grand
// masters 1..3, submasters 1..300) and writes the whole page back under
// the context lock ("DialogSliderConfigurationC CheckAndSaveCurrentPage").
//
// A column whose entry is "none" stays none (no kind button selected): it
// counts as unchanged while untouched, is written back as "none" with an
// empty target and is not validated; a kind button assigns it. A frameless
// modal QDialog the workspace runs with exec(). GUI thread only.

#include "Console/Displays/Dialogs/ISliderPageStoreC.h"
#include "Controls/SoftSelectButtonC.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <array>
#include <memory>

class DialogSliderConfigurationC : public QDialog {
    Q_OBJECT

public:
    static constexpr int COLUMNS = 10;
    static constexpr int PAGES = 30;
    static constexpr int KIND_SUBMASTER = 0;
    static constexpr int KIND_PLAYBACK = 1;
    static constexpr int KIND_GRANDMASTER = 2;
    static constexpr int KIND_NONE = 3;
    static constexpr int NO_COLUMN = 11;
    static constexpr int MAX_DIGITS = 3;
    static constexpr int WIDTH = 1010;
    static constexpr int HEIGHT = 260;

    DialogSliderConfigurationC(QWidget* parent, std::shared_ptr<ISliderPageStoreC> store);
    ~DialogSliderConfigurationC() override;

    // The check, question, validation and save of the page; true when the
    // caller may go on. key: Qt::Key_Escape, Key_Return, Key_Up or Key_Down.
    bool CheckAndSaveCurrentPage(int key);

    int Page() const { return m_Page; }
    int SelectedColumn() const { return m_SelectedColumn; }
    bool IsConfirming() const { return m_Confirming; }
    int Kind(int column) const { return m_Kinds.at(static_cast<std::size_t>(column)); }
    int Target(int column) const { return m_Targets.at(static_cast<std::size_t>(column)); }
    SoftSelectButtonC& KindButton(int kind, int column);
    SoftSelectButtonC& MapButton(int column) { return *m_MapButtons.at(static_cast<std::size_t>(column)); }
    SoftSelectButtonC& OkButton() { return m_OkButton; }
    SoftSelectButtonC& CancelButton() { return m_CancelButton; }
    SoftSelectButtonC& UpButton() { return m_PageUpButton; }
    SoftSelectButtonC& DownButton() { return m_PageDownButton; }

public Q_SLOTS:
    void PageUp();
    void PageDown();
    void Ok();
    void Cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ChooseKind(int column, int kind);
    void SelectMapButton(int column);
    void LoadPageKinds();
    void RefreshColumn(int column);
    void RefreshColumns();
    void CloseChecked();
    void StepPage(int delta);
    void TypeDigit(QChar digit);
    void Backspace();
    bool Validate();
    void Save();
    QString TypeName(int column) const;

    std::shared_ptr<ISliderPageStoreC> m_Store;
    std::array<SoftSelectButtonC*, COLUMNS> m_SubButtons;
    std::array<SoftSelectButtonC*, COLUMNS> m_PBButtons;
    std::array<SoftSelectButtonC*, COLUMNS> m_GMButtons;
    std::array<SoftSelectButtonC*, COLUMNS> m_MapButtons;
    SoftSelectButtonC m_PageUpButton;
    SoftSelectButtonC m_PageDownButton;
    SoftSelectButtonC m_OkButton;
    SoftSelectButtonC m_CancelButton;
    QFont m_DialogFont;
    std::array<int, COLUMNS> m_Kinds{};
    std::array<int, COLUMNS> m_Targets{};
    int m_Page = 0;
    int m_SelectedColumn = NO_COLUMN;
    bool m_Confirming = false;
    QString m_DigitBuffer;
    int m_PendingAction = 0;
};
