/*
 * Turns the bytes of one definition into plain values in two passes. ParseC first streams through
 * the XML: Run checks the root element, ReadDefinition hands the child elements to their readers,
 * and the results go into the caller's definition. Check then resolves what depends on the whole
 * document, such as the channel names used by modes, so elements may come in any order. The first
 * failure is kept in m_error and ends the reading loops. A reader method starts on its element's
 * start tag and, unless it fails, leaves the stream on the end tag.
 */
#include "ImportExport/FixtureDefinitions/QxfReaderC.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <set>

namespace {

// Trimming makes a text of blanks count as empty, which the checks for missing names rely on.
std::string Text(QStringView text) { return text.toString().trimmed().toStdString(); }

// A missing attribute gives an empty text, the same as one that is present but blank.
std::string Attribute(const QXmlStreamReader& xml, const char* name)
{
    return Text(xml.attributes().value(QLatin1String(name)));
}

// A whole decimal number within [low, high]; false for anything else.
bool Number(const std::string& text, int low, int high, int& value)
{
    // At most six digits keep the result at 999999 or below, so the int cannot overflow. A refusal
    // leaves value untouched, which preserves the caller's default.
    if (text.empty() || text.size() > 6)
        return false;
    int result = 0;
    for (char c : text) {
        // Signs and decimal points are refused here as well, so "-1" and "540.5" do not count as
        // numbers.
        if (c < '0' || c > '9')
            return false;
        // "127" builds up as 1, 12, 127.
        result = result * 10 + (c - '0');
    }
    if (result < low || result > high)
        return false;
    value = result;
    return true;
}

class ParseC {
public:
    // fromRawData does not copy, so the caller's bytes must outlive this object, as must the
    // definition held by reference.
    ParseC(const char* data, std::size_t length, QxfDefinitionC& definition)
        : m_xml(QByteArray::fromRawData(data, static_cast<qsizetype>(length))), m_definition(definition)
    {}

    bool Run(std::string& error)
    {
        if (!m_xml.readNextStartElement()) {
            Fail("document", m_xml.hasError() ? m_xml.errorString().toStdString() : "no root element");
        } else if (m_xml.name() != QLatin1String("FixtureDefinition")) {
            Fail("<" + m_xml.name().toString().toStdString() + ">", "not a fixture definition");
        } else {
            ReadDefinition();
        }
        // Malformed XML only makes the reading loops stop, without a call of Fail, so it is turned
        // into a message here.
        if (m_error.empty() && m_xml.hasError())
            Fail("document", m_xml.errorString().toStdString());
        // A partly read document is not checked, since its absent pieces would give misleading
        // messages.
        if (m_error.empty())
            Check();
        error = m_error;
        return m_error.empty();
    }

private:
    int Line() const { return static_cast<int>(m_xml.lineNumber()); }

    // Keeps the first failure and ignores later ones. A line of 0 means the reader's present line;
    // Check passes stored lines instead, because the stream is past the elements by then.
    void Fail(const std::string& element, const std::string& what, int line = 0)
    {
        if (!m_error.empty())
            return;
        m_error = "line " + std::to_string(line > 0 ? line : Line()) + ": " + element + ": " + what;
    }

    bool Failed() const { return !m_error.empty() || m_xml.hasError(); }

