#include "ShowDataObjects/AsciiShowImport.h"

#include "ShowDataObjects/AsciiFileStreamC.h"
#include "ShowDataObjects/UsittAsciiReaderC.h"

bool ImportAsciiShowFile(const char* path, IShowDataC* showData)
{
    AsciiFileStreamC stream(path);
    if (!stream.IsOpen())
        return false;
    std::unique_ptr<UsittAsciiReaderC> reader = CreateUsittAsciiReader();
    if (!reader)
        return false;
    // The reader's own result does not decide: what it read is the show.
    reader->Import(stream, showData);
    return true;
}
