#pragma once
// Chooses which kinds of stored objects a load takes from a file pair (an
// open of a show file that merges part of it into the current show). A load
// without a filter takes every kind.

class IShowLoadFilterC {
public:
    virtual ~IShowLoadFilterC() = default;
    // True when records of the object type (TObjectType) are loaded.
    virtual bool AcceptsType(int objectType) const = 0;
};
