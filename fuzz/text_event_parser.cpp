// Parses random text as a control-surface event into a target record
// without a context. The parse takes the text (0) or rejects it (1, the
// record reset); move levels stay within 0 to 100; numbers never overflow.

#include <cstdint>
#include <vector>

#include "CommandLine/TextEventParser.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Text/CommandKeywords.h"
#include "fuzz/support/FuzzEnvironment.h"

namespace {

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "text_event_parser", what);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("text_event_parser");
    FillCommandKeywords();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    TextEventRecordC record(nullptr);
    const std::int32_t result = TextEventParser(record, text.data());
    Check(result == 0 || result == 1, "a result other than 0 and 1");
    if (result == 1)
        Check(record.GetEventKind() == 0 && record.GetNumbers().empty() && record.GetValue() == -1,
              "a rejected event left the record filled");
    const std::int32_t kind = record.GetEventKind();
    if (kind == 2 || kind == 3 || kind == 20 || kind == 27)
        Check(record.GetValue() >= 0 && record.GetValue() <= 100, "a move level outside 0 to 100");
    Check(record.GetCue().list == -1.0 || record.GetCue().list >= 1.0, "a cue list below 1");
    return 0;
}
