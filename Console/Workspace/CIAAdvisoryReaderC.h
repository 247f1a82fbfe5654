#pragma once
// What the advisory page's refresh shows of the own user's command in
// progress: for a snapshot command, which of its five content keys are on
// (the command's content words, else the stored snapshot's include flags);
// for an update, the user's update setting and what each update group
// changes, channel by channel and per parameter category.
//
// Read takes the context lock (owner "DisplayCIARCEC paintEvent").

#include "Console/Workspace/ICIAHostC.h"

class ContextWrapperC;
class IShowDataC;
class ParsedCommandC;
class UpdateGroupC;

class CIAAdvisoryReaderC {
public:
    static constexpr int ADVISORY_SNAPSHOT = 46;
    static constexpr int ADVISORY_UPDATE = 26;
    static constexpr int SNAPSHOT_KEYS = 5;
    static constexpr const char* LOCK_OWNER = "DisplayCIARCEC paintEvent";

    // Takes the lock; an empty record without a wrapper or own context.
    static CIAAdvisoryDataC Read(ContextWrapperC* wrapper, int kind);

    // ---- the pieces, called under the context lock ------------------------------
    static std::vector<bool> SnapshotKeys(const ParsedCommandC* command, IShowDataC* show);
    // One change-table entry of an update group; targetType is the update
    // command's (0 or cue: the group is a packed cue; else a submaster).
    static CIAChangeEntryC ChangeEntry(const UpdateGroupC& group, double number, int targetType, IShowDataC* show);
};
