#pragma once
// The timed references of a playback's fade item, keyed by int32: each with
// a mark (0 none), a flag byte and an unsigned value, and the target it
// fires (a target type and an identity). The fade tick carries them out;
// this list keeps and archives them.
//
// Under the context lock (folder rule).

#include <cstdint>
#include <map>

#include "ShowDataObjects/Core/TObjectId.h"

class TambFile;

class ReferenceListC {
public:
    struct ReferenceC {
        std::int32_t mark = 0;
        bool flag = false;
        std::uint32_t value = 0;
        std::int32_t type = 0;
        TObjectId target;
        bool operator==(const ReferenceC&) const = default;
    };
    using MapT = std::map<std::int32_t, ReferenceC>;

    // Most references a stored item may hold.
    static constexpr std::int32_t MAX_REFERENCES = 1024;

    // The reference of the key, made when missing.
    ReferenceC& Get(std::int32_t key) { return m_references[key]; }
    const ReferenceC* First() const { return m_references.empty() ? nullptr : &m_references.begin()->second; }
    MapT& References() { return m_references; }
    const MapT& References() const { return m_references; }
    // True when no reference has a mark.
    bool IsUnmarked() const;
    void ClearFlags();
    void Clear() { m_references.clear(); }
    bool operator==(const ReferenceListC&) const = default;

    // One object: the count, then per reference its key, mark, flag,
    // value, target type and target identity. False when the load failed (count beyond the data or the cap).
    bool Archive(TambFile& archive);

private:
    MapT m_references;
};
