#include "Console/Workspace/DialogShowRequestConfirmation.h"

#include "Console/Workspace/MultiConsoleLook.h"
#include "Console/Workspace/NetworkModeC.h"
#include "Controls/SoftSelectButtonC.h"
#include "Text/TextCatalogueC.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Catalogue 14 and 33.
constexpr int ESTABLISHED_TEXT = 8;
constexpr int QUESTION_TEXT = 25;
constexpr int YES_TEXT = 26;
constexpr int NO_TEXT = 27;

QLabel* MakeLine(QWidget* parent, const QString& text, int points, const QColor& colour)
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
    column->addStretch(1);
    column->addWidget(MakeLine(this, GetText(NetworkModeC::CONNECTION_TEXTS, ESTABLISHED_TEXT), kLargePoints, kText));
    column->addSpacing(12);
    column->addWidget(MakeLine(this, GetText(NetworkModeC::TEXTS, QUESTION_TEXT), kSmallPoints, kSecondLine));
    column->addSpacing(25);
    m_yes = new SoftSelectButtonC(this);
    m_yes->SetText(GetText(NetworkModeC::TEXTS, YES_TEXT));
    m_yes->setMinimumSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    m_no = new SoftSelectButtonC(this);
    m_no->SetText(GetText(NetworkModeC::TEXTS, NO_TEXT));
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
    connect(m_no, &SoftSelectButtonC::pressed, this, &QDialog::reject);
}
