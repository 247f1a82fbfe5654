// Feeds random text to a user's command line in random chunks and input
// kinds (typed text, events, re-feeds, single keywords, from this console
// or another), sometimes in the label-text state. After every feed the
// line's buffers stay within their bounds and the result is one of the
// grammar's codes. The same chunks then go to a second command line whose
// grammar owns the target list, value entry and level states, configured
// from the bits of the first byte.
//
// Input: a run of chunks, each a control byte (low three bits: the input
// kind 0, 1, 2, 3, 4, 5, 0, 2; bit 3: from another console; bit 4: label
// text state first), a length byte and that many bytes of text.

#include <cstdint>
#include <string>

#include "fuzz/support/FuzzCommandLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("command_line_feed");
    FuzzSupport::CommandLineEnvironment();
    FuzzSupport::SubStateEnvironment();
    return 0;
}

namespace {

void FeedChunks(CommandLineC& line, const std::uint8_t* data, std::size_t size)
{
    static const std::int32_t KINDS[] = {0, 1, 2, 3, 4, 5, 0, 2};
    line.Clear();
    std::size_t pos = 0;
    while (pos + 2 <= size) {
        const std::uint8_t control = data[pos];
        const std::size_t length = data[pos + 1];
        pos += 2;
        const std::size_t take = length < size - pos ? length : size - pos;
        // Long inputs: a length of 255 repeats the chunk to over 4095 bytes.
        std::string text(reinterpret_cast<const char*>(data + pos), take);
        if (length == 255)
            for (int i = 0; i < 5; ++i)
                text += text + std::string(1, static_cast<char>(control));
        pos += take;
        if (control & 0x10)
            line.SetParserState(CommandLineC::STATE_LABEL_TEXT, 0);
        const std::int32_t result = line.FeedText(text.c_str(), KINDS[control & 7], (control & 0x08) == 0);
        FuzzSupport::FuzzCheck(result >= 0 && result <= 43 && result != 1 && result != 3 && result != 4,
                               "command_line_feed", "a result outside the parser's codes");
        FuzzSupport::CheckLine(line, "command_line_feed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    FeedChunks(FuzzSupport::CommandLineEnvironment().Line(), data, size);
    FuzzSupport::FuzzSubStateLineC& subStates = FuzzSupport::SubStateEnvironment();
    subStates.Configure(size > 0 ? data[0] : 0);
    FeedChunks(subStates.Line(), data, size);
    return 0;
}
