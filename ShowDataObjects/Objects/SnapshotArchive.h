#pragma once
// Archive helpers of the snapshot objects: std::string fields.

#include <cstdint>
#include <string>

class TambFile;

// Stores the text, or loads into it (a stored empty text in a file leaves
// the variable as it was, as for every string field).
void SerializeStdString(TambFile& archive, std::string& text);

// Loads one stored string into text (an empty or unreadable one gives "").
// False when nothing could be read at all (the data or the object ended).
bool LoadStdString(TambFile& archive, std::string& text);
