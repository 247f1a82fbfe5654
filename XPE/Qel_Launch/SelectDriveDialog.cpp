/*
 * Keeps each drive's root as item data behind the visible label, so the answer is read from the
 * data and not cut out of translated text. The constructor fills the list once; Accept copies the
 * current root to selectedDrive and closes, while Cancel goes through reject and leaves
 * selectedDrive unset. Frame and position come from shared shell helpers.
 */
#include "XPE/Qel_Launch/SelectDriveDialog.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Group.h"
#include "XPE/Qel_Launch/ShellPainting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SelectDriveDialog::SelectDriveDialog(const QString& title, const QString& text, QWidget* parent,
                                     const std::vector<ShellDriveC>* drives)
    : QDialog(parent, Qt::FramelessWindowHint), m_drives(new QComboBox())
{
    // The group has no parent until the column layout takes it below; from then on the dialog owns
    // it and all it holds.
    auto* group = new Group(title);
    auto* inside = new QVBoxLayout(group);
    inside->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    inside->addStretch(STRETCH);
    inside->addWidget(new QLabel(text));
    inside->addWidget(m_drives);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* accept = new Button(tr("Accept", "select this drive"));
    connect(accept, &QPushButton::clicked, this, &SelectDriveDialog::onAccept);
    buttons->addWidget(accept);
    auto* cancel = new Button(tr("Cancel", "do not select this drive"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch();
    inside->addLayout(buttons);
    inside->addStretch(STRETCH);
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(group);
    column->addStretch();

    // A list that is given but empty means no drives; only a null pointer scans the machine.
    const std::vector<ShellDriveC> found = drives != nullptr ? *drives : ListShellDrives();
    for (const ShellDriveC& drive : found)
        m_drives->addItem(tr("%1 (%2 free)", "drive (free space)").arg(drive.root, SizeText(drive.freeBytes)),
                          drive.root);
    // Added without item data, which is how onAccept tells this entry from a drive.
    if (m_drives->count() == 0)
        m_drives->addItem(tr("No Drives Found"));
}

void SelectDriveDialog::onAccept()
{
    const QVariant data = m_drives->currentData();
    if (m_drives->currentIndex() < 0 || !data.isValid() || data.toString().isEmpty())
        return;
    // Set before accept(), so that whoever is told of the acceptance already finds the root here.
    selectedDrive = data.toString().toStdString();
    accept();
}

void SelectDriveDialog::paintEvent(QPaintEvent* /*event*/) { PaintFramedLook(*this); }

void SelectDriveDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOnContentArea(*this);
}
