/*
 * Turns a parsed fixture definition into the text records of the console's library, one FIXTURE
 * record for each mode. Run classifies and checks the channels first, then Mode turns each mode's
 * channel list into parameters, gives them types and writes their slots, home levels and commands.
 * Wheels belong to channels rather than modes, so their records are written once, when a mode
 * first needs them, and later modes reuse the key. The steps share the member state of one
 * ConversionC, which Convert makes afresh for each definition; only the parameter types object
 * outlives it.
 */
#include "ImportExport/FixtureDefinitions/FixtureDefinitionConverterC.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "ImportExport/FixtureDefinitions/ImportedNames.h"

namespace {

// Factor from an 8-bit level to the 16-bit level with the same coarse byte: 128 becomes 128 * 256
// = 32768.
constexpr int BYTE_STEPS = 256;
constexpr std::uint32_t MAX_8_BIT = 255;
constexpr std::uint32_t MAX_16_BIT = 65535;
constexpr int PERCENT_MAX = 100;
constexpr int DEGREES_MAX = 360;
// Must stay outside the head indexes, which start at 0.
constexpr int NO_HEAD = -1;

using ConsoleParameterTypes::TYPE_BRIGHTNESS;
using ConsoleParameterTypes::TYPE_HUE;
using ConsoleParameterTypes::TYPE_INTENSITY;
using ConsoleParameterTypes::TYPE_SATURATION;

// The components mean something only when defined is true; black and "no colour" would otherwise
// look the same.
struct ColourC {
    bool defined = false;
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Accepts exactly "#RRGGBB": "#FF8000" gives 255, 128, 0. The digits are checked before sscanf
// because %x alone would also take a sign, leading blanks or a "0x" prefix. Anything else comes
// back undefined.
ColourC ParseColour(const std::string& text)
{
    ColourC colour;
    unsigned value = 0;
    if (text.size() == 7 && text[0] == '#' &&
        std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }) &&
        std::sscanf(text.c_str() + 1, "%x", &value) == 1) {
        colour.defined = true;
        colour.red = static_cast<int>((value >> 16) & 0xFFu);
        colour.green = static_cast<int>((value >> 8) & 0xFFu);
        colour.blue = static_cast<int>(value & 0xFFu);
    }
    return colour;
}

// res1 can hold either a colour or an image path; a path fails to parse as a colour, and then the
// capability's own colour is tried.
ColourC FrameColour(const QxfCapabilityC& capability)
{
    ColourC colour = ParseColour(capability.res1);
    return colour.defined ? colour : ParseColour(capability.color);
}

// Matches parts of words in the lowered name, so "shak" covers both "Shake" and "Shaking", and
// "cw" also covers "CCW".
bool MovesOrRotates(const std::string& name)
{
    static const char* const WORDS[] = {"rot",    "spin", "scroll", "shak", "rainbow", "speed",
                                        "random", "cw",   "fast",   "slow", "flow",    "swap"};
    const std::string lower = ImportedNames::Lower(name);
    return std::any_of(std::begin(WORDS), std::end(WORDS),
                       [&](const char* word) { return lower.find(word) != std::string::npos; });
}

bool IsFramePreset(const std::string& preset)
{
    return preset == "ColorMacro" || preset == "ColorDoubleMacro" || preset == "GoboMacro";
}

// Whether a capability of a wheel channel is one of the wheel's frames: a
// frame's preset or a colour; in a channel without such presets (the older
// format), also a capability without preset whose name says no movement.
bool IsFrame(const QxfChannelC& channel, const QxfCapabilityC& capability, ImportKind kind)
{
    const bool colourWheel = IsColorWheelKind(kind);
    // The kind of wheel decides which evidence counts: a colour makes a frame on a colour wheel
    // only, and "GoboMacro" on the other wheels only.
    if (colourWheel ? FrameColour(capability).defined || capability.preset == "ColorMacro" ||
                          capability.preset == "ColorDoubleMacro"
                    : capability.preset == "GoboMacro")
        return true;
    // One frame preset anywhere in the channel turns the guess by name off for all its
    // capabilities. Then a capability without preset, such as "Open", is a frame only if the test
    // above accepted it.
    const bool presets = std::any_of(channel.capabilities.begin(), channel.capabilities.end(),
                                     [](const QxfCapabilityC& c) { return IsFramePreset(c.preset); });
    return !presets && capability.preset.empty() && !MovesOrRotates(capability.name);
}

