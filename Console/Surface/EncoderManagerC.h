#pragma once
// Which parameter each page encoder controls: the parameters of the patched
// fixtures laid out on pages of four encoders in nine encoder categories
// (0..6 from the parameter categories 2..8, 7 and 8 the fixed effect
// pages), the page kept per category, and per pass what each encoder shows
// for the selection (name, value, range, button labels and commands). Each
// haptic wheel gets its detent mode as EV_ENCODER_MODE_SET to the module
// at -3: value = detents + 256 x magnitude (held 15/60, stepped 15/60,
// fine 75/25, continuous 255/5).
//
// Reassign runs when the patch's assignments change (data kind 18) and
// when the vertical flag changes. The per-pass refresh does nothing while
// no listener (the encoder display) is registered.
//
// GUI thread only. Instance takes the tracked lock "EncoderManager"; the
// refresh reads the channels under the context lock ("EncoderManagerC
// DoRefresh") and works on what it read.

#include "Console/Core/DataObserverC.h"
#include "Console/Input/IEncoderManagerC.h"
#include "Console/Surface/EncoderPageC.h"
#include "Console/Surface/IEncoderSourcesC.h"
#include "Console/Surface/ISurfaceLinkC.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class DataNotifierC;

class EncoderManagerC final : public DataObserverC, public IEncoderManagerC {
public:
    static constexpr int CATEGORY_COUNT = 9;
    static constexpr int PARAMETER_CATEGORY_COUNT = 10;
    static constexpr int FIRST_EFFECT_CATEGORY = 7;
    static constexpr int DEFAULT_CATEGORY = 3;
    static constexpr int PAGE_ENCODERS = 4;
    static constexpr int PAN_ENCODER = 4;  // index of encoder 5
    static constexpr int TILT_ENCODER = 5; // index of encoder 6
    static constexpr std::int32_t LOCATION = -3;
    static constexpr int DATA_KIND_ASSIGNMENTS = 18;
    static constexpr int KEY_PARAMETER = 223;
    static constexpr int KEY_OUT = 24;
    static constexpr int KEY_FULL = 15;
    static constexpr int KEY_PAN_TILT = 383;
    static constexpr int KEY_FLIP = 113;
    static constexpr int KEY_ENTER = 38;
    static constexpr int KEY_TOGGLE_SHAPE_MODE = 529;
    static constexpr int NAME_LIMIT = 18;
    static constexpr int MAX_POSITION = 1000;
    static constexpr int LIST_ORDER_KEY = 10001;

    struct HapticModeC {
        int detents;
        int magnitude;
        constexpr std::int32_t Value() const { return detents + 256 * magnitude; }
    };
    static constexpr HapticModeC MODE_HELD{15, 60};
    static constexpr HapticModeC MODE_STEPPED{15, 60};
    static constexpr HapticModeC MODE_FINE{75, 25};
    static constexpr HapticModeC MODE_CONTINUOUS{255, 5};

    // The encoder display: told when the pages or the category changed and
    // when texts, values or modes changed.
    class EncoderFPActivityNotifierC {
    public:
        virtual ~EncoderFPActivityNotifierC() = default;
        virtual void PageChanged() = 0;
        virtual void Activity() = 0;
    };

    struct ServicesC {
        IEncoderSourcesC* sources = nullptr; // null: no show
        ISurfaceLinkC* link = nullptr;       // null: no surface
        DataNotifierC* notifier = nullptr;   // null: refreshed by hand
    };

    EncoderManagerC();
    explicit EncoderManagerC(ServicesC services);
    ~EncoderManagerC() override;

    static EncoderManagerC* Instance();
    static EncoderManagerC* Create(ServicesC services);
    static void Shutdown();

    void AddListener(EncoderFPActivityNotifierC* listener);
    void RemoveListener(EncoderFPActivityNotifierC* listener);

    // The per-pass refresh.
    void DoRefresh() override;
    void Reassign();
    void SelectCategory(int category) override;
    void SelectPage(int page) override;
    void ToggleCoarseFine(int index);
    bool IsFine(int index) const;
    void SetHeld(int index, bool held);
    bool IsHeld(int index) const;
    void SetVertical(bool vertical);
    bool IsVertical() const { return m_vertical; }
    void NotifyActivity();

    // ---- IEncoderManagerC ----
    int GetCurrentCategory() const override { return m_category; }
    int GetCurrentPage() const override { return m_page[m_category]; }
    bool GetCategoryKeyFlag() const override { return m_active; }
    void SetCategoryKeyFlag(bool on) override { m_active = on; }
    // On the effect pages the entry names the wheel's key in place of a
    // parameter: the wheel event adjusts that effect attribute.
    bool GetEntry(int encoder, EncoderEntryC& entry) const override;
    // The encoder buttons 1..6 toggle coarse and fine.
    void PressButton(int encoder) override { ToggleCoarseFine(encoder); }
    void ToggleEffectShapeMode() override { SetVertical(!m_vertical); }
    void ShowModeKey(int index, bool held) override { SetHeld(index, held); }
    CommandItemListC GetModeKeyList(int index) const override;
    int GetHapticParameter(int encoder) const override;
    int GetHapticResolution(int encoder) const override;

    const std::vector<EncoderPageC>& Pages(int category) const { return m_pages[category]; }
    // The slot of the current page; null when the category has no page.
    const EncoderSlotC* CurrentSlot(int index) const;
    const PanTiltInfoC& PanTilt() const { return m_panTilt; }

private:
    class AssignmentObserverC final : public DataObserverC {
    public:
        explicit AssignmentObserverC(EncoderManagerC& owner) : DataObserverC(1), m_owner(owner) {}
        void DoRefresh() override { m_owner.Reassign(); }

    private:
        EncoderManagerC& m_owner;
    };

    EncoderSlotC* MutableSlot(int index);
    void BuildPages(int category, const std::map<int, int>& map, const std::vector<EncoderParameterTypeC>& types);
    void FillSlot(EncoderSlotC& slot, int parameter, int group, const std::vector<EncoderParameterTypeC>& types);
    void BuildEffectPages();
    void RefreshEffectPage();
    void RefreshSlot(EncoderSlotC& slot, int encoder, const std::vector<int>& selection,
                     const std::vector<EncoderChannelValueC>& values);
    void RefreshPanTilt(const std::vector<int>& selection);
    void SendHaptic(int encoder, HapticModeC mode);
    void SendPageHaptic(int index, bool stepped);

    ServicesC m_services;
    std::vector<EncoderFPActivityNotifierC*> m_listeners;
    std::unique_ptr<AssignmentObserverC> m_assignments;
    int m_category = DEFAULT_CATEGORY;
    std::array<int, CATEGORY_COUNT> m_page{};
    std::array<std::map<int, int>, PARAMETER_CATEGORY_COUNT> m_maps;
    std::vector<int> m_excluded;
    std::array<int, PAGE_ENCODERS> m_lastStepped{};
    std::array<bool, PAGE_ENCODERS> m_held{};
    bool m_forcedRefresh = true;
    bool m_active = true;
    std::vector<EncoderParameterTypeC> m_types;
    bool m_vertical = false;
    std::array<std::vector<EncoderPageC>, CATEGORY_COUNT> m_pages;
    PanTiltInfoC m_panTilt;
    bool m_panTiltShown = false;
    double m_panSpan = 0;
    double m_tiltSpan = 0;
    bool m_panFine = false;
    bool m_tiltFine = false;
};
