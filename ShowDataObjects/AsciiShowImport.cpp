/*
 * Carries one import from a path to the show and logs its outcome. The stream is opened first and
 * the reader made second; if either fails, one line is logged and the show is never handed to a
 * reader. Otherwise the stream gathers the errors and notes during the import, and LogReport
 * writes them out afterwards.
 */
#include "ShowDataObjects/AsciiShowImport.h"

#include "Common/MessageLog.h"
#include "ShowDataObjects/AsciiFileStreamC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/UsittAsciiReaderC.h"

#include <cstdio>

namespace {

constexpr std::uint32_t IMPORT_LOG_CATEGORY = 1;
constexpr std::uint32_t IMPORT_LOG_SEVERITY = 2;
// A file of garbage can hold an error per byte: the log takes the first
// ones and a count of the rest.
constexpr std::size_t LOGGED_ERRORS_MAX = 200;

// Without a show, or when the show has no message log, the line is dropped.
void LogLine(IShowDataC* showData, const char* path, const char* text)
{
    MessageLog* log = showData != nullptr ? showData->GetMessageLog() : nullptr;
    if (log != nullptr)
        log->LogMsg(IMPORT_LOG_CATEGORY, IMPORT_LOG_SEVERITY, nullptr, "ASCII import", path, text);
}

void LogReport(IShowDataC* showData, const char* path, const AsciiFileStreamC& stream, bool imported)
{
    char text[96];
    const std::vector<AsciiFileStreamC::ErrorC>& errors = stream.GetErrors();
    for (std::size_t i = 0; i < errors.size() && i < LOGGED_ERRORS_MAX; ++i) {
        std::snprintf(text, sizeof text, "error %d at line %d", errors[i].code, errors[i].line);
        LogLine(showData, path, text);
    }
    if (errors.size() > LOGGED_ERRORS_MAX) {
        // With 250 errors, 200 get a line each and this one reads "50 more errors".
        std::snprintf(text, sizeof text, "%zu more errors", errors.size() - LOGGED_ERRORS_MAX);
        LogLine(showData, path, text);
    }
    for (const std::string& note : stream.GetNotes())
        LogLine(showData, path, note.c_str());
    // The outcome comes last and follows the reader's result, not the number of errors listed
    // above it.
    LogLine(showData, path, imported ? "show imported" : "file refused: the show is unchanged");
}

} // namespace

bool ImportAsciiShowFile(const char* path, IShowDataC* showData)
{
    // Lives until the function returns, so its errors and notes can still be read after the
    // import.
    AsciiFileStreamC stream(path);
    if (!stream.IsOpen()) {
        LogLine(showData, path, "file cannot be opened: the show is unchanged");
        return false;
    }
    std::unique_ptr<UsittAsciiReaderC> reader = CreateUsittAsciiReader();
    if (!reader) {
        LogLine(showData, path, "no ASCII reader: the show is unchanged");
        return false;
    }
    const bool imported = reader->Import(stream, showData);
    LogReport(showData, path, stream, imported);
    return imported;
}
