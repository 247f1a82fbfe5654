#pragma once
// The rewrite of "slp.conf" in the Windows directory: the properties
// "net.slp.useScopes" and "net.slp.interfaces" get the running library's
// scope list and interface list.
//
// Line rules: a line starting with ';' or '#' is a comment; a non-comment
// line that contains '=' and the property's name is replaced by
// "<name> = <value>" (every such line); other lines are copied as they are,
// however long; a property not replaced is appended at the end (scopes
// first). Line ends become "\n".
//
// The replace keeps a whole file under "slp.conf" at every moment: the new
// text goes to "slp.conf.tmp" and is flushed to the disk, the old text is
// copied to "slp.conf.old", then the temporary file is renamed over
// "slp.conf". No lock; one caller at a time.

#include <string>
#include <string_view>

// The new text of the file.
std::string RewriteSlpConfText(std::string_view old, bool writeScopes, const std::string& scopes,
                               bool writeInterfaces, const std::string& interfaces);

// True when the new file is in place. False, leaving "slp.conf" as it was,
// when it is missing or not writable or any step fails.
bool WriteSlpConfFile(bool writeScopes, const std::string& scopes, bool writeInterfaces,
                      const std::string& interfaces);
