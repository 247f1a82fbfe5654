#pragma once
// One fader assignment: what a physical fader controls on one page (a
// playback, a submaster, a grandmaster or nothing) and the number of that
// target, both as fixed texts of 200 characters.
//
// The type name is compared without regard to case; the target text holds
// the target's number in decimal ("0" when there is none). The entry's key
// is that number. Every setter reports a change to the owner (the page).
// No lock: callers hold the context lock.

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Objects/FaderPageLimits.h"

class TambFile;

class FaderConfigC : public ChangeNotifierC {
public:
    // Kinds under which the engine keeps its live fader state.
    static constexpr int KIND_NONE = 0;
    static constexpr int KIND_PLAYBACK = 7;
    static constexpr int KIND_SUBMASTER = 8;
    static constexpr int KIND_GRANDMASTER = 30;

    static constexpr const char* TYPE_NONE = "none";
    static constexpr const char* TYPE_PLAYBACK = "playback";
    static constexpr const char* TYPE_SUBMASTER = "submaster";
    static constexpr const char* TYPE_GRANDMASTER = "grandmaster";
    static constexpr const char* NO_TARGET = "0";

    // Type "none", target "0".
    FaderConfigC();
    ~FaderConfigC() override;

    // The leading decimal integer of the target text; -1.0 when it is 0 or
    // the text starts with none.
    double GetKey() const override;

    bool IsGrandmaster() const;
    bool IsPlayback() const;
    bool IsSubmaster() const;
    // KIND_GRANDMASTER, KIND_PLAYBACK, KIND_SUBMASTER or KIND_NONE.
    int GetTargetKind() const;

    const char* GetTargetText() const { return m_targetText; }
    const char* GetTypeName() const { return m_typeName; }

    // Copies the name (cut to 199 characters; null gives "none") and
    // reports a change.
    void SetType(const char* name);
    // SetType, then copies the target (null gives "0") and reports again.
    void Set(const char* type, const char* target);
    // Copies both texts of the other entry (null gives "none" and "0") and
    // reports one change.
    void Assign(const FaderConfigC* other);

    // True when both texts are byte for byte the same as the other's.
    bool SameAs(const FaderConfigC& other) const;

    // One object of version 0: the target text, then the type name, each a
    // fixed text of 200 characters.
    void Serialize(TambFile& archive);

private:
    char m_typeName[FADER_TEXT_LENGTH];
    char m_targetText[FADER_TEXT_LENGTH];
};
