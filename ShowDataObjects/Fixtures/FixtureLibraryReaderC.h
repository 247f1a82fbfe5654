#pragma once
// Reads the text of a fixture library file into a fixture library and its
// parameter type table: typed records told apart by the letters of their
// first line (version, parameter types, colour filters, gobo and effect
// images, wheels, fixtures with modes, slots, conditions, mixers, commands,
// and hex blocks of spectra and colour tables).
//
// Every field is parsed within its line and every hex block within its
// buffer. A record that is malformed inside is passed over with a message
// (in the assertion log) and the reading goes on with the next record; a
// line that starts no known record ends the reading (what follows cannot be
// told from record data). A colour table that cannot be read is dropped with
// a message, and its fixture is kept.
//
// Used by FixtureDescListC::LoadLibraryFile; the caller holds the context
// lock (the reader takes no lock).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ShowDataObjects/Fixtures/FixtureCommandC.h"
#include "ShowDataObjects/Fixtures/MixerRowC.h"
#include "ShowDataObjects/Fixtures/SlotGroupC.h"

class FixtureDescC;
class FixtureDescListC;
class FixtureModeC;
class GenericDescC;
class ParameterTypeTableC;
class SubKind1FixtureDescC;

class FixtureLibraryReaderC {
public:
    // Line buffers: record first lines and the lines of filters, images,
    // wheels, range rows and the sub-kind 2 number take 255 characters;
    // lines inside a fixture record, count lines and hex lines 2047.
    static constexpr std::size_t SHORT_LINE = 256;
    static constexpr std::size_t LONG_LINE = 2048;
    static constexpr std::int32_t SPECTRUM_BYTES = 808;
    static constexpr std::int32_t COLOR_TABLE_BYTES = 7512;

    // What a record reader leaves behind.
    enum Outcome {
        RECORD_READ,    // read (added, or dropped as a duplicate key)
        RECORD_SKIPPED, // malformed, passed over; the next record follows
        READING_STOPS,  // the data ended, or what follows cannot be read
    };

    FixtureLibraryReaderC(FixtureDescListC& library, ParameterTypeTableC& types, const char* text,
                          std::size_t length);

    // Reads every record up to the end of the text or a line that starts no
    // known record.
    void ReadAll();

    // The next line, at most size - 1 characters up to and including its
    // line feed (a longer line goes on in the next read); false at the end
    // of the text when nothing was read.
    bool ReadLine(std::string& line, std::size_t size);

    Outcome ParseParameterRecord(const std::string& firstLine);
    Outcome ParseColorFilterRecord(std::int32_t subKind);
    Outcome ParseImageRecord(std::int32_t subKind);
    Outcome ParseWheelRecord(std::int32_t kind);
    Outcome ParseFixtureRecord();
    Outcome ReadRangeRows(SubKind1FixtureDescC& fixture);
    Outcome ReadFixtureInt(std::uint32_t& value);

    // Cuts a line: removes its last character (the line feed) when not
    // empty.
    static void CutLine(std::string& line);
    // "DONE\n", ignoring case (before cutting).
    static bool IsDoneLine(std::string_view line);
    // A condition line ("COND" and its conditions) as a new slot group.
    static SlotGroupC ParseConditionLine(std::string_view line);
    // A mixer row line; false for a line without its "SLOT" part.
    static bool ParseMixerRowLine(std::string_view line, MixerRowC& row);
    // A command line ("CMD", its name and steps; cut).
    static FixtureCommandC ParseCommandLine(std::string_view line);
    // A slot line's text after "SLOT" ("%u,%u %d,%d %s"); false when it does
    // not give all five values. With the slot-name rule on, a name with a
    // blank is cut at its last blank and the word after it gives the
    // colour-mixing kind (0 when it names none; unchanged without a cut).
    static bool ParseSlotLine(std::string_view text, bool slotNameRule, FixtureSlotC& slot,
                              std::int32_t& mixingKind);
    // The colour-mixing kind a slot-name word stands for; 0 for another word.
    static std::int32_t ColorMixingOfWord(std::string_view word);

private:
    enum HexResult { HEX_COMPLETE, HEX_BAD_DIGITS, HEX_DATA_ENDED };

    Outcome Dispatch(const std::string& line);
    // Reads a line with the buffer size and cuts its line feed; false at the
    // end of the data. `done` tells whether it was "DONE\n".
    bool NextLine(std::string& line, std::size_t size, bool* done = nullptr);
    HexResult ReadHex(std::size_t wanted, std::vector<std::uint8_t>& bytes);
    Outcome ReadMode(FixtureModeC& mode, FixtureDescC& fixture);
    Outcome ReadParameterDefinition(const std::string& firstLine, FixtureModeC& mode, FixtureDescC& fixture);
    void SetModeColorFlags(FixtureModeC& mode);
    // Hands the description itself over to the library (no copy).
    void AddToLibrary(std::unique_ptr<GenericDescC> description);
    void Problem(const char* what);

    FixtureDescListC& m_library;
    ParameterTypeTableC& m_types;
    const char* m_text;
    std::size_t m_length;
    std::size_t m_position = 0;
    std::size_t m_lineNumber = 0;
    std::size_t m_recordLine = 0;
};

