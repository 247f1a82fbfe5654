#pragma once
// The fixture-type chooser's view of the console, over the context wrapper:
// the context lock, the show's fixture library, parameter-type table and
// patch, and the label dialog the patch page hands in (the workspace's
// edit-label dialog in its modal mode). GUI thread; see IPatchTypeContextC
// for the lock.

#include "Console/Displays/Cia/IPatchTypeContextC.h"

#include <functional>
#include <utility>

class ContextWrapperC;
class IShowDataC;

class ConsolePatchTypeContextC : public IPatchTypeContextC {
public:
    // Runs the edit-label dialog with the prompt; false when cancelled.
    using LabelDialogC = std::function<bool(const QString& prompt, QString& text)>;

    // Null wrapper: the application's wrapper, when it exists at the time of
    // a call. Without a dialog every label is cancelled.
    explicit ConsolePatchTypeContextC(ContextWrapperC* wrapper = nullptr, LabelDialogC dialog = {})
        : m_wrapper(wrapper)
        , m_dialog(std::move(dialog))
    {
    }

    TrackedMutexC* Lock() override;
    FixtureDescListC* Library() override;
    const ParameterTypeTableC* ParameterTypes() override;
    void PatchedTypeKeys(std::vector<CUUID>& keys) override;
    bool EditLabel(const QString& prompt, QString& text) override;
    void ShowMessage(const QString& text) override;

private:
    ContextWrapperC* Wrapper() const;
    IShowDataC* Show() const;

    ContextWrapperC* m_wrapper;
    LabelDialogC m_dialog;
};
