#pragma once
// One page of fader assignments: ten owned entries, each reporting its
// changes to the page, which reports them upward as a change of the page
// (key -1.0). No lock: callers hold the context lock.

#include <array>
#include <memory>

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Objects/FaderConfigC.h"
#include "ShowDataObjects/Objects/FaderPageLimits.h"

class TambFile;

class FaderPageC : public ChangeNotifierC {
public:
    // Ten entries of type "none" and target "0".
    FaderPageC();
    ~FaderPageC() override;

    // The entry at index 0..9, else null.
    FaderConfigC* GetEntry(int index);
    const FaderConfigC* GetEntry(int index) const;

    // FaderConfigC::Set on the entry at the index; ignored outside 0..9.
    void Set(int index, const char* type, const char* target);
    // Each entry takes the texts of the entry at the same place of the other
    // page.
    void Assign(const FaderPageC& other);

    // One object of version 0: a count (10 when storing), then that many
    // entries. Loading fills the first min(count, 10) entries in order and
    // leaves the others as they were; stored entries beyond ten are read and
    // dropped.
    void Serialize(TambFile& archive);

private:
    std::array<std::unique_ptr<FaderConfigC>, NUM_OF_SLIDERS_PER_PAGE> m_entries;
};
