#pragma once
// The text rules of the patch fixture-type chooser's editors, apart from the
// widget: numbers typed into a grid cell, cut to their limits as the
// operator types, the names typed for a fixture type, and the rescaling of
// home values and ranges between 8 and 16 bits.

#include <QString>

namespace PatchTypeInputRules {

// The number a typed text reads as: an optional '-' and decimal digits,
// saturated far beyond any limit; 0 for anything else (also "" and "-").
long long TypedValue(const QString& text);

// A typed number cut to [lower, upper] the way the cell does while typing:
// below the lower limit, the first digit (after a leading '-') is dropped,
// above the upper limit the first character, until the value fits; when the
// rest reads 0 the text becomes the limit itself. 300 in 0..255 gives "255",
// 256 gives "56".
QString LimitTypedNumber(const QString& text, long long lower, long long upper);

// The last count characters of the text (all of a shorter one).
QString KeepLastCharacters(const QString& text, int count);

// The model name for a name the operator typed: blanks become '_'. False,
// with name untouched, when the result may not be put into a command (not a
// single word of at most 200 bytes, or a control character).
bool MakeTypeName(const QString& typed, QString& name);

// A name of the fixture library (8-bit UTF-8 text, or none).
QString LibraryText(const char* text);

// Home value and range ends from 8 to 16 bits and back.
long long HomeTo16Bit(long long home);
long long HomeTo8Bit(long long home);
long long MinTo16Bit(long long minimum);
long long MaxTo16Bit(long long maximum);
long long MinTo8Bit(long long minimum);
long long MaxTo8Bit(long long maximum);

} // namespace PatchTypeInputRules
