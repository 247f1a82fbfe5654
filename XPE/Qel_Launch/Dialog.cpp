/*
 * Builds a framed message box whose buttons depend on the set number and whose exec() result tells
 * which one was clicked. The constructor lays out the group, the message and the button row, and
 * connects each button to accept, reject or one of the two extended slots. Width limits are fixed
 * at construction from the page area, while position and initial focus are settled each time the
 * box is shown.
 */
#include "XPE/Qel_Launch/Dialog.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Graphics.h"
#include "XPE/Qel_Launch/Group.h"
#include "XPE/Qel_Launch/ShellPainting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int BUTTON_MIN_WIDTH = 96;
constexpr int BUTTON_SPACING = 12;

} // namespace

Dialog::Dialog(const QString& title, const QString& message, int buttonSet, QWidget* parent, bool focusNo)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_group(new Group(title, this)),
      m_message(new QLabel(message, m_group))
{
    setMinimumWidth(MIN_WIDTH);
    // On a page area narrower than 600 pixels half the width is below MIN_WIDTH, for example 500 /
    // 2 = 250; no maximum is set then, as it would contradict the minimum.
    if (MaximumWidth() >= MIN_WIDTH)
        setMaximumWidth(MaximumWidth());
    m_message->setWordWrap(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(BORDER, BORDER, BORDER, BORDER);
    outer->addWidget(m_group);
    auto* column = new QVBoxLayout(m_group);
    // The top margin counts from the frame's line through the title box.
    column->setContentsMargins(MARGIN, m_group->TitleBox().height() / 2 + MARGIN, MARGIN, MARGIN);
    column->setSpacing(MARGIN);
    column->addWidget(m_message);
    auto* row = new QHBoxLayout();
    row->setSpacing(BUTTON_SPACING);
    row->addStretch();
    switch (buttonSet) {
    case DIALOG_YES_NO: {
        connect(AddButton(*row, tr("Yes", "affirmative dialog button")), &QPushButton::clicked, this, &QDialog::accept);
        Button* no = AddButton(*row, tr("No", "negative dialog button"));
        connect(no, &QPushButton::clicked, this, &QDialog::reject);
        if (focusNo)
            m_focusButton = no;
        break;
    }
    case DIALOG_LATEST_EVERYTHING:
        connect(AddButton(*row, tr("Latest", "backup only the latest version of each show file")),
                &QPushButton::clicked, this, &QDialog::accept);
        connect(AddButton(*row, tr("Everything", "backup all versions of each show file")), &QPushButton::clicked, this,
                &QDialog::reject);
        break;
    // Two columns put each lasting answer under its plain one: Always below Yes, Never below No.
    case DIALOG_OVERWRITE: {
        auto* yesColumn = new QVBoxLayout();
        auto* noColumn = new QVBoxLayout();
        connect(AddButton(*yesColumn, tr("Yes", "affirmative dialog button")), &QPushButton::clicked, this,
                &QDialog::accept);
        connect(AddButton(*yesColumn, tr(" Yes, Always Overwrite ", "always overwrite files")), &QPushButton::clicked,
                this, &Dialog::extendedDone1);
        Button* no = AddButton(*noColumn, tr("No", "negative dialog button"));
        connect(no, &QPushButton::clicked, this, &QDialog::reject);
        connect(AddButton(*noColumn, tr(" No, Never Overwrite ", "never overwrite files")), &QPushButton::clicked, this,
                &Dialog::extendedDone2);
        row->addLayout(yesColumn);
        row->addLayout(noColumn);
        if (focusNo)
            m_focusButton = no;
        break;
    }
    case DIALOG_OK:
        connect(AddButton(*row, tr("Ok", "okay dialog button (no other choice)")), &QPushButton::clicked, this,
                &QDialog::accept);
        break;
    // Any other number, such as 0, gives a box without buttons, which its owner has to show and
    // hide itself.
    default:
        break;
    }
    row->addStretch();
    column->addLayout(row);
}

Button* Dialog::AddButton(QBoxLayout& row, const QString& text)
{
    // The row joins the group's layout only after its buttons are made, so each button is given
    // its parent here.
    auto* button = new Button(text, m_group);
    button->setMinimumWidth(BUTTON_MIN_WIDTH);
    row.addWidget(button);
    return button;
}

int Dialog::MaximumWidth()
{
    const QRect& area = Graphics::ContentArea;
    // QRect::right() is the last pixel inside, hence the + 1: an area from 0 to 799 gives 800 / 2
    // = 400.
    return (area.right() - area.left() + 1) / 2;
}

void Dialog::setText(const QString& text) { m_message->setText(text); }

QString Dialog::text() const { return m_message->text(); }

// Results other than 0 and 1 emit finished() but neither accepted() nor rejected(), so callers
// must look at the result.
void Dialog::extendedDone1() { done(RESULT_ALWAYS); }

void Dialog::extendedDone2() { done(RESULT_NEVER); }

void Dialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_focusButton != nullptr)
        m_focusButton->setFocus(Qt::OtherFocusReason);
    const QRect& area = Graphics::ContentArea;
    const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
    // A dialog is a window, so move() takes screen coordinates. For an area from 0 to 799 the
    // centre is 399, and a 300 pixel wide box starts at 249.
    move(centre.x() - width() / 2, centre.y() - height() / 2);
}

void Dialog::paintEvent(QPaintEvent* /*event*/) { PaintFramedLook(*this); }
