#pragma once
// The colour picker (type 36, a CIA page or a workspace display): a hue
// and saturation wheel, a brightness slider and the gel list. A click on
// the wheel, a gel pick or a slider move queues " Hue 05 Saturation 100
// Brightness 07 " and Enter (source kind 6), which the command context
// applies to the selection. Every pass while visible it marks the selected
// channels on the wheel, bounds the wheel by the colours all their
// fixtures reach (per hue the lowest saturation among them) and puts the
// highest brightness on the slider (disabled at 100 when no channel has
// one). A fixture type's outline (360 conversions) and the colours already
// brought into its reach are cached by the type's identity until the patch,
// the show or the fixture library changes; each outline narrows the area
// once a pass.
//
// GUI thread only; the selection is read under the context lock by the
// source.

#include "Acn/Ids/CUUID.h"
#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Controls/QColorPickerGelControl.h"
#include "Controls/QColorPickerHSControl.h"
#include "Controls/SliderControlC.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

class DataNotifierC;
class IColorPickerSourceC;
class IControlCommandQueueC;
class ColorTableMatchDataC;
class IGelCatalogueC;

class DisplayColorPickerC : public DisplayC, public DataObserverC {
    Q_OBJECT
public:
    static constexpr int TYPE = 0x24;
    static constexpr int REFRESH_DIVIDER = 1;
    static constexpr int MARGIN = 5;
    static constexpr int SLIDER_MAXIMUM = 100;
    static constexpr int SLIDER_WIDTH = 70;
    static constexpr int SLIDER_TOP = 20;
    static constexpr int SLIDER_MAX_HEIGHT = 400;
    static constexpr int COLUMN_WIDTH = 76;
    static constexpr int MIN_COLUMNS = 3;
    // Parameters read from the channels.
    static constexpr int PARAMETER_HUE = 7;
    static constexpr int PARAMETER_SATURATION = 8;
    static constexpr int PARAMETER_BRIGHTNESS = 16;
    static constexpr int KEY_ENTER = 38;
    static constexpr int SOURCE_KIND = 6;
    // Data kinds after which the cached outlines are dropped: a new show,
    // the patch, the fixture library reloaded.
    static constexpr int KIND_NEW_SHOW = 3;
    static constexpr int KIND_PATCH = 18;
    static constexpr int KIND_LIBRARY = 36;

    struct ServicesC {
        IColorPickerSourceC* source = nullptr;   // null: nothing selected
        IControlCommandQueueC* queue = nullptr;  // null: nothing sent
        const IGelCatalogueC* gels = nullptr;    // null: no gel books
        DataNotifierC* notifier = nullptr;       // null: refreshed by hand
    };

    DisplayColorPickerC(QWidget* parent, ServicesC services);
    ~DisplayColorPickerC() override;

    int GetDisplayType() const override { return TYPE; }
    QString GetTitle() const override;

    void DoRefresh() override;
    // Drops the cached outlines when the kinds hold a patch, show or
    // library change.
    void NoteChangedKinds(const std::vector<int>& kinds);
    void RefreshChannels(bool fromWheel);
    void Layout(int width, int height);
    void SendColour(int hue, int saturation);

    // The command text of a colour.
    static QString ColourText(int hue, int saturation, int brightness);
    // The wheel's brightness for a slider value: 100 at 0, 250 at 100.
    static int WheelBrightness(int sliderValue);

    QColorPickerHSControl& Wheel() { return m_HSControl; }
    QColorPickerGelControl& Gels() { return m_GelControl; }
    SliderControlC& Slider() { return m_Slider; }
    std::size_t CachedOutlines() const { return m_GamutCache.size(); }

public Q_SLOTS:
    void notifyHS(int code);
    void notifyGel(int code);
    void SliderMove();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a fixture type reaches: its outline, built on first use, and
    // the colours already brought into its reach (whole hue, saturation),
    // so a selection that keeps its colours costs no conversion a pass.
    struct FixtureReachC {
        GamutTableC outline{};
        std::unordered_map<std::int64_t, std::pair<int, int>> marks;
    };
    static constexpr std::size_t MARK_CACHE_LIMIT = 4096;

    FixtureReachC& Reach(const CUUID& type, const ColorTableMatchDataC& table);
    // The mark of (hue, saturation) on the fixture type.
    std::pair<int, int> ReachedMark(FixtureReachC& reach, const ColorTableMatchDataC& table, int hue, int saturation);
    void FollowSlider();
    bool ParentIsCia() const;

    QColorPickerHSControl m_HSControl;
    QColorPickerGelControl m_GelControl;
    SliderControlC m_Slider;
    std::map<CUUID, FixtureReachC> m_GamutCache;
    ServicesC m_services;
};
