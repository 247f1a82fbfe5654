#pragma once
// The value of level kind 9: the fixture type (library key) of a channel,
// as the patch's list of patched channels holds it. Reports its changes to
// its parameter entry. Archived as one object of version 0 holding the
// key's 36-character text. No lock: used under the context lock.

#include "Acn/Ids/CUUID.h"
#include "ShowDataObjects/Core/ForeignLevelValueC.h"

class FixtureTypeValueC : public ForeignLevelValueC {
public:
    FixtureTypeValueC() = default;

    const CUUID& GetFixtureType() const { return m_fixtureType; }
    // Reports when the key changes.
    void SetFixtureType(const CUUID& type);

    // The all-zero key; reports.
    void Reset() override;
    // Takes other's key (when other is a fixture type value); reports when
    // it changes.
    void CopyFrom(const ForeignLevelValueC& other) override;
    // Loading an absent text gives the all-zero key; reports nothing.
    void Serialize(TambFile& archive) override;

private:
    CUUID m_fixtureType;
};