// An image text from the capability's image path ("gobos/Star.svg" -> "Star").
std::string ImageText(const QxfCapabilityC& capability)
{
    // A res1 that starts with '#' is a colour, not a path, so the image field is used instead.
    std::string path = !capability.res1.empty() && capability.res1[0] != '#' ? capability.res1 : capability.image;
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        path = path.substr(slash + 1);
    // Only the last extension goes, and a dot at the very start is kept, so that a name such as
    // ".svg" does not become empty.
    const std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        path.resize(dot);
    return path.empty() ? ImportedNames::FieldText(capability.name) : ImportedNames::FieldText(path);
}

// One per channel of the definition. made is set even when no frames were found, so that the
// search is not repeated; key stays empty in that case.
struct WheelC {
    bool made = false;
    std::string key;
    std::vector<std::size_t> frames; // capability indexes, in frame order
};

// One parameter of a mode. offset is the position of its channel in the mode, from 0; fineOffset
// below 0 means 8 bits, otherwise it is the position of the channel with the low byte. type is 0
// until AssignTypes has run.
struct ParameterC {
    std::size_t channel = 0;
    ImportKind kind = ImportKind::NAMED;
    int offset = 0;
    int head = NO_HEAD;
    int fineOffset = -1;
    std::uint32_t type = 0;
};

class ConversionC {
public:
    ConversionC(const QxfDefinitionC& definition, ImportedParameterTypesC& types, ConvertedDefinitionC& converted)
        : m_definition(definition), m_types(types), m_out(converted)
    {}

