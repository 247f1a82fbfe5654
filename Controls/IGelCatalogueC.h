#pragma once

#include <QColor>
#include <QString>

#include <optional>

// One entry of a filter book as the gel picker shows it: only colour
// filters can be picked; the RGB colour, when the library has one, is the
// button's swatch.
struct GelFilterC {
    bool colourFilter = false;
    QString name;
    std::optional<QColor> rgb;
};

// The filter books of the fixture library as the gel picker reads them:
// manufacturers in order, each with its books, each book with its entries.
// Lookups out of range return 0, an empty text or an empty entry. The
// colour picker display implements it over the show's fixture library.
class IGelCatalogueC {
public:
    virtual ~IGelCatalogueC() = default;
    virtual int ManufacturerCount() const = 0;
    virtual QString ManufacturerName(int manufacturer) const = 0;
    virtual int BookCount(int manufacturer) const = 0;
    virtual QString BookName(int manufacturer, int book) const = 0;
    virtual int FilterCount(int manufacturer, int book) const = 0;
    virtual GelFilterC Filter(int manufacturer, int book, int filter) const = 0;
    // The hue (degrees) and saturation (0..1) the filter gives a 3200 K
    // tungsten light, from its spectral transmission curve; false when the
    // filter has no curve.
    virtual bool FilterHueSat(int manufacturer, int book, int filter, double& hue, double& saturation) const = 0;
};
