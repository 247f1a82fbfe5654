/*
 * Builds a question with two answers and leaves the outcome to the QDialog result: the yes button
 * accepts and the no button rejects. Nothing is synchronised here; whoever runs the dialog has to
 * act on the result.
 */
#include "Console/Workspace/DialogShowRequestConfirmation.h"

#include "Console/Workspace/MultiConsoleLook.h"
#include "Controls/SoftSelectButtonC.h"
#include "Console/Workspace/MultiConsoleTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
using MultiConsoleTexts::ConnectionE;
using MultiConsoleTexts::NetworkModeE;
using MultiConsoleTexts::Text;

// Wrapping lets a long text break into centred lines instead of forcing the dialog wider.
QLabel* MakeConfirmationLine(QWidget* parent, const QString& text, int points, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setFont(MultiConsoleLook::Font(points));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QPalette look = label->palette();
    look.setColor(QPalette::WindowText, colour);
    label->setPalette(look);
    return label;
}
} // namespace

DialogShowRequestConfirmation::DialogShowRequestConfirmation(MultiConsoleDialogsC& home, QWidget* parent)
    : DialogMCInfo(home, parent)
{
    using namespace MultiConsoleLook;
    ApplyLook();
    auto* column = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height, which keeps the block in the
    // middle; the pair around the buttons does the same for the width.
    column->addStretch(1);
    column->addWidget(MakeConfirmationLine(this, Text(ConnectionE::ESTABLISHED), kLargePoints, kText));
    column->addSpacing(12);
    column->addWidget(MakeConfirmationLine(this, Text(NetworkModeE::SYNC_QUESTION), kSmallPoints, kSecondLine));
    column->addSpacing(25);
    m_yes = new SoftSelectButtonC(this);
    m_yes->SetText(Text(NetworkModeE::SYNC_YES));
    m_yes->setMinimumSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    m_no = new SoftSelectButtonC(this);
    m_no->SetText(Text(NetworkModeE::SYNC_NO));
    m_no->setMinimumSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addSpacing(25);
    buttons->addWidget(m_no);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    connect(m_yes, &SoftSelectButtonC::pressed, this, &QDialog::accept);
    // QDialog's own handling of the Escape key also ends in reject, so a caller cannot tell it
    // from a pressed no button.
    connect(m_no, &SoftSelectButtonC::pressed, this, &QDialog::reject);
}
