#pragma once
// The monitor file "wsconfig.vek": which monitor carries the fader status
// row (the slider monitor) and which the encoder display, a pixel offset
// pair per monitor and the fader LEDs flag. An XML document whose document
// type and root element are both "vek" (attribute version "1.0"):
//
//   vek / MonitorInformation / SliderMonitorNumber    text
//   vek / MonitorInformation / EncoderMonitorNumber   text
//   vek / MonitorInformation / Monitor Index=n         one per monitor, primary first
//   vek / MonitorInformation / Monitor / Offset y= x=
//   vek / ConfigurationInformation / PrimaryMonitorNumber, SliderMonitorNumber,
//         MotorizedFaders (0/1), FaderLEDs (0/1)
//
// Reading takes only the slider and encoder numbers, the offsets and the
// fader LEDs flag; the primary number and the motorised faders flag are
// written for the record and never read back. A file that does not parse,
// has another root or another version leaves every value as it was.
// Plain functions; no state, no lock.

#include "Platform/Desktop/MonitorInfoC.h"

#include <QByteArray>

#include <vector>

struct MonitorAssignmentC {
    static constexpr int DEFAULT_SLIDER_MONITOR = 2;
    static constexpr int DEFAULT_ENCODER_MONITOR = 5;

    int primary = 0;
    int slider = DEFAULT_SLIDER_MONITOR;
    int encoder = DEFAULT_ENCODER_MONITOR;
    bool motorizedFaders = false;
    bool faderLeds = false;
};

class MonitorConfigFileC {
public:
    static constexpr const char* FILE_NAME = "wsconfig.vek";
    static constexpr const char* ROOT = "vek";
    static constexpr const char* VERSION = "1.0";

    // Applies the file's values to the assignment and the monitors (their
    // offsets); a slider or encoder number that names no monitor, the
    // primary one or (for the encoder) the slider one becomes 0. False when
    // the content was not taken (no XML, another root or version).
    static bool Read(const QByteArray& content, MonitorAssignmentC& assignment, std::vector<MonitorInfoC>& monitors);
    // The file's content for the values, indented by 4.
    static QByteArray Write(const MonitorAssignmentC& assignment, const std::vector<MonitorInfoC>& monitors);
};
