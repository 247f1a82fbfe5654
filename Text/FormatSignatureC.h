#pragma once
// The value markers a text carries, so that a translation can be checked
// against its source text before it is used:
//  - printf conversions ("%i", "%5.2f", "%s", "%*d", "% d", ...) in their
//    order: a translation that is used as a printf format must take exactly
//    the arguments of the source text, or it reads values of the wrong type;
//  - argument markers ("%1" .. "%99", also "%L1") that QString::arg fills,
//    in any order (a translation may reorder them, but keeps each one);
//  - stray percent signs that start neither (a lone "%" at the end, "%-x").
// "%%" is a literal percent sign and is not recorded.
//
// A translation file is outside input: a translation whose signature
// differs from its source text's is not used.

#include <QString>
#include <QStringView>

#include <vector>

class FormatSignatureC {
public:
    // Scans text; never fails, whatever the text holds.
    static FormatSignatureC Of(QStringView text);

    bool operator==(const FormatSignatureC& other) const = default;

    // The printf conversions in text order, each as written ("%i").
    const std::vector<QString>& Conversions() const { return m_Conversions; }
    // The argument marker numbers, sorted ascending.
    const std::vector<int>& ArgumentMarkers() const { return m_ArgumentMarkers; }
    // Percent signs that start no conversion and no marker.
    int StrayPercents() const { return m_StrayPercents; }

private:
    std::vector<QString> m_Conversions;
    std::vector<int> m_ArgumentMarkers;
    int m_StrayPercents = 0;
};
