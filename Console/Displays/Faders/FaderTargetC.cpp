/*
 * Turns a stored fader entry, two texts, into a kind and a number; a type that matches no test
 * leaves the kind at none, though its target is still read.
 */
#include "Console/Displays/Faders/FaderTargetC.h"

#include "ShowDataObjects/Objects/FaderConfigC.h"

#include <QByteArray>

#include <cstdlib>
#include <limits>

FaderTargetC FaderTargetC::FromEntry(const IFaderSourceC::EntryC& entry)
{
    FaderConfigC config;
    const QByteArray type = entry.type.toUtf8();
    config.SetType(type.constData());
    FaderTargetC result;
    if (config.IsSubmaster())
        result.kind = KIND_SUBMASTER;
    else if (config.IsPlayback())
        result.kind = KIND_PLAYBACK;
    else if (config.IsGrandmaster())
        result.kind = KIND_GRANDMASTER;
    result.target = TargetNumber(entry.target);
    return result;
}

int FaderTargetC::TargetNumber(const QString& text)
{
    // Parsing stops at the first character that is no digit: "12a" gives 12, "a12" gives 0, and a
    // leading minus is accepted.
    const QByteArray bytes = text.trimmed().toLatin1();
    const long value = std::strtol(bytes.constData(), nullptr, 10);
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(value);
}
