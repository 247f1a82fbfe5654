#pragma once
// The generation marker that ties a journal to its data file. Each time the
// show storage replaces its working pair (compaction, clear), the new pair
// gets the next generation: the data file's first object holds it, and the
// journal's first record (type 0, origin 4) holds it as its number and
// points at that object. At start-up a journal whose generation differs from
// its data file's is not replayed against it: the pair was torn by a crash
// in the middle of a replacement. Pairs without markers (written before
// markers existed) count as matching each other.
//
// Free functions over named files or open files; no state, no lock (the show
// storage calls them under its storage lock).

#include <cstdint>
#include <string>

class DataFileC;
class ShowLogFileC;

namespace StorageGeneration {

enum class State {
    MISSING,  // no such file (or it cannot be read)
    UNMARKED, // a file without a generation marker
    MARKED,
};

struct Mark {
    State state = State::MISSING;
    std::uint32_t generation = 0;

    bool operator==(const Mark& other) const
    {
        return state == other.state && (state != State::MARKED || generation == other.generation);
    }
};

// Appends the generation object to the data file (which must be new: the
// object then lies at offset 4) and the generation record to the journal.
// False when either could not be written.
bool Write(ShowLogFileC& journal, DataFileC& data, std::uint32_t generation, std::int32_t timeStamp);

// The marker of a journal file / of a data file.
Mark ReadJournalMark(const std::string& journalName);
Mark ReadDataMark(const std::string& dataName);
// True when the data file holds anything besides its generation marker
// (false when it is missing or cannot be read).
bool DataHoldsObjects(const std::string& dataName);

} // namespace StorageGeneration
