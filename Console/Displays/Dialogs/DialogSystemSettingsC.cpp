/*
 * Loads settings into a form and writes the edits back on Ok. Fill keeps the text it puts in each
 * number field in m_shown, and accept() has ReadField compare against it, so an untouched number
 * is neither checked nor written. Both methods ask m_source for the settings object anew instead
 * of keeping a pointer. accept() checks the four numbers first and takes the lock only for
 * writing, so a refusal leaves the settings as they were.
 */
#include "Console/Displays/Dialogs/DialogSystemSettingsC.h"

#include "Common/ScopedTrackedLockC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "ui_DialogSystemSettingsC.h"

#include <QLabel>
#include <QMessageBox>

#include <climits>

namespace {
constexpr int ALL_SLOTS = 0;
constexpr int FIRST_SLOT = 1;
constexpr int UNCHANGED_DELAY = -1;
constexpr double MIN_LABEL_POINTS = 6.0;

// A missing first slot gives an empty field, which passes ReadField as long as it stays empty.
QString SlotTime(const PartTimingC& timing)
{
    const TimingSlotC* slot = timing.GetSlot(FIRST_SLOT);
    return slot != nullptr ? QString::number(slot->GetTime()) : QString();
}

int IndexOf(bool on)
{
    return on ? DialogSystemSettingsC::INDEX_ENABLED : DialogSystemSettingsC::INDEX_DISABLED;
}

} // namespace

