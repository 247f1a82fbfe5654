/*
 * Edits one button value through a type list and two rows, of which only the chosen type's row is
 * visible. The constructor fills both rows from the incoming value, then selects the type by its
 * sign. Accepting checks the visible row, turns it back into the single signed number and closes
 * the dialog; a refused entry shows an error and leaves both the stored value and the dialog as
 * they were.
 */
#include "XPE/Qel_Launch/DravoButtonDialog.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/Group.h"
#include "XPE/Qel_Launch/KeyCodes.h"
#include "XPE/Qel_Launch/Keyboard.h"
#include "XPE/Qel_Launch/ShellPainting.h"
#include "XPE/Qel_Launch/TextBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace {

// The two type names stay English in every language: vek's operators know
// the buttons by them.
constexpr const char* TYPE_NAMES[] = {"Macro", "Vek Hard Key"};
constexpr int NO_LIMIT = 0;

// A row of the group: its widgets, closed by a stretch.
QWidget* MakeRow(QWidget* first, QWidget* second)
{
    // The widgets are made without a parent; the layout hands them to the row, which then owns
    // them.
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch(DravoButtonDialog::STRETCH);
    return row;
}

// The macro number: decimal digits only, 0 when it is no number or too large.
int MacroNumber(const QString& text)
{
    bool ok = false;
    // A minus sign is still parsed here, so "-5" gives -5 and it is the caller's test for numbers
    // above 0 that refuses it.
    const int number = text.toInt(&ok, 10);
    return ok ? number : 0;
}

} // namespace

DravoButtonDialog::DravoButtonDialog(int index, int value, QWidget* parent, AskT ask)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_value(value),
      m_ask(ask ? std::move(ask) : AskT(AskWithDialog)),
      m_type(new QComboBox()),
      m_macro(new TextBox(nullptr, MODE_DIGITS, NO_LIMIT)),
      m_keys(new QComboBox())
{
    // Indexes count from 0 but the title counts from 1, so index 0 is shown as #1.
    auto* group = new Group(tr("Dravo Button #%1", "Dravo button programming dialog title").arg(index + 1));
    auto* inside = new QVBoxLayout(group);
    inside->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    for (const char* name : TYPE_NAMES)
        m_type->addItem(QString::fromLatin1(name));
    inside->addWidget(MakeRow(new QLabel(tr("Button Type", "Dravo button type")), m_type));
    m_macroRow = MakeRow(new QLabel(tr("Macro #", "Dravo button type as macro")), m_macro);
    inside->addWidget(m_macroRow);
    m_keyRow = MakeRow(new QLabel(tr("Vek Hard Key", "Dravo button type as hard key")), m_keys);
    inside->addWidget(m_keyRow);

    // A hard-key value leaves 1 in the macro box, so changing the type to macro starts from a
    // valid number.
    m_macro->setText(value < 0 ? QString::number(-static_cast<qint64>(value)) : QStringLiteral("1"));
    int selected = -1;
    for (int i = 0; i < KeyCodes::Count(); ++i) {
        const KeyCode* key = KeyCodes::GetByIndex(i);
        if (key == nullptr)
            continue;
        // The code travels as item data, so accepting does not depend on the translated name or
        // the position.
        m_keys->addItem(tr(key->Name()), key->code);
        // The position is taken from the list, not from i, because skipped table entries would
        // make the two differ.
        if (key->code == value)
            selected = m_keys->count() - 1;
    }
    // A macro value or an unlisted code matches no entry; the list then stays on the first key
    // added to it.
    if (selected >= 0)
        m_keys->setCurrentIndex(selected);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* accept = new Button(tr("Accept", "save this Dravo button configuration"));
    connect(accept, &QPushButton::clicked, this, &DravoButtonDialog::onAccept);
    buttons->addWidget(accept);
    auto* cancel = new Button(tr("Cancel", "do not save this Dravo button configuration"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addLayout(buttons);

    connect(m_type, &QComboBox::currentIndexChanged, this, &DravoButtonDialog::onType);
    m_type->setCurrentIndex(value < 0 ? TYPE_MACRO : TYPE_HARD_KEY);
    // Adding the first type already made index 0 current, so selecting the macro type emits no
    // change signal. Without this direct call both rows would stay visible.
    onType(m_type->currentIndex());
}

void DravoButtonDialog::onType(int index)
{
    // A combo box reports -1 when nothing is selected; the rows then stay as they are.
    if (index != TYPE_MACRO && index != TYPE_HARD_KEY)
        return;
    m_macroRow->setVisible(index == TYPE_MACRO);
    m_keyRow->setVisible(index == TYPE_HARD_KEY);
}

void DravoButtonDialog::onAccept()
{
    if (m_type->currentIndex() == TYPE_MACRO) {
        const int number = MacroNumber(m_macro->text());
        if (number <= 0) {
            ShowError(tr("Please enter a valid Macro index"));
            return;
        }
        // The sign carries the type: "12" is stored as -12. That is why 0 is refused above, as it
        // would be read back as a hard key. The value is set before accept() because the caller
        // reads it once exec() returns.
        m_value = -number;
        accept();
        return;
    }
    // The index is below 0 when the key list is empty.
    if (m_keys->currentIndex() < 0) {
        ShowError(tr("Please enter a valid Vek hard key"));
        return;
    }
    m_value = m_keys->currentData().toInt();
    accept();
}

void DravoButtonDialog::ShowError(const QString& text)
{
    m_ask(this, tr("Dravo Button Error"), text, DIALOG_OK, false);
}

void DravoButtonDialog::paintEvent(QPaintEvent* /*event*/) { PaintFramedLook(*this); }

void DravoButtonDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOnContentArea(*this);
}
