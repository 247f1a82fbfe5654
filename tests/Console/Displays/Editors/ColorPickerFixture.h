/*
 * Supplies what a colour picker test needs in place of the console: a selection, colour tables and
 * a command queue. A test fills the channel list, mostly through the channel builder, and the
 * picker reads it back when it refreshes. The tables are written as byte streams and read by the
 * real table reader, so their gamut takes the usual path. Channels hold plain pointers to the
 * tables, so a test must keep a table alive while its channels are in use.
 */
#pragma once
// The colour picker's test bench: a selection the test writes, colour
// tables with a round gamut of a given radius around the white point, and
// a queue that keeps what the picker sends (source kind 6, no edge).

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"

#include "Console/Displays/Editors/IColorPickerSourceC.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/ColorTableMatchDataC.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

class FakePickerSourceC : public IColorPickerSourceC {
public:
    bool VisitSelection(const std::function<void(const ChannelC&)>& visit) override
    {
        ++visits;
        if (channels.empty())
            return false;
        for (const ChannelC& channel : channels)
            visit(channel);
        return true;
    }

    // Builds a channel with hue and saturation but no brightness set here. Equal type indexes give
    // equal fixture type ids; the index is stored plus one, so index 0 does not give an id of zero
    // bytes.
    static ChannelC Channel(int number, double hue, double saturation, const ColorTableMatchDataC* table = nullptr,
                            int typeIndex = 0)
    {
        ChannelC channel;
        channel.channel = number;
        channel.hasHue = channel.hasSaturation = true;
        channel.hue = hue;
        channel.saturation = saturation;
        channel.table = table;
        std::uint8_t bytes[CUUID::BYTES] = {};
        bytes[CUUID::BYTES - 1] = static_cast<std::uint8_t>(typeIndex + 1);
        channel.fixtureType = CUUID(bytes);
        return channel;
    }

    // A table whose gamut is a circle of the radius (u'v') around white.
    static std::unique_ptr<ColorTableMatchDataC> RoundTable(double radius)
    {
        const int resolution = 32; // gamut only, no code table
        const ColorUv white = SpectrumToUv(WhiteSpectrum());
        // The header takes 6 bytes: four for the magic number, one for the version and one left at
        // zero. The points follow at 16 bytes each, u then v as doubles, so point 2 starts at byte
        // 38.
        std::vector<std::uint8_t> stream(6 + ColorTableMatchDataC::GAMUT_BYTES);
        const std::uint32_t magic = ColorTableMatchDataC::MAGIC;
        std::memcpy(stream.data(), &magic, 4);
        stream[4] = ColorTableMatchDataC::VERSION;
        for (int i = 0; i < ColorTableMatchDataC::GAMUT_POINTS; ++i) {
            const double angle = 2 * M_PI * i / ColorTableMatchDataC::GAMUT_POINTS;
            const double u = white.u + radius * std::cos(angle);
            const double v = white.v + radius * std::sin(angle);
            std::memcpy(stream.data() + 6 + 16 * i, &u, 8);
            std::memcpy(stream.data() + 6 + 16 * i + 8, &v, 8);
        }
        auto table = std::make_unique<ColorTableMatchDataC>(resolution);
        std::size_t consumed = 0;
        // A stream the reader refuses fails the test here, but the table is still returned.
        EXPECT_EQ(table->ReadFromBuffer(stream.data(), stream.size(), consumed), ColorTableMatchDataC::READ_OK);
        return table;
    }

    std::vector<ChannelC> channels;
    int visits = 0;
};

class PickerQueueC : public IControlCommandQueueC {
public:
    void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) override
    {
        EXPECT_EQ(options.source, 6);
        EXPECT_EQ(options.edge, -1);
        EXPECT_EQ(options.user, -1);
        queued.push_back(ChooserTestQueueC::Render(items));
    }
    std::vector<std::string> queued;
};
