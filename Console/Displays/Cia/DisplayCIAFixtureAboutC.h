#pragma once
// The About page of one output address (the container's page code 2): the
// patch entry whose range holds it (address text, label, channel), the
// parameters of its fixture type on that slot, whether one is parked, the
// live source of the slot's first parameter, and the entry's proportion,
// output level, curve and pan/tilt flags. It refreshes at most every fourth
// pass of any data change while visible, keeps its texts in a
// FixtureAboutTextsC and repaints only when one changed.
//
// GUI thread only. The refresh reads the show under the context lock
// (owner "DisplayCIAFixtureAboutC DoRefresh"), which it also holds while it
// examines the live levels of the slot's parameters.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/AboutTextRecords.h"
#include "Console/Displays/Base/DisplayC.h"

#include <QFont>

class IAboutDataC;
class IDisplayContextC;
class IShowDataC;
class PatchDefC;

class DisplayCIAFixtureAboutC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x47;
    // Texts by index.
    enum TextE {
        TEXT_ADDRESS = 0,
        TEXT_LABEL = 1,
        TEXT_CHANNEL = 2,
        TEXT_PARAMETERS = 3,
        TEXT_SPARE = 4,
        TEXT_PROPORTION = 5,
        TEXT_OUTPUT = 6,
        TEXT_CURVE = 7,
        TEXT_FLAGS = 8,
        TEXT_PARKED = 9,
        TEXT_SOURCE = 10
    };
    // Live source kinds the Source line names.
    enum SourceKindE { SOURCE_PLAYBACK_CUE = 7, SOURCE_SUBMASTER = 8, SOURCE_MANUAL = 23 };

    // data null: the plain source.
    DisplayCIAFixtureAboutC(QWidget* parent, IAboutDataC* data = nullptr);
    ~DisplayCIAFixtureAboutC() override;

    int GetDisplayType() const override { return DISPLAY_TYPE; }
    // Stores the address; the next refresh shows it.
    void SetAddress(int address) { m_Address = address; }
    int GetAddress() const { return m_Address; }
    const FixtureAboutTextsC& Texts() const { return m_Texts; }
    // "Dimmer <address text>   <label>".
    QString Title() const;
    int RepaintCount() const { return m_RepaintCount; }

    void DoRefresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Fill(IDisplayContextC& context, IShowDataC& show, FixtureAboutTextsC& texts) const;
    // The parameters of the entry's fixture type on the address's slot.
    void FillSlot(IDisplayContextC& context, IShowDataC& show, const PatchDefC& entry, FixtureAboutTextsC& texts) const;

    IAboutDataC* m_Data;
    FixtureAboutTextsC m_Texts;
    int m_Address = 1;
    QFont m_TitleFont;
    QFont m_RowFont;
    int m_RepaintCount = 0;
};
