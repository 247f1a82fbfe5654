#pragma once
// The identity of a show object: its number, the number of the list that
// holds it and a part number, each a double with -1.0 for "not given".
// Numbers of numbered target types are scaled (cue 1.5 is 15000); list and
// part are plain. A plain value type; no lock.

#include <cstddef>
#include <string>

class TambFile;

class TObjectId {
public:
    // Room for any text Format writes.
    static constexpr std::size_t FORMAT_BUFFER_SIZE = 64;

    TObjectId() = default;
    TObjectId(double initialNumber, double initialList, double initialPart)
        : number(initialNumber)
        , list(initialList)
        , part(initialPart)
    {
    }

    // Number and list; the part becomes -1.0.
    void Set(double newNumber, double newList);
    void Set3(double newNumber, double newList, double newPart);
    // All three -1.0.
    void Clear();
    // True only when number, list and part are all -1.0.
    bool IsUnset() const;

    bool operator==(const TObjectId& other) const
    {
        return number == other.number && list == other.list && part == other.part;
    }
    bool operator!=(const TObjectId& other) const { return !(*this == other); }

    // One double: k x 99,999,900 + number, where k is the part (usePart) or
    // the list; the number alone when k is not above 0.
    double Pack(bool usePart) const;
    // The reverse of Pack: number and list from the key (list -1.0 when the
    // key holds none); with toPart the list's value goes to the part and the
    // list becomes -1.0. Without toPart the part is left as it was.
    void Unpack(double key, bool toPart);

    // Stores or loads the identity as one archive object of version 0: the
    // doubles number, list, part.
    void Serialize(TambFile& archive);

    // The text form as the displays and the command line show it, written to
    // `buffer` (`size` bytes; cut to fit, always terminated): "[list / ]number
    // [Part p | Step s]". The list is shown only with showList and for the
    // target types 0, 1, 24, 27 and 37, and not when it is -1.0 or 1.0 (type
    // 37 shows 1.0 too). Type 24 (a DMX address) shows the address within its
    // universe (the list), type 10 its part as a step.
    void Format(char* buffer, std::size_t size, bool showList, int targetType) const;
    std::string Format(bool showList, int targetType) const;

    double number = -1.0;
    double list = -1.0;
    double part = -1.0;
};
