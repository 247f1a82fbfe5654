#pragma once
// A fixture definition of the community's open XML format (.qxf) as read,
// before it becomes console fixture types: the fixture's texts, its
// channels with their capabilities, its modes (channel numbers and heads)
// and the physical pan and tilt ranges. Plain values; QxfReaderC fills them.

#include <cstdint>
#include <string>
#include <vector>

// One DMX range of a channel with its meaning.
struct QxfCapabilityC {
    int min = 0;
    int max = 0;
    std::string preset; // "ColorMacro", "GoboMacro", "ShutterOpen", ... or empty
    std::string name;   // the capability's text
    std::string res1;   // "#rrggbb", an image path or a number
    std::string res2;   // the second colour of a two-colour frame
    std::string color;  // the older format's colour attributes
    std::string color2;
    std::string image; // the older format's image path ("Res")
    int line = 0;
};

struct QxfChannelC {
    std::string name;
    std::string preset; // the channel's preset, or empty
    std::string group;  // the older format's group ("Intensity", "Colour", ...)
    int byte = 0;       // the group's byte: 0 coarse, 1 fine
    std::string colour; // the older format's colour of an intensity channel
    int defaultValue = -1;
    std::vector<QxfCapabilityC> capabilities;
    int line = 0;
};

struct QxfModeC {
    std::string name;
    // Channel names by DMX offset (an empty name: the offset is unused).
    std::vector<std::string> channels;
    // Each head: the offsets of its channels.
    std::vector<std::vector<int>> heads;
    int line = 0;
};

struct QxfDefinitionC {
    std::string manufacturer;
    std::string model;
    std::string type;
    std::vector<QxfChannelC> channels;
    std::vector<QxfModeC> modes;
    int panMax = 0; // degrees, 0 when not given
    int tiltMax = 0;
};
