#pragma once
// The value objects of level kinds whose classes live with their own users:
// kind 8, the effect playback state of the playback engine, and kind 9, the
// fixture type identifier of the patch's channel list. A level list of such
// a kind is given a factory that makes them; an entry made without one holds
// no value object, and its accessors answer their defaults.
//
// Like every value object they report their changes to their parameter
// entry, their owner. No lock: used under the context lock.

#include "ShowDataObjects/Core/ChangeNotifierC.h"

class TambFile;

class ForeignLevelValueC : public ChangeNotifierC {
public:
    // Back to the state of a new value; reports a change.
    virtual void Reset() = 0;
    // Takes every field of other (a value of the same kind).
    virtual void CopyFrom(const ForeignLevelValueC& other) = 0;
    // Stores or loads the value as one archive object.
    virtual void Serialize(TambFile& archive) = 0;
};

// Makes the value objects of the foreign kinds for a level list. The list
// keeps a pointer; the factory must outlive it.
class ForeignLevelValueFactoryC {
public:
    virtual ~ForeignLevelValueFactoryC() = default;
    // A new value of the kind, or null when the factory does not make it.
    virtual ForeignLevelValueC* Create(int kind) const = 0;
};
