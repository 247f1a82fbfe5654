#pragma once
// The browser's show as the console has it: the context wrapper's show
// document, read under the context lock ("ContextBrowserShowC <call>") for
// each call. Cue lists are shown by their display label (their own, else
// their first cue's). GUI thread.

#include "Console/Displays/Browser/IBrowserShowC.h"

class ContextWrapperC;

class ContextBrowserShowC : public IBrowserShowC {
public:
    // The macros the browser lists.
    static constexpr double FIRST_MACRO = 1.0;
    static constexpr double LAST_MACRO = 1000.0;

    // null: the wrapper of the moment (ContextWrapperC::Existing) at each call.
    explicit ContextBrowserShowC(ContextWrapperC* context = nullptr) : m_context(context) {}

    bool ReadCueLists(std::vector<CueListC>& lists) const override;
    bool ReadObjects(ListKind kind, std::vector<ObjectC>& objects) const override;
    bool ReadShowFilePath(std::string& path) const override;

private:
    ContextWrapperC* Context() const;

    ContextWrapperC* m_context;
};
