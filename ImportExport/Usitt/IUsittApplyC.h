#pragma once
// How a finished import run reaches the show: the importer that read the
// end of the text builds it into a scratch show root, which then replaces
// the live show. The reader calls this only for a good run. The default
// hands the scratch root to the importer's own Apply; a test records what
// arrives, or builds a show of its own, instead.

class IShowDataC;
class UsittImporterC;

class IUsittApplyC {
public:
    virtual ~IUsittApplyC() = default;
    // Builds into show (the scratch root; null when the import was given
    // no show). True when a show was built: it replaces the live one.
    virtual bool Apply(UsittImporterC& importer, IShowDataC* show) = 0;
};
