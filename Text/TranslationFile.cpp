/*
 * Builds a Windows path first, then maps it for this machine.
 */
#include "Text/TranslationFile.h"

#include "Platform/DrivePath.h"

std::string LanguageTranslationPath(int languageId)
{
    return Platform::MapDrivePath(
        Platform::JoinWindowsPath(Platform::ProgramDirectory(), std::to_string(languageId) + ".qm"));
}
