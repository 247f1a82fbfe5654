/*
 * Wraps one cue-list grid in a display that listens to the data notifier. The constructor
 * configures the grid and registers the identity's kinds; DoRefresh then passes notifications to
 * the grid while the display is visible, and showEvent makes up for those skipped while hidden.
 * The routing flags decide whether a scrolling or cursor call reaches the grid or gets a neutral
 * answer such as 0, false or an empty string.
 */
#include "Console/Displays/Lists/ListDisplayC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Text/TextCatalogueC.h"

#include <QResizeEvent>

#include <QShowEvent>

ListDisplayC::ListDisplayC(QWidget* parent, IdentityC identity, int listKind)
    : DisplayC(parent), DataObserverC(1), m_Identity(std::move(identity))
{
    m_Grid = new GridCueListC(m_Identity.gridParentIsDisplay ? this : nullptr);
    hide();
    setGeometry(QRect(0, 0, 0, 0));
    m_Grid->m_Mode = GridCueListC::MODE_FIXED;
    m_Grid->m_ListKind = listKind;
    m_Grid->m_Linked = true;
    m_Grid->m_Relayout = true;
    if (!m_Identity.gridParentIsDisplay)
        m_Grid->setParent(this);
    // setParent leaves a widget hidden, so show has to follow it. The display itself is hidden
    // here, so the grid appears together with it.
    m_Grid->show();
    SetMargins(MarginsC(MARGIN, MARGIN, m_Identity.topMargin, MARGIN));
    RegisterKinds(m_Identity.kinds);
}

ListDisplayC::~ListDisplayC()
{
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
    // Deleting a child takes it out of its parent's list, so the QWidget destructor does not
    // delete it a second time.
    delete m_Grid;
    m_Grid = nullptr;
}

void ListDisplayC::RegisterKinds(const std::vector<int>& kinds)
{
    DataNotifierC* notifier = DisplayServicesC::Current().notifier;
    RefreshStarted();
    if (notifier != nullptr) {
        // Makes the call a replacement: {2, 23} followed by {1, 23} leaves kinds 1 and 23
        // registered, not all three.
        notifier->Unregister(this);
        for (int kind : kinds)
            notifier->Register(this, kind);
    }
    // Stored even when there is no notifier, so GetKinds reports what was asked for, not a live
    // registration.
    m_Kinds = kinds;
}

QString ListDisplayC::GetTitle() const { return GetText(m_Identity.titleCategory, m_Identity.titleIndex); }

void ListDisplayC::HandleKey(int key)
{
    if (m_Identity.routing.scrolling)
        m_Grid->HandleKey(key);
}

int ListDisplayC::GetHorzCount() const { return m_Identity.routing.scrolling ? m_Grid->GetHorzCount() : 0; }

int ListDisplayC::GetVisibleHorzCount() const
{
    return m_Identity.routing.scrolling ? m_Grid->GetVisibleHorzCount() : 0;
}

int ListDisplayC::GetCurrentRow() const { return m_Identity.routing.cursor ? m_Grid->GetCurrentRow() : 0; }

int ListDisplayC::GetCurrentColumn() const { return m_Identity.routing.cursor ? m_Grid->GetCurrentColumn() : 0; }

void ListDisplayC::SetCurrentRow(int row)
{
    if (m_Identity.routing.cursor)
        m_Grid->SetCurrentRow(row);
}

void ListDisplayC::SetCurrentColumn(int column)
{
    if (m_Identity.routing.cursor)
        m_Grid->SetCurrentColumn(column);
}

bool ListDisplayC::IsCursorMode() const { return m_Identity.routing.cursor && m_Grid->IsCursorMode(); }

void ListDisplayC::SetCursorMode(bool on)
{
    if (m_Identity.routing.cursor)
        m_Grid->SetCursorMode(on);
}

bool ListDisplayC::HasCursorMode() const { return m_Identity.routing.cursor && m_Grid->HasCursorMode(); }

QString ListDisplayC::GetViewText() const { return m_Identity.routing.cursor ? m_Grid->GetViewText() : QString(); }

void ListDisplayC::SetViewText(const QString& text)
{
    if (m_Identity.routing.cursor)
        m_Grid->SetViewText(text);
}

void ListDisplayC::DoRefresh()
{
    RefreshStarted();
    if (isVisible())
        m_Grid->RefreshElement();
}

void ListDisplayC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (w == 0 || h == 0)
        return;
    // The corner form of QRect includes both corners, hence the -1: width 800 with side margins of
    // 5 gives x from 5 to 794, 790 pixels.
    m_Grid->setGeometry(QRect(QPoint(m_Margins.m_left, m_Margins.m_top),
                              QPoint(w - m_Margins.m_right - 1, h - m_Margins.m_bottom - 1)));
}

void ListDisplayC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    CatchUp();
}
