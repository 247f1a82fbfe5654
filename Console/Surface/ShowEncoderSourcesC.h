#pragma once
// IEncoderSourcesC over the console core: the show document's parameter
// types in use and its patch (mode parameters, slot lists), the own command
// context's selection and the live output levels of the context wrapper.
//
// The effect pages follow the type of the effect the own context targets.
// The user keeps no parameter groups of his own here: every parameter is a
// group of its own (group 0).
//
// GUI thread only. ChannelValue and EffectState need the context lock held
// (the caller takes it through LockContext); the others take it themselves.

#include "Console/Surface/IEncoderSourcesC.h"

class ContextWrapperC;
class ISurfaceEventTargetsC;

class ShowEncoderSourcesC final : public IEncoderSourcesC {
public:
    // Both stay owned by the caller; a null wrapper answers as a console
    // without show, a null log drops the lines.
    ShowEncoderSourcesC(ContextWrapperC* wrapper, ISurfaceEventTargetsC* log) : m_wrapper(wrapper), m_log(log) {}

    bool LockContext(const char* ownerLabel) override;
    void UnlockContext() override;
    bool HasShow() override;
    std::vector<EncoderParameterTypeC> ParameterTypes() override;
    std::vector<int> ModeParameters() override;
    bool HasParameterGroups() override;
    int ParameterGroup(int parameter) override { return 0; }
    std::vector<int> Selection() override;
    EncoderChannelValueC ChannelValue(int channel, int parameter, RowsE rows) override;
    int EffectState() override;
    void LogError(const std::string& text, const char* id) override;
    void LogEvent(const std::string& text) override;

private:
    // The mode parameter of the slot holding the parameter; 0 when none.
    int ModeParameter(int channel, int parameter);

    ContextWrapperC* m_wrapper;
    ISurfaceEventTargetsC* m_log;
};
