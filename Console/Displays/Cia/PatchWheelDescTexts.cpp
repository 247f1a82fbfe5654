/*
 * Copies a frame description into plain members once, in the constructor, choosing the cast by the
 * description's type. The accessors then work on these copies and do not go back to the
 * description, so it may change or go away afterwards. A null or other description leaves the
 * member defaults: both kind flags false and the texts empty.
 */
#include "Console/Displays/Cia/PatchWheelDescTexts.h"

#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/ImageDescC.h"

namespace {

QString DescUtf8(const char* text) { return text != nullptr ? QString::fromUtf8(text) : QString(); }

} // namespace

PatchWheelDescTextsC::PatchWheelDescTextsC(const GenericDescC* description)
{
    if (description == nullptr) {
        return;
    }
    if (description->getType() == GenericDescC::COLOR_FILTER_TYPE) {
        const auto& filter = static_cast<const ColorFilterDescC&>(*description);
        m_colorFilter = true;
        m_subKind = filter.GetSubKind();
        m_texts = {DescUtf8(filter.getManufacturer()), DescUtf8(filter.GetSeries()), DescUtf8(filter.GetName()),
                   DescUtf8(filter.GetSortText())};
        m_hasColor = filter.IsColorDefined() != 0;
        // The colour is copied even when the filter defines none, so ask HasColor before using it.
        m_color = QColor(filter.GetRed(), filter.GetGreen(), filter.GetBlue());
    } else if (description->getType() == GenericDescC::IMAGE_TYPE) {
        const auto& image = static_cast<const ImageDescC&>(*description);
        m_image = true;
        m_subKind = image.GetSubKind();
        m_texts = {DescUtf8(image.getManufacturer()), DescUtf8(image.GetSeries()), DescUtf8(image.GetName()),
                   DescUtf8(image.GetSortText())};
        m_hasImage = image.GetFlag() != 0;
    }
}

QString PatchWheelDescTextsC::Text(int number) const
{
    // Numbers count from 1; 0 or 5 gives an empty text instead of reading outside the array.
    return number >= 1 && number <= static_cast<int>(m_texts.size()) ? m_texts[static_cast<std::size_t>(number - 1)]
                                                                     : QString();
}

// The blanks stay when a text is missing: "A", no sort text and "B" give two blanks between them.
QString PatchWheelDescTextsC::FrameName() const { return Text(1) + ' ' + Text(4) + ' ' + Text(3); }
