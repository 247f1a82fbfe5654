#pragma once
// Every object an importer collects from the text (a cue, a group, a
// submaster, ...): it answers its number, by which its list sorts and finds
// it. No lock: owned by one list during one run.

class UsittObjectC {
public:
    virtual ~UsittObjectC() = default;
    virtual int GetNumber() const = 0;
};
