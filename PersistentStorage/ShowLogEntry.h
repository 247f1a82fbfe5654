#pragma once
// One record of the journal (the show log): which object changed, where its
// new state lies in the data file and to which undo step the change belongs.
//
// On disk (archive version 2), 40 bytes, little-endian:
//    0  double  number: the object's number; -1.0 for kinds with one object
//    8  int32   second key: a cue's cue list, a palette's kind, else the
//               list number the change reported (-1 when none)
//   12  int32   object type (TObjectType); 0 in a size alert
//   16  int32   origin (below)
//   20  int32   offset of the object's archive object in the data file; -1
//               when the object did not exist (deleted)
//   24  int32   size of that archive object; 0 with offset -1
//   28  int32   undo step of the change; 0 when none
//   32  int32   time stamp (seconds since 1970); 0 when not recorded
//   36  int32   reserved: written as the record holds it, never read
// Journals of archive version 0 and 1 hold records of 24 and 32 bytes, of
// which only the first 24 bytes (number to offset) are taken.

#include <cstdint>

struct ShowLogEntry {
    // Origins.
    static constexpr std::int32_t ORIGIN_PROPERTY = 0;   // patch or show property; records written from an index
    static constexpr std::int32_t ORIGIN_OBJECT = 1;     // a change a show object reported
    static constexpr std::int32_t ORIGIN_SIZE_ALERT = 3; // the data file outgrew its limit
    // The first record of a working journal: the generation of the pair
    // (number) and where the data file holds the same generation (offset and
    // size). Type 0, so a reader that does not know it passes it over.
    static constexpr std::int32_t ORIGIN_GENERATION = 4;

    static constexpr std::uint32_t RECORD_SIZE = 40;
    static constexpr std::uint32_t RECORD_SIZE_VERSION_1 = 32;
    static constexpr std::uint32_t RECORD_SIZE_VERSION_0 = 24;
    static constexpr std::uint32_t SHORT_RECORD_PART = 24; // what older records hold

    double number = -1.0;
    std::int32_t secondKey = -1;
    std::int32_t type = 0;
    std::int32_t origin = 0;
    std::int32_t offset = -1;
    std::int32_t size = 0;
    std::int32_t undoStep = 0;
    std::int32_t timeStamp = 0;
    std::int32_t reserved = 0;

    // The 40 bytes of the record / the record from `length` stored bytes:
    // all fields from 40, only number to offset from anything shorter (the
    // other fields keep their values).
    void Encode(unsigned char* bytes) const;
    void Decode(const unsigned char* bytes, std::uint32_t length);
};
