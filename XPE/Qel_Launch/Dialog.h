#pragma once
// The shell's message box: a frameless dialog with the framed look
// (texture 7 in 6-pixel strips round texture 5), a Group carrying the title,
// the word-wrapped message and one of four fixed button sets, centred on the
// page area (Graphics::ContentArea) and never wider than half of it. The
// owner runs it with exec() and reads the result:
//
//   DIALOG_YES_NO             Yes 1, No 0
//   DIALOG_LATEST_EVERYTHING  Latest 1, Everything 0
//   DIALOG_OVERWRITE          Yes 1, No 0, "Yes, Always Overwrite" 2,
//                             "No, Never Overwrite" 3
//   DIALOG_OK                 Ok 1
//
// GUI thread.

#include <QDialog>

class Button;
class Group;
class QLabel;

enum DialogButtonSetE {
    DIALOG_YES_NO = 1,
    DIALOG_LATEST_EVERYTHING = 2,
    DIALOG_OVERWRITE = 3,
    DIALOG_OK = 4,
};

class Dialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int MIN_WIDTH = 300;
    static constexpr int MARGIN = 24;
    static constexpr int BORDER = 6;
    // The results of the overwrite set's second row.
    static constexpr int RESULT_ALWAYS = 2;
    static constexpr int RESULT_NEVER = 3;

    // focusNo: the "No" button (sets 1 and 3) takes the focus when shown.
    Dialog(const QString& title, const QString& message, int buttonSet, QWidget* parent = nullptr,
           bool focusNo = false);

    void setText(const QString& text);
    QString text() const;
    // The button that takes the focus when shown (null: none).
    Button* FocusButton() const { return m_focusButton; }
    // The half of the page area's width the dialog stays within.
    static int MaximumWidth();

public Q_SLOTS:
    void extendedDone1();
    void extendedDone2();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Button* AddButton(class QBoxLayout& row, const QString& text);

    Group* m_group;
    QLabel* m_message;
    Button* m_focusButton = nullptr;
};
