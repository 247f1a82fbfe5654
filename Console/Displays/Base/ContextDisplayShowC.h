#pragma once
// The show as the displays read it, from the context wrapper's show
// document. Each call takes the context lock ("ContextDisplayShowC <call>")
// for its read. GUI thread.

#include "Console/Displays/Base/IDisplayShowC.h"

class ContextWrapperC;

class ContextDisplayShowC : public IDisplayShowC {
public:
    explicit ContextDisplayShowC(ContextWrapperC& context) : m_context(context) {}

    bool HasParameterTypes() const override;
    int ParameterCategory(int parameter) const override;
    std::set<int> PatchParameters() const override;
    bool IsCueOnly() const override;
    int ChannelCount() const override;
    int SelectionCount() const override;

private:
    ContextWrapperC& m_context;
};
