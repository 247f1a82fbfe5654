#pragma once
// Where the translation of a language lies: the file named by the decimal
// language id with the extension ".qm" in the program's folder (the working
// directory the shell starts the console in), mapped to this machine.

#include <string>

// "C:\Program Files\QEL\VEK\<id>.qm", mapped (1033 gives .../1033.qm).
std::string LanguageTranslationPath(int languageId);
