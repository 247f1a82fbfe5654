// Loads random bytes as the archive of a user's command line (the text,
// the pending word, the previous text and the finished flag), over a line
// that already holds a command. The loaded line stays within its bounds,
// goes on taking input, and stores again.
//
// Input: byte 0 picks the archive version (low two bits: 0, 1, 2, 5); the
// rest is the archive.

#include <cstdint>

#include "Archive/TambFile.h"
#include "fuzz/support/FuzzCommandLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("command_line_archive");
    FuzzSupport::CommandLineEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 1 << 16)
        return 0;
    static const std::int32_t VERSIONS[] = {0, 1, 2, 5};
    std::int32_t version = VERSIONS[data[0] & 3];
    CommandLineC& line = FuzzSupport::CommandLineEnvironment().Line();
    line.Clear();
    line.FeedText("Chan 1 @ ", CommandLineC::INPUT_TYPED, true);

    TambFile reader;
    if (!reader.OpenMemoryForRead(data + 1, static_cast<std::uint32_t>(size - 1), false, &version))
        return 0;
    line.Serialize(reader);
    FuzzSupport::FuzzCheck(reader.GetPosition() <= size - 1, "command_line_archive", "position past the data");
    FuzzSupport::CheckLine(line, "command_line_archive");

    line.FeedText("5 ", CommandLineC::INPUT_TYPED, true);
    FuzzSupport::CheckLine(line, "command_line_archive");
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    line.Serialize(writer);
    std::uint32_t stored = 0;
    FuzzSupport::FuzzCheck(writer.GetMemoryData(stored) != nullptr && stored > 0, "command_line_archive",
                           "the loaded line does not store");
    return 0;
}
