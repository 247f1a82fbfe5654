/*
 * Runs one export by joining a file output to the writer, and commits the file only after the
 * writer reports that every line was taken.
 */
#include "ImportExport/Usitt/UsittAsciiExport.h"

#include "ImportExport/Usitt/UsittAsciiFileOutputC.h"
#include "ImportExport/Usitt/UsittAsciiWriterC.h"

#include <QtGlobal>

UsittAsciiExportResultC ExportShowToAscii(const std::string& path, ShowData& show, const std::string& versionText)
{
    UsittAsciiExportResultC result;
    UsittAsciiFileOutputC output(path);
    if (output.Open()) {
        UsittAsciiWriterC writer({versionText});
        if (writer.Export(output, show))
            result.written = output.Commit();
    }
    if (!result.written) {
        // The output's own reason comes first; the general text covers a failure for which it
        // recorded none.
        result.error = output.Error().empty() ? "\"" + path + "\" could not be written" : output.Error();
        qWarning("USITT ASCII export: %s", result.error.c_str());
    }
    return result;
}
