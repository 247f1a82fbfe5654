/*
 * Resolves manufacturer, book and filter positions, one level at a time, into names, counts, a
 * display colour or a hue and saturation. Each lookup starts again from the show's filter index,
 * so no pointer into the library is kept between calls. Positions out of range give 0, an empty
 * string, null or false, so a stale position gets a harmless answer. Only FilterHueSat uses the
 * tungsten spectrum made in the constructor.
 */
#include "Console/Workspace/FixtureGelCatalogueC.h"

#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Fixtures/ColorConversion.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureManufacturerC.h"

#include <vector>

namespace {

// Null stands for a missing show as well as a show without a library; callers turn it into zero
// counts or empty results.
const std::vector<FixtureManufacturerC>* FilterIndex(IShowDataC* show)
{
    const FixtureDescListC* library = show != nullptr ? show->GetFixtureLibrary() : nullptr;
    return library != nullptr ? &library->GetIndex(FixtureDescListC::FILTER_INDEX) : nullptr;
}

QString TextOrEmpty(const char* text) { return text != nullptr ? QString::fromUtf8(text) : QString(); }

} // namespace

FixtureGelCatalogueC::FixtureGelCatalogueC(IShowDataC* show)
    : m_show(show),
      m_tungsten(BlackbodySpectrum(kTungstenKelvin))
{
}

int FixtureGelCatalogueC::ManufacturerCount() const
{
    const std::vector<FixtureManufacturerC>* index = FilterIndex(m_show);
    return index != nullptr ? int(index->size()) : 0;
}

QString FixtureGelCatalogueC::ManufacturerName(int manufacturer) const
{
    const std::vector<FixtureManufacturerC>* index = FilterIndex(m_show);
    if (index == nullptr || manufacturer < 0 || manufacturer >= int(index->size())) {
        return {};
    }
    return TextOrEmpty((*index)[std::size_t(manufacturer)].getName());
}

int FixtureGelCatalogueC::BookCount(int manufacturer) const
{
    const std::vector<FixtureManufacturerC>* index = FilterIndex(m_show);
    if (index == nullptr || manufacturer < 0 || manufacturer >= int(index->size())) {
        return 0;
    }
    return int((*index)[std::size_t(manufacturer)].m_series.size());
}

const FixtureSeriesC* FixtureGelCatalogueC::Book(int manufacturer, int book) const
{
    // A null index or a bad manufacturer makes BookCount 0, so even book 0 is rejected here (0 >=
    // 0).
    if (book < 0 || book >= BookCount(manufacturer)) {
        return nullptr;
    }
    // FilterIndex needs no null check here, because passing the test above proves that the index
    // exists and both positions are in range. The result points into the library's own vectors and
    // must not outlive a change to them.
    return &(*FilterIndex(m_show))[std::size_t(manufacturer)].m_series[std::size_t(book)];
}

QString FixtureGelCatalogueC::BookName(int manufacturer, int book) const
{
    const FixtureSeriesC* series = Book(manufacturer, book);
    return series != nullptr ? TextOrEmpty(series->getName()) : QString();
}

int FixtureGelCatalogueC::FilterCount(int manufacturer, int book) const
{
    const FixtureSeriesC* series = Book(manufacturer, book);
    return series != nullptr ? int(series->m_descriptions.size()) : 0;
}

const ColorFilterDescC* FixtureGelCatalogueC::ColourFilter(int manufacturer, int book, int filter) const
{
    const FixtureSeriesC* series = Book(manufacturer, book);
    if (series == nullptr || filter < 0 || filter >= int(series->m_descriptions.size())) {
        return nullptr;
    }
    const GenericDescC* entry = series->m_descriptions[std::size_t(filter)];
    // The type test guards the static_cast below, which checks nothing at run time. Entries of
    // other types still count in FilterCount, so a position in range can yield null.
    if (entry == nullptr || entry->getType() != GenericDescC::COLOR_FILTER_TYPE) {
        return nullptr;
    }
    return static_cast<const ColorFilterDescC*>(entry);
}

GelFilterC FixtureGelCatalogueC::Filter(int manufacturer, int book, int filter) const
{
    GelFilterC entry;
    const ColorFilterDescC* gel = ColourFilter(manufacturer, book, filter);
    if (gel == nullptr) {
        return entry;
    }
    entry.colourFilter = true;
    entry.name = TextOrEmpty(gel->GetName());
    // A stored colour wins even when there is a curve too. With a curve but no stored colour
    // neither branch runs, and rgb keeps its initial value.
    if (gel->IsColorDefined() != 0) {
        entry.rgb = QColor(gel->GetRed(), gel->GetGreen(), gel->GetBlue());
    } else if (gel->GetSpectrum() == nullptr) {
        // Neither a colour nor a transmission curve: an open filter ("Open
        // White"), which passes the light as it is.
        entry.rgb = QColor(Qt::white);
    }
    return entry;
}

bool FixtureGelCatalogueC::FilterHueSat(int manufacturer, int book, int filter, double& hue, double& saturation) const
{
    const ColorFilterDescC* gel = ColourFilter(manufacturer, book, filter);
    const ColorSpectrum* spectrum = gel != nullptr ? gel->GetSpectrum() : nullptr;
    // A gel with only a stored colour also ends here, with hue and saturation left untouched.
    if (spectrum == nullptr) {
        return false;
    }
    const ColorHsv pick = FilterToHueSat(*spectrum, m_tungsten);
    hue = pick.hue;
    saturation = pick.saturation;
    return true;
}
