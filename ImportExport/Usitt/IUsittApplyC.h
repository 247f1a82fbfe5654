#pragma once
// How a finished import run reaches the show: the importer that read the
// end of the text builds it. The reader calls this only for a good run.
// The default hands the show to the importer's own Apply; a test records
// what arrives instead.

class IShowDataC;
class UsittImporterC;

class IUsittApplyC {
public:
    virtual ~IUsittApplyC() = default;
    // True when the show was replaced.
    virtual bool Apply(UsittImporterC& importer, IShowDataC* show) = 0;
};
