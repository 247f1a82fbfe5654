#pragma once
// How a console key's text reaches a command line: a digit or "." as it
// stands (it joins the number being typed), any other key text wrapped in
// blanks so that it stands as a word of its own; event texts (input kind
// 2) unchanged. Pure function; no lock.

#include <cstdint>
#include <string>

std::string KeyTextForCommandLine(const char* text, std::int32_t inputKind);
