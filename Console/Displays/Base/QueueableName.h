#pragma once
// Names that the choosers and pages put into a typed command (a parameter
// type, a wheel, a fixture type): the command line splits its text at blanks
// and ends a line at a control character, so a name is queued only when it
// is a single word that it reads back unchanged.

#include <QString>

// At most this many bytes of UTF-8.
inline constexpr int kQueueableNameLimit = 200;

// True for a non-empty single word of at most kQueueableNameLimit bytes of
// UTF-8, with no blank (any white space) and no control character.
bool IsQueueableName(const QString& name);

// The lamp-control command names a fixture library may offer.
inline constexpr int kLampCommandNameLimit = 80;

// True for a queueable name of 1 to kLampCommandNameLimit characters that
// are ASCII letters, digits and underscores only (the command line reads it
// as one keyword).
bool IsLampCommandName(const QString& name);
