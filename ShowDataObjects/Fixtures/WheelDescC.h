#pragma once
// The description of a wheel (colour wheel, gobo wheel, scroller, effect
// wheel): a name, a text, a kind 1 to 4 and its members, which are other
// descriptions of the library (not owned).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ShowDataObjects/Fixtures/GenericDescC.h"

class FixtureDescListC;

class WheelDescC : public GenericDescC {
public:
    WheelDescC();
    // Copies the member pointers (shared).
    WheelDescC(const WheelDescC& other) = default;
    WheelDescC& operator=(const WheelDescC&) = delete;
    ~WheelDescC() override;

    // Key, name, text and kind of the other; the members become a copy of
    // the other's pointers (the old ones belong to the library).
    void Assign(const WheelDescC& other);

    const char* GetName() const { return TextOf(m_name); }
    // Stored as StoredLibraryName stores it: every blank becomes '_'.
    void SetName(const char* name);
    const char* GetText() const { return TextOf(m_text); }
    void SetText(const char* text) { GenericDescC::SetText(m_text, text); }
    std::int32_t GetKind() const { return m_kind; }
    void SetKind(std::int32_t kind) { m_kind = kind; }

    const std::vector<GenericDescC*>& Members() const { return m_members; }
    void AppendMember(GenericDescC* member) { m_members.push_back(member); }
    // Erases every occurrence of the description from the members.
    void RemoveMember(const GenericDescC* member);
    // Removes every member the predicate answers true for.
    template <typename Predicate>
    void RemoveMembersIf(Predicate gone)
    {
        std::erase_if(m_members, gone);
    }

    // One object: key, int kind, name, text, int member count, then each
    // member's UUID text (empty for a missing member). Loading looks each
    // key up in the library (user descriptions first; null library: the
    // instance) and appends those found. A wheel without a name then gets
    // the empty name.
    bool Serialize(TambFile& archive, const FixtureDescListC* library = nullptr);

private:
    std::vector<GenericDescC*> m_members;
    std::optional<std::string> m_name;
    std::optional<std::string> m_text;
    std::int32_t m_kind = 1;
};
