#pragma once
// Reads the XML of one fixture definition (.qxf) into a QxfDefinitionC.
// Only what the console imports is read; unknown elements are passed over.
// A definition that is not well-formed XML, lacks its manufacturer, model or
// modes, or names a channel its modes cannot resolve is refused with the
// line, the element and what is wrong. Any thread; no state beyond one call.

#include <string>

#include "ImportExport/FixtureDefinitions/QxfDefinition.h"

class QxfReaderC {
public:
    // The highest DMX offset a mode may use (a fixture of 512 channels).
    static constexpr int MAX_CHANNEL_NUMBER = 511;
    static constexpr int MAX_DMX_VALUE = 255;

    // True with the definition filled; false with `error` ("line 12:
    // <Mode>: ...").
    static bool Read(const char* data, std::size_t length, QxfDefinitionC& definition, std::string& error);
};
