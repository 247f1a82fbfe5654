#pragma once
// A fixture description of the library file's 'P' kind: it carries one
// number, the line that follows its modes in the library file.

#include <cstdint>

#include "ShowDataObjects/Fixtures/FixtureDescC.h"

class SubKind2FixtureDescC : public FixtureDescC {
public:
    SubKind2FixtureDescC();
    SubKind2FixtureDescC(const SubKind2FixtureDescC& other) = default;
    // The fixture part of another description (number 0).
    explicit SubKind2FixtureDescC(const FixtureDescC& other);
    ~SubKind2FixtureDescC() override;

    std::uint32_t GetNumber() const { return m_number; }
    void SetNumber(std::uint32_t number) { m_number = number; }

    // False (no change) on a library description; else AssignFrom, the
    // number of a sub-kind 2 other, the library flag false; true.
    bool AssignUser(const FixtureDescC& other) override;

    // The fixture object, then unsigned number.
    bool Serialize(TambFile& archive) override;

private:
    std::uint32_t m_number = 0;
};
