#pragma once
// The lamp-control commands a fixture type offers: the named commands of its
// modes ("CMD" lines of the library), in mode and command order, each name
// once. The library reader and a loaded show archive set them on the
// description.

#include <string>
#include <vector>

class FixtureModeC;

std::vector<std::string> LampCommandNames(const std::vector<FixtureModeC>& modes);
