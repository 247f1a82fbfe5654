#pragma once
// The modal dialog of seven show-wide and user settings: the channel count,
// the default cue, sneak and go-to-cue times, cue-only mode, automatic
// playback on record and AutoMark (designer form
// "DialogSystemSettingsCClass"). It reads them from the show's system
// settings when it is built; Ok checks every field and writes only the
// changed ones, under the context lock. A field that is no whole number, a
// channel count outside 1 .. 5000 or a negative time (other than the value
// shown at opening) is refused with a message naming the field, and the
// dialog stays open with nothing written. GUI thread.

#include <QDialog>

#include <functional>
#include <memory>

class SystemSettingsC;
class TrackedMutexC;
class Ui_DialogSystemSettingsCClass;

// What the dialog edits; every member has a plain default.
struct SystemSettingsSourceC {
    // The show's system settings (null function or result: empty fields,
    // Ok only closes).
    std::function<SystemSettingsC*()> settings;
    // The console's own user (100 and above count as the user 100 below).
    int user = 1;
    // The context lock taken while reading and writing (null: none).
    TrackedMutexC* lock = nullptr;
    // Tells the operator why Ok was refused (null: a warning box).
    std::function<void(QWidget*, const QString&)> refuse;
};

class DialogSystemSettingsC : public QDialog {
    Q_OBJECT
public:
    static constexpr int MIN_CHANNELS = 1;
    static constexpr int MAX_CHANNELS = 5000;
    static constexpr int INDEX_ENABLED = 0;
    static constexpr int INDEX_DISABLED = 1;
    // The text of a refusal, with the field's label.
    static constexpr const char* REFUSAL = "%1: enter a whole number from %2 to %3.";
    static constexpr const char* REFUSAL_NO_LIMIT = "%1: enter a whole number of %2 or more.";

    DialogSystemSettingsC(QWidget* parent, SystemSettingsSourceC source);
    ~DialogSystemSettingsC() override;
    DialogSystemSettingsC(const DialogSystemSettingsC&) = delete;
    DialogSystemSettingsC& operator=(const DialogSystemSettingsC&) = delete;

    Ui_DialogSystemSettingsCClass& Form() { return *m_ui; }

public Q_SLOTS:
    void accept() override;

private:
    struct ShownC {
        QString channels;
        QString cueTime;
        QString sneakTime;
        QString goToCueTime;
    };
    // Fits each label to its column in the font in use (the form's widths
    // fit narrower fonts).
    void FitLabels();
    void Fill();
    // Reads a field: true with the value, or false after telling the
    // operator. The value shown at opening passes unchanged.
    bool ReadField(const QString& text, const QString& shown, const QString& label, int low, int high, int& value,
                   bool& changed);
    void Refuse(const QString& text);

    std::unique_ptr<Ui_DialogSystemSettingsCClass> m_ui;
    SystemSettingsSourceC m_source;
    ShownC m_shown;
};
