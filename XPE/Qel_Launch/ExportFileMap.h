#pragma once
// The files the maintenance tab hands to the export dialog: a path text
// (absolute, or relative to the dialog's source folder) to an optional
// record whose path, when set, is copied in place of the key.

#include "XPE/Qel_Launch/ShowFileInfo.h"

#include <map>
#include <optional>
#include <string>

using ExportFileMap = std::map<std::string, std::optional<ShowFileInfo>>;
