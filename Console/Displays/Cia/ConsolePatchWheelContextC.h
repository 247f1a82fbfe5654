#pragma once
// The wheel chooser's view of the console, over the context wrapper: the
// context lock, the show's fixture library and parameter names, the wheel
// the patch assigns to the channels and part the patch page edits (handed in
// as a function, since the page supplies them), and the label dialog the
// page hands in. GUI thread; see IPatchWheelContextC for the lock.

#include "Console/Displays/Cia/IPatchWheelContextC.h"

#include <functional>
#include <utility>
#include <vector>

class ContextWrapperC;
class IShowDataC;

class ConsolePatchWheelContextC : public IPatchWheelContextC {
public:
    // The channels being edited and the part (from 1; -1 every part).
    struct EditTargetC {
        std::vector<int> channels;
        int part = -1;
    };
    using EditTargetSourceC = std::function<EditTargetC()>;
    // Runs the edit-label dialog with the prompt; false when cancelled.
    using LabelDialogC = std::function<bool(const QString& prompt, QString& text)>;

    // Null wrapper: the application's wrapper, when it exists at the time of
    // a call. Without a target nothing is assigned; without a dialog every
    // label is cancelled.
    explicit ConsolePatchWheelContextC(ContextWrapperC* wrapper = nullptr, LabelDialogC dialog = {})
        : m_wrapper(wrapper)
        , m_dialog(std::move(dialog))
    {
    }

    // The patch page hands in what it edits once it exists.
    void SetEditTarget(EditTargetSourceC target) { m_target = std::move(target); }

    TrackedMutexC* Lock() override;
    FixtureDescListC* Library() override;
    QString ParameterName(int parameterType) override;
    QString AssignedWheelName(int parameterType) override;
    bool EditLabel(QString& text) override;
    void ShowMessage(const QString& text) override;

private:
    ContextWrapperC* Wrapper() const;
    IShowDataC* Show() const;

    ContextWrapperC* m_wrapper;
    LabelDialogC m_dialog;
    EditTargetSourceC m_target;
};
