#pragma once
// The encoder display (type 7), 240 x 640: a title strip with the encoder
// category's page ("Color Page 1 of 2"), four encoder panels from the top
// (entry 0) down and the pan/tilt panel at the bottom. It has no data
// registration: the encoder manager tells it through its listener when the
// page changed (every panel collapses back into its slot) and after every
// refresh (the update pass copies names, texts, frames, buttons and value
// lists into the panels). A panel with a value list expands over the four
// slots; the pan/tilt panel never moves. Everything it sends goes to the
// console input through the source (source kind 4). GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Editors/IEncoderDisplaySourceC.h"
#include "Console/Surface/EncoderManagerC.h"

#include <array>

class EncoderInfoC;

class DisplayEncoderInfoC : public DisplayC, public EncoderManagerC::EncoderFPActivityNotifierC {
    Q_OBJECT
public:
    static constexpr int TYPE = 7;
    static constexpr int WIDTH = 240;
    static constexpr int HEIGHT = 640;
    static constexpr int SLOT_COUNT = 4;
    static constexpr int FIRST_SLOT_Y = 10;
    static constexpr int SLOT_HEIGHT = 126;
    static constexpr int TITLE_HEIGHT = 10;
    static constexpr int CATEGORY_COUNT = 9;

    // source must outlive the display; not owned.
    DisplayEncoderInfoC(QWidget* parent, IEncoderDisplaySourceC& source);
    ~DisplayEncoderInfoC() override;

    int GetDisplayType() const override { return TYPE; }
    QString GetTitle() const override;

    // ---- EncoderManagerC::EncoderFPActivityNotifierC ----
    void PageChanged() override;
    void Activity() override;

    // Slot index 0 (bottom) to 3 (top): that slot's expand slot.
    void ExpandSlot(int slot);
    // The panel of element j (0 bottom .. 3 top) and the pan/tilt panel.
    EncoderInfoC* Panel(int j) const { return m_Panels.at(static_cast<std::size_t>(j)); }
    EncoderInfoC* PanTiltPanel() const { return m_PanTiltPanel; }
    // The geometry of element j's slot.
    static QRect SlotRect(int j);
    static QRect ExpandedRect();
    // The page title of a category (empty outside 0..8 or without pages).
    static QString PageTitle(int category, int page, int pageCount);
    // A name as shown: every "^" and "_" a blank.
    static QString ShownName(const std::string& name);

public Q_SLOTS:
    void Expand1();
    void Expand2();
    void Expand3();
    void Expand4();
    void ExpandPT();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdatePanTilt();
    // Step 7 of the pass: an empty panel; collapses it (slot j).
    void ClearPanel(int j, int index);
    void LayoutFor(EncoderInfoC* expanded);
    void FillValues(int j, const EncoderDisplayEntryC& entry);

    IEncoderDisplaySourceC& m_source;
    std::array<EncoderInfoC*, SLOT_COUNT> m_Panels{};
    EncoderInfoC* m_PanTiltPanel = nullptr;
    int m_ShownPage = 0;
    int m_ShownPageCount = 0;
    int m_ShownCategory = 0;
};
