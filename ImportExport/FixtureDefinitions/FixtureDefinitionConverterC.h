#pragma once
// Turns one fixture definition (QxfDefinitionC) into records of the fixture
// library file: one fixture type (sub-kind 2) per mode, named
// "<Model>_(<mode>)", whose parameters follow the mode's channels:
// - a channel's kind (ImportParameterKinds.h) gives the console parameter
//   type; a fine channel becomes the second offset of its coarse channel
//   (a 16-bit parameter);
// - capabilities become the parameter's slots (16-bit: scaled to 0..65535);
//   a wheel's slots (frames and the rest) have their output range as their
//   user range, as the slots the console builds from a wheel, so that a
//   typed level, the encoders and the displays agree on the slot; other
//   slots span 0 to 100;
// - a colour or gobo wheel channel also makes a wheel of the library whose
//   members are colour filters (the capabilities' colours) or gobo images
//   (named from the capabilities), once per definition;
// - red, green and blue (with amber and white) or cyan, magenta and yellow
//   give the type its colour-mixing kind through the virtual hue,
//   saturation and brightness parameters the library reads it from;
// - a second channel of a kind takes the kind's second type (a second
//   gobo wheel) or a type named after it;
// - heads: the n-th channel of a kind in each head takes the type of the
//   n-th channel of that kind in the first head, so one console channel
//   drives all cells of the fixture alike.
// A definition whose capabilities overlap is refused. Not thread-safe (the
// parameter types are shared by a run).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ImportExport/FixtureDefinitions/ImportedParameterTypesC.h"
#include "ImportExport/FixtureDefinitions/QxfDefinition.h"

struct ImportedTypeC {
    std::string model; // as stored ("Spot_180_LED_(16_channels)")
    std::string key;   // UUID text
    std::uint32_t footprint = 0;
};

struct ConvertedDefinitionC {
    std::string manufacturer; // as stored
    std::vector<ImportedTypeC> types;
    std::string records; // filters, images, wheels, then the fixture records
    std::set<std::uint32_t> parameterTypes;
    std::vector<std::string> notes; // what was imported in a way worth saying
};

class FixtureDefinitionConverterC {
public:
    // Pan and tilt ranges, in degrees, when the definition gives none.
    static constexpr int DEFAULT_PAN_RANGE = 540;
    static constexpr int DEFAULT_TILT_RANGE = 270;

    explicit FixtureDefinitionConverterC(ImportedParameterTypesC& types) : m_types(types) {}

    // False with a reason when the definition cannot be imported.
    bool Convert(const QxfDefinitionC& definition, ConvertedDefinitionC& converted, std::string& error);

private:
    ImportedParameterTypesC& m_types;
};
