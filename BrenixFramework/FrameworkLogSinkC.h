#pragma once
// The framework's log sink for the ACN libraries and its DMX output:
// enabled, level 2 and every category and kind when made; each line goes to
// the framework's logMessage (for the libraries: category bits as category,
// kind bits as severity). Write runs on the libraries' threads, OutputLog on
// the output call's; neither takes a lock of its own.

#include "Acn/CACNLog.h"
#include "BrenixFramework/Output/IFrameworkOutputLogC.h"

class IBrenixFrameworkC;

class FrameworkLogSinkC : public CACNLog, public IFrameworkOutputLogC {
public:
    static constexpr int32_t DEFAULT_LEVEL = 2;

    explicit FrameworkLogSinkC(IBrenixFrameworkC& framework);

    void Write(void* context, int32_t level, uint32_t categoryBits, uint32_t kindBits, const char* text) override;
    void OutputLog(int category, int severity, const char* text) override;
    // Disabled with level and masks 0 (the shut-down's first step).
    void Silence();

private:
    IBrenixFrameworkC& m_framework;
};