DialogSystemSettingsC::DialogSystemSettingsC(QWidget* parent, SystemSettingsSourceC source)
    : QDialog(parent, (Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint),
      m_ui(std::make_unique<Ui_DialogSystemSettingsCClass>()), m_source(std::move(source))
{
    // Creates the widgets, so it must come before FitLabels, the connections and Fill, which all
    // use them.
    m_ui->setupUi(this);
    FitLabels();
    connect(m_ui->okButton, SIGNAL(released()), this, SLOT(accept()));
    connect(m_ui->cancelButton, SIGNAL(released()), this, SLOT(reject()));
    Fill();
}

DialogSystemSettingsC::~DialogSystemSettingsC() = default;

void DialogSystemSettingsC::FitLabels()
{
    // The form keeps its size: a label too long for its column in the font
    // in use is set a point smaller until it fits (never below the floor).
    for (QLabel* label : findChildren<QLabel*>()) {
        // The font is set on the label in each round because the width is measured with the
        // label's current font. A 9 point label can go to 8, 7 and 6 and stops there. A font sized
        // in pixels reports -1 points and is left alone.
        QFont font = label->font();
        while (label->fontMetrics().horizontalAdvance(label->text()) > label->width() &&
               font.pointSizeF() > MIN_LABEL_POINTS) {
            font.setPointSizeF(font.pointSizeF() - 1.0);
            label->setFont(font);
        }
    }
}

void DialogSystemSettingsC::Fill()
{
    SystemSettingsC* settings = m_source.settings ? m_source.settings() : nullptr;
    if (settings == nullptr)
        return;
    ScopedTrackedLockC lock(m_source.lock, "DialogSystemSettingsC Fill");
    m_shown.channels = QString::number(settings->GetNumberOfChannels());
    m_shown.cueTime = SlotTime(settings->GetDefaultCueTime());
    m_ui->autoMark->setCurrentIndex(IndexOf(settings->GetAutoMark()));
    // Without settings for this user, the two user times stay empty and their two combo boxes keep
    // the form's state.
    if (UserSettingsC* user = settings->FindUserSettings(m_source.user, false)) {
        m_shown.sneakTime = SlotTime(user->GetSneakTime());
        m_shown.goToCueTime = SlotTime(user->GetGoToCueTime());
        m_ui->cueOnlyMode->setCurrentIndex(IndexOf(user->GetCueOnlyMode()));
        m_ui->autoPlaybackOnRecord->setCurrentIndex(IndexOf(user->GetAutoPlaybackOnRecord()));
    }
    m_ui->numOfChans->setText(m_shown.channels);
    m_ui->defaultCueTime->setText(m_shown.cueTime);
    m_ui->defaultSneakTime->setText(m_shown.sneakTime);
    m_ui->defaultGoToCueTime->setText(m_shown.goToCueTime);
}

void DialogSystemSettingsC::Refuse(const QString& text)
{
    if (m_source.refuse)
        m_source.refuse(this, text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

// Sets value only when the text differs from shown, so callers must look at changed first. For a
// range of 1 to 5000, a newly typed "5001", "2.5" or empty text is refused, while " 500 " reads as
// 500. INT_MAX as high selects the message without an upper limit.
bool DialogSystemSettingsC::ReadField(const QString& text, const QString& shown, const QString& label, int low,
                                      int high, int& value, bool& changed)
{
    changed = text != shown;
    if (!changed)
        return true;
    bool ok = false;
    value = text.trimmed().toInt(&ok, 10);
    if (ok && value >= low && value <= high)
        return true;
    if (high == INT_MAX)
        Refuse(QString::fromLatin1(REFUSAL_NO_LIMIT).arg(label).arg(low));
    else
        Refuse(QString::fromLatin1(REFUSAL).arg(label).arg(low).arg(high));
    return false;
}

void DialogSystemSettingsC::accept()
{
    SystemSettingsC* settings = m_source.settings ? m_source.settings() : nullptr;
    if (settings == nullptr) {
        QDialog::accept();
        return;
    }
    int channels = 0;
    int cueTime = 0;
    int sneakTime = 0;
    int goToCueTime = 0;
    bool channelsChanged = false;
    bool cueChanged = false;
    bool sneakChanged = false;
    bool goToChanged = false;
    // The || chain stops at the first refused field, so the user gets one message at a time.
    // Returning without QDialog::accept() keeps the dialog open, and the lock is not yet taken
    // while the message is up.
    if (!ReadField(m_ui->numOfChans->text(), m_shown.channels, m_ui->label->text(), MIN_CHANNELS, MAX_CHANNELS,
                   channels, channelsChanged) ||
        !ReadField(m_ui->defaultCueTime->text(), m_shown.cueTime, m_ui->label_2->text(), 0, INT_MAX, cueTime,
                   cueChanged) ||
        !ReadField(m_ui->defaultSneakTime->text(), m_shown.sneakTime, m_ui->label_3->text(), 0, INT_MAX, sneakTime,
                   sneakChanged) ||
        !ReadField(m_ui->defaultGoToCueTime->text(), m_shown.goToCueTime, m_ui->label_4->text(), 0, INT_MAX,
                   goToCueTime, goToChanged))
        return;

    {
        // The inner block releases the lock before the dialog closes.
        ScopedTrackedLockC lock(m_source.lock, "DialogSystemSettingsC accept");
        // The text can differ while the number does not, such as "0500" for 500, so the value is
        // compared as well.
        if (channelsChanged && channels != settings->GetNumberOfChannels())
            settings->SetNumberOfChannels(channels);
        if (cueChanged)
            settings->GetDefaultCueTime().SetSlot(cueTime, UNCHANGED_DELAY, ALL_SLOTS, false);
        if (UserSettingsC* user = settings->FindUserSettings(m_source.user, false)) {
            if (sneakChanged)
                user->GetSneakTime().SetSlot(sneakTime, UNCHANGED_DELAY, ALL_SLOTS, false);
            if (goToChanged)
                user->GetGoToCueTime().SetSlot(goToCueTime, UNCHANGED_DELAY, ALL_SLOTS, false);
            // The combo boxes have no remembered text; comparing with the current setting makes
            // the setter run only on a difference.
            const bool cueOnly = m_ui->cueOnlyMode->currentIndex() == INDEX_ENABLED;
            if (cueOnly != user->GetCueOnlyMode())
                user->SetCueOnlyMode(cueOnly);
            const bool autoPlayback = m_ui->autoPlaybackOnRecord->currentIndex() == INDEX_ENABLED;
            if (autoPlayback != user->GetAutoPlaybackOnRecord())
                user->SetAutoPlaybackOnRecord(autoPlayback);
        }
        const bool autoMark = m_ui->autoMark->currentIndex() == INDEX_ENABLED;
        if (autoMark != settings->GetAutoMark())
            settings->SetAutoMark(autoMark);
    }
    QDialog::accept();
}
