/*
 * Keeps two cue-list grids in one splitter and refreshes both when the notifier calls while the
 * display is visible. resizeEvent fits the splitter inside the margins and then settles its
 * position, from a value stored by SetSplitPosition if there is one, otherwise from a changed
 * height.
 */
#include "Console/Displays/Lists/SplitListDisplayC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Text/TextCatalogueC.h"

#include <QResizeEvent>
#include <QShowEvent>


// The splitter and grids are members, not heap children. They are destroyed in reverse order,
// grids before splitter, and each leaves its parent first, so Qt never deletes them as children.
SplitListDisplayC::SplitListDisplayC(QWidget* parent, int type, int titleCategory, int titleIndex)
    : DisplayC(parent)
    , DataObserverC(1)
    , m_Type(type)
    , m_TitleCategory(titleCategory)
    , m_TitleIndex(titleIndex)
    , m_Splitter(this)
    , m_UpperList(&m_Splitter)
    , m_LowerList(&m_Splitter)
{
    hide();
    setGeometry(QRect(0, 0, 0, 0));
    m_Splitter.SetWidget(&m_LowerList, SplitterSide::Second);
    m_Splitter.SetWidget(&m_UpperList, SplitterSide::First);
    SetMargins(MarginsC(MARGIN, MARGIN, MARGIN, MARGIN));
    m_Splitter.SetRange(UPPER_MINIMUM, LOWER_MINIMUM);
}

SplitListDisplayC::~SplitListDisplayC()
{
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

QString SplitListDisplayC::GetTitle() const { return GetText(m_TitleCategory, m_TitleIndex); }

void SplitListDisplayC::RegisterKinds(const std::vector<int>& kinds)
{
    DataNotifierC* notifier = DisplayServicesC::Current().notifier;
    RefreshStarted();
    if (notifier != nullptr) {
        notifier->Unregister(this);
        for (int kind : kinds)
            notifier->Register(this, kind);
    }
    m_Kinds = kinds;
}

void SplitListDisplayC::DoRefresh()
{
    RefreshStarted();
    if (!isVisible())
        return;
    m_UpperList.RefreshElement();
    m_LowerList.RefreshElement();
}

void SplitListDisplayC::SetSplitPosition(int position)
{
    // Applied at once and also remembered, because the next resize to a new height would otherwise
    // replace it with the default split.
    m_PendingSplit = position;
    m_Splitter.SetPosition(position);
}

int SplitListDisplayC::FindCurrentRow(const GroupCurrentObjectC& current) const
{
    return m_LowerList.FindObjectRow(current.target);
}

void SplitListDisplayC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (w == 0 || h == 0)
        return;
    m_Splitter.setGeometry(QRect(QPoint(m_Margins.m_left, m_Margins.m_top),
                                 QPoint(w - m_Margins.m_right - 1, h - m_Margins.m_bottom - 1)));
    int position = m_PendingSplit;
    // Zero means nothing is pending. With h = 600 and m_LastHeight = 0 the position becomes 390; a
    // later width change finds h still 600 and returns without moving the splitter.
    if (position == 0) {
        if (h == m_LastHeight)
            return;
        position = h - LOWER_ROOM;
    }
    m_Splitter.SetPosition(position);
    m_LastHeight = h;
    m_PendingSplit = 0;
}

void SplitListDisplayC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    MarkPending();
}
