#include "Console/Displays/Grids/DisplayExpandC.h"

#include "Console/Displays/Grids/ChannelArrayC.h"

#include <QResizeEvent>

namespace {
// The category keys of the channel grid's short-cell switch.
constexpr int CATEGORY_KEY_BEAM = 4;
} // namespace

DisplayExpandC::DisplayExpandC(QWidget* parent, bool highContrast) : DisplayC(parent)
{
    m_ChannelArray = new ChannelArrayC(this, highContrast, 0);
    m_ChannelArray->hide();
    m_ChannelArray->Relayout(CELL_WIDTH, CELL_HEIGHT);
    m_Active = m_ChannelArray;
}

DisplayExpandC::~DisplayExpandC() = default;

void DisplayExpandC::SetExpandMode(int mode)
{
    if (mode == m_ExpandMode)
        return;
    m_ExpandMode = mode;
    switch (mode) {
    case MODE_BLIND_CHANNELS:
    case MODE_LIVE_CHANNELS:
        m_ChannelArray->m_ParkView = false;
        m_Active = m_ChannelArray;
        m_ChannelArray->show();
        break;
    case MODE_PARK_CHANNELS:
        m_ChannelArray->m_ParkView = true;
        m_ChannelArray->SetLiveFlexiIndex(PARK_FLEXI_MODE);
        m_ChannelArray->SetBlindFlexiIndex(PARK_FLEXI_MODE);
        m_Active = m_ChannelArray;
        m_ChannelArray->show();
        break;
    default:
        // Nothing of this display shows the mode: every grid hides and the
        // last shown one keeps the grid operations.
        m_ChannelArray->hide();
        break;
    }
    Layout();
}

void DisplayExpandC::SetLiveFlexiMode(int mode)
{
    m_LiveFlexiMode = mode;
    if (m_ExpandMode != MODE_PARK_CHANNELS)
        m_ChannelArray->SetLiveFlexiIndex(mode);
}

void DisplayExpandC::SetBlindFlexiMode(int mode)
{
    m_BlindFlexiMode = mode;
    if (m_ExpandMode != MODE_PARK_CHANNELS)
        m_ChannelArray->SetBlindFlexiIndex(mode);
}

void DisplayExpandC::SetParameterSet(const std::set<int>& parameters, const CategoryFlagsT* flags)
{
    if (flags != nullptr)
        m_CategoryFlags = *flags;
    if (&parameters != &m_ParameterSet)
        m_ParameterSet = parameters;
}

void DisplayExpandC::ToggleCategory(int categoryKey, bool addDefaults)
{
    (void)addDefaults;
    const int index = categoryKey >= 1 && categoryKey < CATEGORY_KEY_BEAM ? categoryKey - 1 : CATEGORY_COUNT - 1;
    if (m_ChannelArray->isVisible()) {
        m_ChannelArray->SetCondensed(!m_ChannelArray->IsCondensed());
        return;
    }
    m_CategoryFlags[static_cast<std::size_t>(index)] = !m_CategoryFlags[static_cast<std::size_t>(index)];
}

void DisplayExpandC::Layout()
{
    if (m_Active != nullptr && !m_Active->isHidden())
        m_Active->setGeometry(m_Margins.Shrink(rect()));
}

std::pair<int, int> DisplayExpandC::GetCellSize() const
{
    return {m_ChannelArray->GetCellWidth(), m_ChannelArray->GetCellHeight()};
}

void DisplayExpandC::SetCellSize(int width, int height)
{
    m_ChannelArray->Relayout(width, height);
    m_ChannelArray->m_RefreshPending = true;
}

void DisplayExpandC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    Layout();
}

void DisplayExpandC::HandleKey(int key)
{
    if (DisplayC* active = Active())
        active->HandleKey(key);
}

void DisplayExpandC::ToggleParameter(int parameter)
{
    // The channel grid has no parameter columns: the set alone changes.
    if (m_ParameterSet.erase(parameter) == 0)
        m_ParameterSet.insert(parameter);
}

void DisplayExpandC::SetAltView1(bool on)
{
    m_ChannelArray->m_AltView1 = on;
    m_ChannelArray->m_RefreshPending = true;
}

void DisplayExpandC::SetAltView2(bool on)
{
    m_ChannelArray->m_AltView2 = on;
    m_ChannelArray->m_RefreshPending = true;
}

int DisplayExpandC::GetHorzCount() const { return Active() != nullptr ? Active()->GetHorzCount() : 0; }
int DisplayExpandC::GetVisibleHorzCount() const { return Active() != nullptr ? Active()->GetVisibleHorzCount() : 0; }
int DisplayExpandC::GetVisibleVertCount() const { return Active() != nullptr ? Active()->GetVisibleVertCount() : 0; }
int DisplayExpandC::GetLeftColumn() const { return Active() != nullptr ? Active()->GetLeftColumn() : 0; }
int DisplayExpandC::GetTopRow() const { return Active() != nullptr ? Active()->GetTopRow() : 0; }
int DisplayExpandC::GetCurrentRow() const { return Active() != nullptr ? Active()->GetCurrentRow() : 0; }
int DisplayExpandC::GetCurrentColumn() const { return Active() != nullptr ? Active()->GetCurrentColumn() : 0; }
void DisplayExpandC::SetLeftColumn(int column)
{
    if (DisplayC* active = Active())
        active->SetLeftColumn(column);
}
void DisplayExpandC::SetTopRow(int row)
{
    if (DisplayC* active = Active())
        active->SetTopRow(row);
}
void DisplayExpandC::SetCurrentRow(int row)
{
    if (DisplayC* active = Active())
        active->SetCurrentRow(row);
}
void DisplayExpandC::SetCurrentColumn(int column)
{
    if (DisplayC* active = Active())
        active->SetCurrentColumn(column);
}
void DisplayExpandC::RefreshElement()
{
    if (DisplayC* active = Active())
        active->RefreshElement();
}
bool DisplayExpandC::IsCursorMode() const { return Active() != nullptr && Active()->IsCursorMode(); }
void DisplayExpandC::SetCursorMode(bool on)
{
    if (DisplayC* active = Active())
        active->SetCursorMode(on);
}
int DisplayExpandC::GetScrollStep() const { return Active() != nullptr ? Active()->GetScrollStep() : 0; }
QString DisplayExpandC::GetViewText() const { return Active() != nullptr ? Active()->GetViewText() : QString(); }
void DisplayExpandC::SetHighContrast(bool on) { m_ChannelArray->SetHighContrast(on); }
