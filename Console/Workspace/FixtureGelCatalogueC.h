#pragma once

#include "Controls/IGelCatalogueC.h"
#include "ShowDataObjects/Fixtures/ColorTypes.h"

class ColorFilterDescC;
class FixtureSeriesC;
class IShowDataC;

// The gel picker's filter books over the show's fixture library: the
// makers of its colour-filter index in order, their series as the books,
// each series' descriptions as the entries. The library in use is read on
// every call, so that a reloaded library shows at once (the picker checks
// its chosen book against the counts). A filter's pick is the hue and
// saturation its transmission curve gives a 3200 K tungsten light; the
// light's spectrum is built once. GUI thread, under the context lock like
// any reader of the library.
class FixtureGelCatalogueC : public IGelCatalogueC {
public:
    static constexpr double kTungstenKelvin = 3200.0;

    // A null show has no books.
    explicit FixtureGelCatalogueC(IShowDataC* show);

    int ManufacturerCount() const override;
    QString ManufacturerName(int manufacturer) const override;
    int BookCount(int manufacturer) const override;
    QString BookName(int manufacturer, int book) const override;
    int FilterCount(int manufacturer, int book) const override;
    GelFilterC Filter(int manufacturer, int book, int filter) const override;
    bool FilterHueSat(int manufacturer, int book, int filter, double& hue, double& saturation) const override;

private:
    const FixtureSeriesC* Book(int manufacturer, int book) const;
    // The entry when it is a colour filter, else null.
    const ColorFilterDescC* ColourFilter(int manufacturer, int book, int filter) const;

    IShowDataC* m_show;
    ColorSpectrum m_tungsten;
};
