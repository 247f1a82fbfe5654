// Translations are outside input: scans arbitrary texts for their value
// markers, compares them, and copies them into small fixed buffers.
// Input: one byte buffer length, then the source text, byte 0x01, the
// translation.
#include "Text/BoundedTextCopy.h"
#include "Text/FormatSignatureC.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int length = data[0] % 64 + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const qsizetype split = bytes.indexOf('\x01');
    const QString source = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString translation = split < 0 ? source : QString::fromUtf8(bytes.mid(split + 1));

    const FormatSignatureC sourceSignature = FormatSignatureC::Of(source);
    const FormatSignatureC translationSignature = FormatSignatureC::Of(translation);
    if (!(sourceSignature == FormatSignatureC::Of(source)))
        std::abort();
    if (split < 0 && !(sourceSignature == translationSignature))
        std::abort();

    // 8-bit copy: within the buffer, terminated, a whole-character prefix.
    const QByteArray utf8 = translation.toUtf8();
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, 'x');
    CopyUtf8Bounded(buffer.data(), utf8.constData(), static_cast<std::size_t>(utf8.size()), length);
    if (buffer[static_cast<std::size_t>(length)] != 'x' || buffer[static_cast<std::size_t>(length) - 1] != 0)
        std::abort();
    const QByteArray copied(buffer.data());
    if (!utf8.startsWith(copied) || QString::fromUtf8(copied).toUtf8() != copied)
        std::abort();

    // 16-bit copy: no surrogate pair split.
    std::vector<char16_t> units(static_cast<std::size_t>(length) + 1, u'x');
    CopyUtf16Bounded(units.data(), QStringView(translation).utf16(),
                     static_cast<std::size_t>(translation.size()), length);
    if (units[static_cast<std::size_t>(length)] != u'x' || units[static_cast<std::size_t>(length) - 1] != 0)
        std::abort();
    std::size_t count = 0;
    while (units[count] != 0)
        ++count;
    if (count > 0 && units[count - 1] >= 0xD800 && units[count - 1] <= 0xDBFF)
        std::abort();
    return 0;
}
