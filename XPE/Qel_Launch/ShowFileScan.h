#pragma once
// The show archive's file scan: every ".zod", ".alq", ".asc", ".pdf" and
// ".txt" file under a folder (a Windows path, mapped at use), entered into
// an ExportFileMap by its path relative to that folder, joined with "\".
// With latest-only, of the versions of one show in one folder
// ("<name><one character>YYYY-MM-DD HH-MM-SS.zod") only the newest is kept:
// one key per show (the path less its stamp) with the chosen file's record;
// equal stamps keep the one met first. Names holding a "\" are skipped (a
// name of this machine that would read as a path), so is a folder reached
// through a symbolic link. GUI thread; no state.

#include "XPE/Qel_Launch/ExportFileMap.h"

#include <optional>
#include <string>

inline constexpr std::size_t SHOW_STAMP_MIN_LENGTH = 25;
inline constexpr std::size_t SHOW_STAMP_FROM_END = 23;
// The stamp, its extension and the separator before it.
inline constexpr std::size_t SHOW_STAMP_TAIL = 24;

// The key (the text less its last 24 characters) when the 19 characters
// that begin 23 before the end read YYYY-MM-DD HH-MM-SS by their
// separators; the numbers are read as the C library's atoi reads them.
std::optional<std::string> ParseShowFileStamp(const std::string& path, ShowFileInfo& info);

// Scans root (null: nothing) and, below it, subFolder.
void ScanShowFiles(bool latestOnly, const std::optional<std::string>& root, const std::optional<std::string>& subFolder,
                   ExportFileMap& files);
