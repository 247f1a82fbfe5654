/*
 * Scans a text once from left to right and sorts each percent sign into a literal "%%", a printf
 * conversion, an argument marker or a stray. The two length helpers return 0 for "not mine", which
 * lets Of try them in turn and step over whatever matched.
 */
#include "Text/FormatSignatureC.h"

#include <algorithm>

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsIn(QChar c, QStringView set)
{
    return set.contains(c);
}

// Length of the printf conversion that starts with the '%' at pos, or 0 when
// none starts there.
qsizetype PrintfConversionLength(QStringView text, qsizetype pos)
{
    const qsizetype size = text.size();
    qsizetype i = pos + 1;
    while (i < size && IsIn(text[i], u"-+ #0'"))
        ++i;
    if (i < size && text[i] == u'*')
        ++i;
    else
        while (i < size && IsDigit(text[i]))
            ++i;
    if (i < size && text[i] == u'.') {
        ++i;
        if (i < size && text[i] == u'*')
            ++i;
        else
            while (i < size && IsDigit(text[i]))
                ++i;
    }
    // Length modifiers: hh h ll l L q j z t, and the I, I32 and I64 forms.
    if (i + 1 < size && ((text[i] == u'h' && text[i + 1] == u'h') || (text[i] == u'l' && text[i + 1] == u'l')))
        i += 2;
    else if (i + 2 < size && text[i] == u'I' &&
             ((text[i + 1] == u'3' && text[i + 2] == u'2') || (text[i + 1] == u'6' && text[i + 2] == u'4')))
        i += 3;
    else if (i < size && IsIn(text[i], u"hlLqjztI"))
        ++i;
    if (i < size && IsIn(text[i], u"diouxXeEfFgGaAcCsSpn"))
        return i + 1 - pos;
    // Also the answer for "%1" and "%L1", whose digit or L is read as width or length modifier
    // with no conversion letter after it.
    return 0;
}

// Length of the argument marker ("%1", "%L12") at pos, or 0; its number in
// number.
qsizetype ArgumentMarkerLength(QStringView text, qsizetype pos, int& number)
{
    const qsizetype size = text.size();
    qsizetype i = pos + 1;
    if (i < size && text[i] == u'L')
        ++i;
    // A leading zero is refused, so numbers run from 1 to 99.
    if (i >= size || !IsDigit(text[i]) || text[i] == u'0')
        return 0;
    number = text[i].unicode() - u'0';
    ++i;
    // At most two digits belong to a marker: "%123" gives 12, and the 3 is plain text.
    if (i < size && IsDigit(text[i])) {
        number = number * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    return i - pos;
}

} // namespace

FormatSignatureC FormatSignatureC::Of(QStringView text)
{
    FormatSignatureC signature;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        if (text[pos] != u'%') {
            ++pos;
            continue;
        }
        // Must come first: otherwise "%%d" would count as a stray percent and a conversion "%d".
        if (pos + 1 < size && text[pos + 1] == u'%') {
            pos += 2;
            continue;
        }
        // Tried before the marker, so "%1d" is recorded as one conversion and not as marker 1
        // followed by "d".
        if (const qsizetype length = PrintfConversionLength(text, pos)) {
            signature.m_Conversions.push_back(text.mid(pos, length).toString());
            pos += length;
            continue;
        }
        int number = 0;
        if (const qsizetype length = ArgumentMarkerLength(text, pos, number)) {
            signature.m_ArgumentMarkers.push_back(number);
            pos += length;
            continue;
        }
        // Only the percent sign is skipped, so in "% %d" the conversion after the stray is still
        // found.
        ++signature.m_StrayPercents;
        ++pos;
    }
    // Sorting makes "%2 %1" equal to "%1 %2". Repeats stay, so "%1 %1" differs from "%1".
    // Conversions keep their text order.
    std::sort(signature.m_ArgumentMarkers.begin(), signature.m_ArgumentMarkers.end());
    return signature;
}