    // Every channel is classified and checked before the first mode is written, because Mode looks
    // channels up in m_index and m_roles. When capabilities overlap, it returns false with the
    // error set, and the output then holds no more than the manufacturer.
    bool Run(std::string& error)
    {
        m_out = ConvertedDefinitionC{};
        m_out.manufacturer = ImportedNames::LibraryName(m_definition.manufacturer);
        for (std::size_t i = 0; i < m_definition.channels.size(); ++i) {
            const QxfChannelC& channel = m_definition.channels[i];
            m_index[channel.name] = i;
            m_roles.push_back(ClassifyChannel(channel));
            if (!CheckCapabilities(channel, error))
                return false;
        }
        // Sized once, before the modes: Wheel indexes it by channel and hands out references,
        // which a later resize could invalidate.
        m_wheels.resize(m_definition.channels.size());
        std::string fixtures;
        for (std::size_t m = 0; m < m_definition.modes.size(); ++m)
            fixtures += Mode(m_definition.modes[m], m);
        // Has to follow the modes, since they fill m_usedChannels.
        NoteUnknownPresets();
        // While the modes were converted, Wheel wrote its records straight to m_out.records.
        // Adding the fixtures only now puts each wheel before the fixtures that name its key.
        m_out.records += fixtures;
        return true;
    }

private:
    // Sorts pointers, so the definition keeps its own order. After sorting by min it is enough to
    // compare neighbours: if two ranges further apart overlap, the first of them also overlaps its
    // direct successor.
    static bool CheckCapabilities(const QxfChannelC& channel, std::string& error)
    {
        std::vector<const QxfCapabilityC*> sorted;
        for (const QxfCapabilityC& capability : channel.capabilities)
            sorted.push_back(&capability);
        std::sort(sorted.begin(), sorted.end(),
                  [](const QxfCapabilityC* a, const QxfCapabilityC* b) { return a->min < b->min; });
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            // Both ends belong to a range, so 0 to 10 and 10 to 20 overlap, while 0 to 9 and 10 to
            // 20 do not.
            if (sorted[i]->min <= sorted[i - 1]->max) {
                error = "line " + std::to_string(sorted[i]->line) + ": <Capability> of channel '" + channel.name +
                        "': " + std::to_string(sorted[i]->min) + " to " + std::to_string(sorted[i]->max) +
                        " overlaps " + std::to_string(sorted[i - 1]->min) + " to " + std::to_string(sorted[i - 1]->max);
                return false;
            }
        }
        return true;
    }

    // Only channels that became part of some mode are reported; a channel that no mode lists, or
    // whose kind is SKIP, gives no note.
    void NoteUnknownPresets()
    {
        for (std::size_t i = 0; i < m_definition.channels.size(); ++i) {
            if (!m_roles[i].unknownPreset || m_usedChannels.count(i) == 0)
                continue;
            const QxfChannelC& channel = m_definition.channels[i];
            m_out.notes.push_back("channel '" + channel.name + "': unknown preset '" + channel.preset +
                                  "', imported by its group and name");
        }
    }

    // Tries the plain name first and then numbered ones until a type is not in used: when the type
    // for "Macro" is taken, "Macro_2" is next, then "Macro_3".
    std::uint32_t UnusedNamedType(const std::string& name, ImportCategory category, const std::set<std::uint32_t>& used)
    {
        std::uint32_t type = m_types.NamedType(name, category);
        const std::string base = ImportedParameterTypesC::TypeName(name);
        for (int n = 2; used.count(type) != 0; ++n) {
            // The number stays when the name is cut to the longest type name.
            const std::string number = "_" + std::to_string(n);
            const std::size_t keep = ImportedParameterTypesC::NAME_LENGTH - number.size();
            type = m_types.NamedType(base.substr(0, std::min(base.size(), keep)) + number, category);
        }
        return type;
    }

    // Gives each parameter its type. Within a mode a type is used once, except that corresponding
    // channels of different heads share one. Parameters must come in offset order, because the
    // first to ask gets the primary type.
    void AssignTypes(std::vector<ParameterC>& parameters)
    {
        std::set<std::uint32_t> used;
        // The n-th channel of a kind in a head takes the type the n-th channel
        // of that kind in the first head that had one took.
        std::map<std::pair<ImportKind, int>, std::pair<int, std::uint32_t>> cellTypes;
        std::map<std::pair<int, ImportKind>, int> ordinals;
        for (ParameterC& parameter : parameters) {
            int ordinal = 0;
            if (parameter.head != NO_HEAD) {
                // Counts the channels of this kind in this head, from 0. With a red channel in
                // heads 0 and 1, both get ordinal 0, so head 1 finds the entry of head 0 and takes
                // its type. Channels of kind NAMED are matched by this count too, not by name.
                ordinal = ordinals[{parameter.head, parameter.kind}]++;
                auto cell = cellTypes.find({parameter.kind, ordinal});
                if (cell != cellTypes.end() && cell->second.first != parameter.head) {
                    parameter.type = cell->second.second;
                    // Skips the check against used on purpose: the type is already in it, and
                    // sharing it is what is wanted here.
                    continue;
                }
            }
            const QxfChannelC& channel = m_definition.channels[parameter.channel];
            const ImportCategory category =
                parameter.kind == ImportKind::NAMED ? CategoryOfGroup(channel.group) : CategoryOf(parameter.kind);
            std::uint32_t type = parameter.kind == ImportKind::NAMED ? m_types.NamedType(channel.name, category)
                                                                     : PrimaryTypeOf(parameter.kind);
            // The primary type is taken, for example by a second red channel in the same head. The
            // kind's second type is tried next (0 means it has none), then a named type made from
            // the channel name.
            if (used.count(type) != 0) {
                const std::uint32_t second = SecondTypeOf(parameter.kind);
                type = second != 0 && used.count(second) == 0 ? second : UnusedNamedType(channel.name, category, used);
            }
            used.insert(type);
            parameter.type = type;
            m_out.parameterTypes.insert(type);
            if (parameter.head != NO_HEAD)
                cellTypes.emplace(std::make_pair(parameter.kind, ordinal), std::make_pair(parameter.head, type));
        }
    }

    // Builds the mode's parameters in offset order, with coarse and fine channels joined. The
    // offsets in mode.heads must lie within mode.channels, as they are used as indexes unchecked.
    std::vector<ParameterC> Parameters(const QxfModeC& mode)
    {
        std::vector<int> headOf(mode.channels.size(), NO_HEAD);
        for (std::size_t h = 0; h < mode.heads.size(); ++h) {
            for (int offset : mode.heads[h]) {
                // A channel listed in several heads stays with the first of them.
                if (headOf[static_cast<std::size_t>(offset)] == NO_HEAD)
                    headOf[static_cast<std::size_t>(offset)] = static_cast<int>(h);
            }
        }
        std::vector<ParameterC> parameters;
        std::vector<ParameterC> fines;
        for (std::size_t offset = 0; offset < mode.channels.size(); ++offset) {
            // An empty name is a gap: it makes no parameter but still takes up an offset, so the
            // channels after it keep their places.
            if (mode.channels[offset].empty())
                continue;
            ParameterC parameter;
            // Every channel name in a mode must be one of the definition's channels; at() throws
            // otherwise.
            parameter.channel = m_index.at(mode.channels[offset]);
            const ChannelRoleC& role = m_roles[parameter.channel];
            if (role.kind == ImportKind::SKIP)
                continue;
            m_usedChannels.insert(parameter.channel);
            parameter.kind = role.kind;
            parameter.offset = static_cast<int>(offset);
            parameter.head = headOf[offset];
            (role.fine ? fines : parameters).push_back(parameter);
        }
        // Fine channels wait until all coarse ones are known, since a fine channel may come before
        // its coarse one. A pair needs the same kind and head, and a coarse channel takes one fine
        // channel only. With coarse channels at 0 and 4, a fine one at 5 joins 4, and one at 2
        // joins 0.
        for (ParameterC& fine : fines) {
            ParameterC* coarse = nullptr;
            for (ParameterC& candidate : parameters) {
                if (candidate.kind != fine.kind || candidate.head != fine.head || candidate.fineOffset >= 0)
                    continue;
                // The nearest coarse channel before the fine one, else the first after it.
                if (coarse == nullptr || (candidate.offset < fine.offset && candidate.offset > coarse->offset) ||
                    (coarse->offset > fine.offset && candidate.offset < coarse->offset))
                    coarse = &candidate;
            }
            if (coarse != nullptr) {
                coarse->fineOffset = fine.offset;
            } else {
                // Without a coarse partner the fine channel becomes an 8-bit parameter of its own.
                // As NAMED it takes a type from its channel name and does not count as a colour in
                // MixingText.
                fine.kind = ImportKind::NAMED;
                parameters.push_back(fine);
            }
        }
        // The unpaired fine channels were added at the end; AssignTypes and the written records
        // need them at their offsets.
        std::sort(parameters.begin(), parameters.end(),
                  [](const ParameterC& a, const ParameterC& b) { return a.offset < b.offset; });
        AssignTypes(parameters);
        return parameters;
    }

    // Finds the frames of a wheel channel and writes the frame records and the wheel record on the
    // first call. Later calls, from other modes with the same channel, return the stored result
    // and write nothing.
    WheelC& Wheel(const ParameterC& parameter)
    {
        WheelC& wheel = m_wheels[parameter.channel];
        if (wheel.made)
            return wheel;
        wheel.made = true;
        const QxfChannelC& channel = m_definition.channels[parameter.channel];
        for (std::size_t c = 0; c < channel.capabilities.size(); ++c) {
            if (IsFrame(channel, channel.capabilities[c], parameter.kind))
                wheel.frames.push_back(c);
        }
        // No frames, no wheel record; ParameterText then writes no header line for it and treats
        // the channel like an ordinary one.
        if (wheel.frames.empty())
            return wheel;
        const bool colours = IsColorWheelKind(parameter.kind);
        const std::string manufacturerField = ImportedNames::FieldText(m_definition.manufacturer);
        const std::string modelField = ImportedNames::FieldText(m_definition.model);
        std::vector<std::string> members;
        std::string& out = m_out.records;
        for (std::size_t n = 0; n < wheel.frames.size(); ++n) {
            const QxfCapabilityC& frame = channel.capabilities[wheel.frames[n]];
            // The key counts frames from 0, while the number shown in the record counts from 1.
            // The channel name is part of the key, so that two wheels of one fixture have separate
            // frames.
            const std::string key = ImportedNames::KeyText(
                {"frame", m_definition.manufacturer, m_definition.model, channel.name, std::to_string(n)});
            members.push_back(key);
            char sort[24]; // room for any std::size_t
            // Zero padding makes text order equal frame order: "0002" sorts before "0010", whereas
            // "2" would sort after "10".
            std::snprintf(sort, sizeof sort, "%04zu", n + 1);
            const std::string number = std::to_string(n + 1);
            const std::string name = ImportedNames::FieldText(frame.name.empty() ? "Frame " + number : frame.name);
            if (colours) {
                const ColourC colour = FrameColour(frame);
                out += "GEL\n" + key + "\n" + manufacturerField + ", " + number + ", " + modelField + "\n" + name +
                       ", " + modelField + " " + sort + "\n";
                // A frame can be here because of its preset alone, without a colour that could be
                // read; it is then marked UNDEFINED rather than written as black.
                out += colour.defined ? std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
                                            std::to_string(colour.blue) + "\n"
                                      : std::string("UNDEFINED\n");
                out += "0\n";
            } else {
                out += "GOBO\n" + ImageText(frame) + "\n" + key + "\n" + manufacturerField + ", " + number + ", " +
                       modelField + "\n" + name + ", " + modelField + " " + sort + ", 0\n";
            }
        }
        wheel.key = ImportedNames::KeyText({"wheel", m_definition.manufacturer, m_definition.model, channel.name});
        out += colours ? "COLORWHEEL\n" : "GOBOWHEEL\n";
        out += ImportedNames::LibraryName(m_definition.model + " " + channel.name) + "\n";
        out +=
            ImportedNames::FieldText(m_definition.manufacturer + " " + m_definition.model + ": " + channel.name) + "\n";
        out += wheel.key + "\n";
        // The wheel lists its frames by key, in frame order, after the records of those frames.
        // ParameterText's range from 1 to the frame count refers to this list.
        for (const std::string& member : members)
            out += member + "\n";
        out += "DONE\n";
        return wheel;
    }

    // Writes an output range and the user range it stands for, both with inclusive ends: "SLOT
    // 0,255 0,100 Percent".
    static std::string Slot(std::uint32_t from, std::uint32_t to, int userMin, int userMax, const std::string& name)
    {
        return "SLOT " + std::to_string(from) + "," + std::to_string(to) + " " + std::to_string(userMin) + "," +
               std::to_string(userMax) + " " + name + "\n";
    }

    // The one slot over the whole output range, for parameters whose capabilities are absent or
    // not used.
    std::string DefaultSlot(const ParameterC& parameter, std::uint32_t top) const
    {
        switch (parameter.kind) {
        case ImportKind::PAN:
        case ImportKind::TILT: {
            int range = parameter.kind == ImportKind::PAN ? m_definition.panMax : m_definition.tiltMax;
            if (range <= 0)
                range = parameter.kind == ImportKind::PAN ? FixtureDefinitionConverterC::DEFAULT_PAN_RANGE
                                                          : FixtureDefinitionConverterC::DEFAULT_TILT_RANGE;
            // Centres the range on 0 and keeps its full width when it is odd: 540 gives -270 to
            // 270, and 265 gives -132 to 133.
            return Slot(0, top, -range / 2, range - range / 2, "Degrees");
        }
        case ImportKind::HUE:
            return Slot(0, top, 0, DEGREES_MAX, "Degrees");
        default:
            return Slot(0, top, 0, PERCENT_MAX, "Percent");
        }
    }

    // The level at rest, in the parameter's own resolution. The definition's default comes first
    // (negative means none), then the middle for pan and tilt, 128 or 32768, then the start of the
    // "ShutterOpen" range for a strobe channel, and otherwise 0.
    std::uint32_t Home(const ParameterC& parameter, bool wide) const
    {
        const QxfChannelC& channel = m_definition.channels[parameter.channel];
        const std::uint32_t scale = wide ? BYTE_STEPS : 1;
        if (channel.defaultValue >= 0)
            return static_cast<std::uint32_t>(channel.defaultValue) * scale;
        if (parameter.kind == ImportKind::PAN || parameter.kind == ImportKind::TILT)
            return (MAX_8_BIT + 1) / 2 * scale;
        if (parameter.kind == ImportKind::STROBE) {
            for (const QxfCapabilityC& capability : channel.capabilities) {
                if (capability.preset == "ShutterOpen")
                    return static_cast<std::uint32_t>(capability.min) * scale;
            }
        }
        return 0;
    }

    // Returns the parameter's record and adds its wheel line to headers and its commands to
    // commands, which Mode places before and after the parameters. A wheel seen for the first time
    // also adds records to m_out.records.
    std::string ParameterText(const ParameterC& parameter, std::string& headers, std::string& commands)
    {
        const QxfChannelC& channel = m_definition.channels[parameter.channel];
        const bool wide = parameter.fineOffset >= 0;
        const std::uint32_t scale = wide ? BYTE_STEPS : 1;
        const std::uint32_t top = wide ? MAX_16_BIT : MAX_8_BIT;
        const std::uint32_t home = Home(parameter, wide);
        std::string text = std::to_string(parameter.type) + " " + std::to_string(home) + " 0\n";
        const bool virtualKind =
            parameter.type == TYPE_HUE || parameter.type == TYPE_SATURATION || parameter.type == TYPE_BRIGHTNESS;
        std::vector<std::size_t> frames;
        if (IsColorWheelKind(parameter.kind) || IsGoboWheelKind(parameter.kind)) {
            const WheelC& wheel = Wheel(parameter);
            frames = wheel.frames;
            if (!frames.empty())
                headers +=
                    std::to_string(parameter.type) + " 1," + std::to_string(frames.size()) + " " + wheel.key + "\n";
        }
        // Hue, saturation and brightness get the plain slot even when the channel has
        // capabilities; these are then neither written as slots nor searched for commands.
        if (channel.capabilities.empty() || virtualKind) {
            text += DefaultSlot(parameter, top);
        } else {
            for (std::size_t c = 0; c < channel.capabilities.size(); ++c) {
                const QxfCapabilityC& capability = channel.capabilities[c];
                const auto from = static_cast<std::uint32_t>(capability.min) * scale;
                // Adds the highest low byte, so that neighbouring ranges meet without a gap. In 16
                // bits, 10 to 19 becomes 2560 to 5119, and a range from 20 starts at 5120; in 8
                // bits nothing is added.
                const auto to = static_cast<std::uint32_t>(capability.max) * scale + (scale - 1);
                // A wheel's level is its output value, as in the slots the
                // console builds from a wheel: each slot's own range, so
                // that a frame and a rotation never share a level.
                if (!frames.empty())
                    text += Slot(from, to, static_cast<int>(from), static_cast<int>(to),
                                 ImportedNames::SlotName(capability.name));
                else
                    text += Slot(from, to, 0, PERCENT_MAX, ImportedNames::SlotName(capability.name));
                // The command uses the middle of the range, away from both neighbours: 10 to 19
                // gives 14.
                AddCommand(capability, parameter.type, (from + to) / 2, home, commands);
            }
        }
        // The coarse offset comes before the fine one; the number of offsets between the two DONE
        // lines tells 8 from 16 bits.
        text += "DONE\n" + std::to_string(parameter.offset) + "\n";
        if (wide)
            text += std::to_string(parameter.fineOffset) + "\n";
        text += "DONE\n";
        return text;
    }

    static void AddCommand(const QxfCapabilityC& capability, std::uint32_t type, std::uint32_t value,
                           std::uint32_t home, std::string& commands)
    {
        const char* name = capability.preset == "LampOn"     ? "Lamp_On"
                           : capability.preset == "LampOff"  ? "Lamp_Off"
                           : capability.preset == "ResetAll" ? "Reset"
                                                             : nullptr;
        // commands collects one mode, so each command appears at most once in a mode and the first
        // capability that has it wins. The space after the name keeps one command name from
        // matching the start of a longer one.
        if (name == nullptr || commands.find(std::string("CMD ") + name + " ") != std::string::npos)
            return;
        const std::string typeText = std::to_string(type);
        // Two steps: the first sets the capability's level, the second returns the parameter to
        // its home level.
        commands += std::string("CMD ") + name + " 1 " + typeText + " " + std::to_string(value) + " 2: " + typeText +
                    " " + std::to_string(home) + "\n";
    }

    // The virtual hue, saturation and brightness parameters whose slot name
    // tells the library the colour-mixing kind; empty when the mode mixes no
    // colour.
    static std::string MixingText(const std::vector<ParameterC>& parameters)
    {
        std::set<ImportKind> kinds;
        for (const ParameterC& parameter : parameters) {
            // The fixture has a real channel of one of these types, so virtual ones would give the
            // mode the same type twice.
            if (parameter.type == TYPE_HUE || parameter.type == TYPE_SATURATION || parameter.type == TYPE_BRIGHTNESS)
                return {};
            kinds.insert(parameter.kind);
        }
        auto has = [&](ImportKind kind) { return kinds.count(kind) != 0; };
        const char* word = nullptr;
        bool additive = false;
        // All three primaries are needed, and red, green and blue win over cyan, magenta and
        // yellow when a mode has both sets. Amber and white only refine the word: with white alone
        // it is "RGBW".
        if (has(ImportKind::RED) && has(ImportKind::GREEN) && has(ImportKind::BLUE)) {
            additive = true;
            word = has(ImportKind::AMBER) && has(ImportKind::WHITE) ? "RGBAW"
                   : has(ImportKind::WHITE)                         ? "RGBW"
                   : has(ImportKind::AMBER)                         ? "RGBA"
                                                                    : "RGB";
        } else if (has(ImportKind::CYAN) && has(ImportKind::MAGENTA) && has(ImportKind::YELLOW)) {
            word = "CMY";
        }
        if (word == nullptr)
            return {};
        std::string text =
            std::to_string(TYPE_HUE) + " 0 0\n" + Slot(0, MAX_8_BIT, 0, DEGREES_MAX, "Degrees_") + "DONE\nDONE\n";
        // Puts the word right after the 8 characters of "Degrees_", giving for example
        // "Degrees_RGBW". The two DONE lines have no offsets between them, because these
        // parameters have no channel of their own.
        text.insert(text.find("Degrees_") + 8, word);
        text +=
            std::to_string(TYPE_SATURATION) + " 0 0\n" + Slot(0, MAX_8_BIT, 0, PERCENT_MAX, "Percent") + "DONE\nDONE\n";
        text += std::to_string(TYPE_BRIGHTNESS) + " 255 0\n" + Slot(0, MAX_8_BIT, 0, PERCENT_MAX, "Percent") +
                "DONE\nDONE\n";
        // Additive mixing without a dimmer: the library's virtual intensity.
        if (additive && !has(ImportKind::INTENSITY))
            text += std::to_string(TYPE_INTENSITY) + " 0 0\n" + Slot(0, PERCENT_MAX, 0, PERCENT_MAX, "Percent") +
                    "DONE\nDONE\n";
        return text;
    }

    // Writes the record of one mode. An unnamed mode is called by its position from 1, so the
    // first is "mode 1", which also keeps the type keys of several unnamed modes apart.
    std::string Mode(const QxfModeC& mode, std::size_t index)
    {
        const std::string modeName = mode.name.empty() ? "mode " + std::to_string(index + 1) : mode.name;
        std::vector<ParameterC> parameters = Parameters(mode);
        std::string headers;
        std::string commands;
        std::string body;
        // Must run before the text is put together: it fills headers, which stand before the MODE
        // line, and commands, which follow the parameters.
        for (const ParameterC& parameter : parameters)
            body += ParameterText(parameter, headers, commands);
        const std::string mixing = MixingText(parameters);
        if (!mixing.empty()) {
            body += mixing;
            m_out.parameterTypes.insert({TYPE_HUE, TYPE_SATURATION, TYPE_BRIGHTNESS, TYPE_INTENSITY});
        }
        ImportedTypeC type;
        type.model = ImportedNames::LibraryName(m_definition.model + " (" + modeName + ")");
        type.key = ImportedNames::KeyText({"type", m_definition.manufacturer, m_definition.model, modeName});
        // Counts every position of the mode, gaps and skipped channels included, since those still
        // occupy an address.
        type.footprint = static_cast<std::uint32_t>(mode.channels.size());
        std::string text = "FIXTURE\nP\n" + m_out.manufacturer + "\n" + type.model + "\n" +
                           ImportedNames::FieldText(m_definition.type + " - " + modeName) + "\n" + type.key + "\n" +
                           headers + "DONE\nMODE " + ImportedNames::FieldText(modeName) + "\n" + body + commands +
                           "DONE\nDONE\n" + std::to_string(type.footprint) + "\n0\n";
        // Moves the names out of type, so it has to stay after the text that uses them.
        m_out.types.push_back(std::move(type));
        return text;
    }

    // The three references belong to the caller and must outlive the conversion. m_out is cleared
    // at the start of Run, so nothing from an earlier result survives.
    const QxfDefinitionC& m_definition;
    ImportedParameterTypesC& m_types;
    ConvertedDefinitionC& m_out;
    // Channel name to position in m_definition.channels; m_roles and m_wheels are indexed by that
    // same position, as is m_usedChannels.
    std::map<std::string, std::size_t> m_index;
    std::vector<ChannelRoleC> m_roles;
    std::vector<WheelC> m_wheels;
    std::set<std::size_t> m_usedChannels;
};

} // namespace

// On false, error names the line and channel of the overlap and converted has no types or records
// to use.
bool FixtureDefinitionConverterC::Convert(const QxfDefinitionC& definition, ConvertedDefinitionC& converted,
                                          std::string& error)
{
    ConversionC conversion(definition, m_types, converted);
    return conversion.Run(error);
}