    void ReadDefinition()
    {
        while (!Failed() && m_xml.readNextStartElement()) {
            // The view points into the reader's current token, so it is compared before a branch
            // moves the reader on.
            const QStringView name = m_xml.name();
            if (name == QLatin1String("Manufacturer"))
                m_definition.manufacturer = Text(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
            else if (name == QLatin1String("Model"))
                m_definition.model = Text(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
            else if (name == QLatin1String("Type"))
                m_definition.type = Text(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
            else if (name == QLatin1String("Channel"))
                ReadChannel();
            else if (name == QLatin1String("Mode"))
                ReadMode();
            else if (name == QLatin1String("Physical"))
                ReadPhysical();
            else
                m_xml.skipCurrentElement();
        }
    }

    // Serves the Physical element of the definition and those inside modes. The first Focus that
    // gives a range other than 0 wins; a value that Number refuses leaves the range at 0 without
    // failing the import.
    void ReadPhysical()
    {
        while (!Failed() && m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("Focus") && m_definition.panMax == 0 && m_definition.tiltMax == 0) {
                int value = 0;
                if (Number(Attribute(m_xml, "PanMax"), 0, 100000, value))
                    m_definition.panMax = value;
                if (Number(Attribute(m_xml, "TiltMax"), 0, 100000, value))
                    m_definition.tiltMax = value;
            }
            // Needed for Focus too: only its attributes were read, so the stream still stands on
            // its start tag.
            m_xml.skipCurrentElement();
        }
    }

    void ReadChannel()
    {
        QxfChannelC channel;
        // Stored now because the duplicate test below runs when the reader has already reached the
        // channel's end tag.
        channel.line = Line();
        channel.name = Attribute(m_xml, "Name");
        channel.preset = Attribute(m_xml, "Preset");
        const std::string defaultText = Attribute(m_xml, "Default");
        // Without a Default attribute the value stays -1, which keeps "not given" apart from a
        // default of 0.
        if (!defaultText.empty() && !Number(defaultText, 0, QxfReaderC::MAX_DMX_VALUE, channel.defaultValue))
            return Fail("<Channel " + channel.name + ">", "default value '" + defaultText + "' is not 0 to 255");
        if (channel.name.empty())
            return Fail("<Channel>", "no name");
        while (!Failed() && m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (name == QLatin1String("Group")) {
                // The attribute must be fetched before readElementText, which moves the reader to
                // the end tag.
                const std::string byte = Attribute(m_xml, "Byte");
                if (!byte.empty() && !Number(byte, 0, 1, channel.byte))
                    return Fail("<Group> of channel '" + channel.name + "'", "byte '" + byte + "' is neither 0 nor 1");
                channel.group = Text(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
            } else if (name == QLatin1String("Colour")) {
                channel.colour = Text(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
            } else if (name == QLatin1String("Capability")) {
                ReadCapability(channel);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // Modes refer to channels by name alone, so two channels of one name would make the
        // reference ambiguous.
        for (const QxfChannelC& other : m_definition.channels) {
            if (other.name == channel.name)
                return Fail("<Channel " + channel.name + ">", "a second channel of that name", channel.line);
        }
        m_definition.channels.push_back(std::move(channel));
    }

    void ReadCapability(QxfChannelC& channel)
    {
        QxfCapabilityC capability;
        capability.line = Line();
        const std::string min = Attribute(m_xml, "Min");
        const std::string max = Attribute(m_xml, "Max");
        capability.preset = Attribute(m_xml, "Preset");
        capability.res1 = Attribute(m_xml, "Res1");
        capability.res2 = Attribute(m_xml, "Res2");
        capability.color = Attribute(m_xml, "Color");
        capability.color2 = Attribute(m_xml, "Color2");
        capability.image = Attribute(m_xml, "Res");
        const std::string where = "<Capability> of channel '" + channel.name + "'";
        // A missing Min or Max arrives as an empty text and is refused here as well.
        if (!Number(min, 0, QxfReaderC::MAX_DMX_VALUE, capability.min) ||
            !Number(max, 0, QxfReaderC::MAX_DMX_VALUE, capability.max))
            return Fail(where, "range '" + min + "' to '" + max + "' is not within 0 to 255");
        // Equal ends are allowed: 255 to 255 is a range of one value.
        if (capability.min > capability.max)
            return Fail(where, "range " + min + " to " + max + " runs backwards");
        capability.name = Text(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
        channel.capabilities.push_back(std::move(capability));
    }

    void ReadMode()
    {
        QxfModeC mode;
        mode.line = Line();
        mode.name = Attribute(m_xml, "Name");
        const std::string where = "<Mode " + mode.name + ">";
        std::vector<std::vector<int>> heads;
        while (!Failed() && m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (name == QLatin1String("Channel")) {
                const std::string numberText = Attribute(m_xml, "Number");
                int number = 0;
                if (!Number(numberText, 0, QxfReaderC::MAX_CHANNEL_NUMBER, number))
                    return Fail(where, "channel number '" + numberText + "' is not 0 to 511");
                const std::string channel = Text(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
                // Channels may be listed in any order. If number 4 comes first, the list grows to
                // five entries and 0 to 3 stay empty until named.
                if (mode.channels.size() <= static_cast<std::size_t>(number))
                    mode.channels.resize(static_cast<std::size_t>(number) + 1);
                // An empty entry means the number is free. This works only because empty channel
                // names are refused just below.
                if (!mode.channels[static_cast<std::size_t>(number)].empty())
                    return Fail(where, "channel number " + numberText + " is given twice");
                if (channel.empty())
                    return Fail(where, "channel number " + numberText + " names no channel");
                mode.channels[static_cast<std::size_t>(number)] = channel;
            } else if (name == QLatin1String("Head")) {
                // Head numbers are only collected here; Check compares them with the mode's
                // channels, since a Head may stand before the channels it uses.
                std::vector<int> head;
                while (!Failed() && m_xml.readNextStartElement()) {
                    if (m_xml.name() == QLatin1String("Channel")) {
                        const std::string text = Text(m_xml.readElementText(QXmlStreamReader::SkipChildElements));
                        int number = 0;
                        if (!Number(text, 0, QxfReaderC::MAX_CHANNEL_NUMBER, number))
                            return Fail(where, "head channel '" + text + "' is not 0 to 511");
                        head.push_back(number);
                    } else {
                        m_xml.skipCurrentElement();
                    }
                }
                heads.push_back(std::move(head));
            } else if (name == QLatin1String("Physical")) {
                // Pan and tilt belong to the whole definition, so a mode's ranges count only while
                // none have been found.
                ReadPhysical();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        mode.heads = std::move(heads);
        m_definition.modes.push_back(std::move(mode));
    }

    // What a well-formed document can still get wrong.
    void Check()
    {
        if (m_definition.manufacturer.empty())
            return Fail("<Manufacturer>", "missing or empty", 1);
        if (m_definition.model.empty())
            return Fail("<Model>", "missing or empty", 1);
        if (m_definition.modes.empty())
            return Fail("<Mode>", "the definition has no mode", 1);
        std::set<std::string> modeNames;
        for (const QxfModeC& mode : m_definition.modes) {
            const std::string where = "<Mode " + mode.name + ">";
            // Unnamed modes share the empty name, so a second one is refused too.
            if (!modeNames.insert(mode.name).second)
                return Fail(where, "a second mode of that name", mode.line);
            if (mode.channels.empty())
                return Fail(where, "the mode has no channel", mode.line);
            for (std::size_t offset = 0; offset < mode.channels.size(); ++offset) {
                const std::string& name = mode.channels[offset];
                if (name.empty())
                    continue;
                const bool known = std::any_of(m_definition.channels.begin(), m_definition.channels.end(),
                                               [&](const QxfChannelC& channel) { return channel.name == name; });
                if (!known)
                    return Fail(where,
                                "channel " + std::to_string(offset) + " names '" + name +
                                    "', which the definition does not define",
                                mode.line);
            }
            for (const std::vector<int>& head : mode.heads) {
                for (int number : head) {
                    // The size test must come first, as it guards the index. With channels 0, 1
                    // and 4 the list has five entries: head channel 7 fails the first test, head
                    // channel 2 the second.
                    if (static_cast<std::size_t>(number) >= mode.channels.size() ||
                        mode.channels[static_cast<std::size_t>(number)].empty())
                        return Fail(where,
                                    "a head names channel " + std::to_string(number) + ", which the mode does not use",
                                    mode.line);
                }
            }
        }
    }

    QXmlStreamReader m_xml;
    // The caller's object, filled while reading; after a failure it holds whatever was read up to
    // that point.
    QxfDefinitionC& m_definition;
    std::string m_error;
};

} // namespace

bool QxfReaderC::Read(const char* data, std::size_t length, QxfDefinitionC& definition, std::string& error)
{
    // Clearing first keeps values of an earlier read out of this one. Null data is parsed as an
    // empty document, which Run reports as a failure.
    definition = QxfDefinitionC{};
    ParseC parse(data != nullptr ? data : "", data != nullptr ? length : 0, definition);
    return parse.Run(error);
}
