#pragma once
// Every object an importer collects from the text (a cue, a group, a
// submaster, ...): it answers its number, by which its list sorts and finds
// it. No lock: owned by one list during one run.

class UsittLevelSourcesC;

class UsittObjectC {
public:
    virtual ~UsittObjectC() = default;
    virtual int GetNumber() const = 0;
    // The levels of a record that keeps them by slot (a fixture's record in
    // an object that sets fixtures one by one); null for the others.
    virtual const UsittLevelSourcesC* GetLevelSources() const { return nullptr; }
};
