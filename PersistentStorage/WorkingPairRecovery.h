#pragma once
// Start-up repair of the working pair after a crash in the middle of its
// replacement (compaction or clear). The show storage replaces the pair in
// this order: the new pair is written under the save names and synced; the
// old ".bak" pair is removed and the working pair linked to the ".bak" names;
// the new data file is renamed over the working data file, then the new
// journal over the working journal. A crash at any point leaves one of:
//
// - a working pair whose generation markers match (or that has none, from
//   before markers existed, or whose journal holds no records): it is used;
//   a journal that is missing or too short to be one counts as holding no
//   records only while the data file holds nothing besides its marker
//   (otherwise the pair is torn, below);
//   a left-over save pair was never committed and is removed;
// - a new data file beside the old journal, with the new journal still
//   under its save name: the replacement is finished by renaming it;
// - anything else (a pair torn some other way): the torn files are kept
//   aside with a time stamp and the ".bak" pair is put back when it matches
//   (linked, or copied on media without links); otherwise the storage
//   starts empty (and says so in the log). Where the torn files cannot be
//   kept aside (no links and no room for a copy), nothing is removed or
//   replaced: the pair is held in place, unused, for the storage to move
//   aside once it can.
//
// The repair itself may be cut short by a power cut at any step: the torn
// files get their aside names as second names before anything replaces
// them; the backup's data file is renamed over the working one only once
// the backup's journal waits under the save name (so that the next start
// finishes the replacement as above), and without a backup the data file
// goes first (a journal with records and no data file is torn again). No
// step leaves a journal gone while its records' data file stays.
//
// A free function over file names; called under the storage lock at
// start-up, before the pair is opened.

#include <cstdint>
#include <ctime>
#include <string>

namespace WorkingPairRecovery {

struct Outcome {
    // The generation of the pair in place afterwards (0 when it has no
    // marker or none is left).
    std::uint32_t generation = 0;
    // The pair is torn and could not be kept aside: it is left as it was and
    // must be neither replayed, written into nor replaced (error: errno of
    // the failed step).
    bool heldInPlace = false;
    int error = 0;
    // What the repair did, for the operator ("" when the pair was used as
    // it was).
    std::string notice;
};

Outcome Recover(const std::string& journal, const std::string& data, const std::string& saveJournal,
                const std::string& saveData);

// Whether the console can work on the pair at all: its folder takes new
// files (every replacement writes one beside the pair) and each file of the
// pair that exists is a regular file that opens for reading and writing.
// "" when it can; otherwise what is wrong and where, e.g.
// "/root/c/Program/showlog.log: Permission denied (cannot be read and
// written)". Touches neither file; a probe file in the folder is made and
// removed again.
std::string CheckUsable(const std::string& journal, const std::string& data);

// Gives the file a second name aside, WorkingFileNames::AsideName(name, now)
// or, when that is taken (a repair cut short and run again in the same
// second), that name with ".1", ".2", ... appended; on media without links a
// synced copy. The new name is not yet on the disk (sync the folder). True
// when the file was kept or does not exist; keptAs (when given) then holds
// the new name (empty when there was no file). False, logged, when it could
// not be kept.
bool KeepAside(const std::string& name, std::time_t now, std::string* keptAs = nullptr);

} // namespace WorkingPairRecovery
