// Takes arbitrary bytes as a context command from another console: the
// validity check, the copy, the type and every reader. Whatever a reader
// hands out must lie inside the message (the sanitizers catch a read past
// it: the copy is an exact-size heap buffer), and a text or name must end
// inside it. A message that reads back as a text is built again from what
// was read and must give the same bytes.

#include "Console/Core/ContextCommand.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Inside(const ContextCommand& command, const void* pointer, int size)
{
    const auto* at = static_cast<const std::uint8_t*>(pointer);
    return at >= command.Data() && size >= 0 && at + size <= command.Data() + command.Length();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    const int length = static_cast<int>(size);
    ContextCommand command;
    command.SetFromBytes(data, length);
    Check(command.Length() == length);
    Check(command.IsEmpty() != ContextCommand::IsValid(data, length));

    int type = -1;
    if (command.GetType(type))
        ContextCommand::IsAlwaysSentCommandType(type);

    int user = 0, kind = 0;
    const std::uint8_t* cid = nullptr;
    const char* text = nullptr;
    if (command.ReadText(user, kind, cid, text)) {
        const int textLength = static_cast<int>(std::strlen(text));
        Check(Inside(command, cid, ContextCommand::CID_SIZE));
        Check(Inside(command, text, textLength + 1));
        ContextCommand again;
        again.SetText(text, user, kind, cid);
        Check(again.Length() == textLength + 30);
        Check(std::memcmp(again.Data() + 1, command.Data() + 1, static_cast<std::size_t>(again.Length() - 1)) == 0);
    }
    const std::uint8_t* bytes = nullptr;
    int byteCount = 0, blobType = 0, first = 0, second = 0;
    if (command.ReadBlob(bytes, byteCount, blobType, first, second))
        Check(Inside(command, bytes, byteCount));
    int elapsed = 0, stamp = 0;
    command.ReadTick(elapsed, stamp);
    const char* name = nullptr;
    if (command.ReadSaveRequest(name))
        Check(Inside(command, name, static_cast<int>(std::strlen(name)) + 1));
    if (command.ReadUndoFile(bytes, byteCount))
        Check(Inside(command, bytes, byteCount));
    int number = 0;
    command.ReadHistoryNumber(number);
    if (command.ReadHistoryRecord(bytes, byteCount))
        Check(Inside(command, bytes, byteCount));
    return 0;
}
