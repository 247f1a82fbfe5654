/*
 * Holds what one chooser button stands for and hands its press to the selector, which decides by
 * role or type. SetType clears the button first, so a type button has no role.
 */
#include "Console/Displays/Cia/CIAPatchTypeButtonC.h"

#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"

CIAPatchTypeButtonC::CIAPatchTypeButtonC(CIAPatchTypeSelectorC* owner)
    : SoftSelectButtonC(owner)
    , m_owner(owner)
{
    m_wordWrap = true;
}

void CIAPatchTypeButtonC::Clear()
{
    SetText(QString());
    m_role = ROLE_NONE;
    m_manufacturerName.clear();
    m_categoryName.clear();
    m_parameterTypeName.clear();
    m_typeKey = CUUID();
    m_hasType = false;
    SetSelected(false);
}

void CIAPatchTypeButtonC::SetType(const CUUID& key, const QString& model)
{
    Clear();
    m_typeKey = key;
    m_hasType = true;
    SetText(CIAPatchTypeSelectorC::ShownName(model));
}

void CIAPatchTypeButtonC::mousePressEvent(QMouseEvent* event)
{
    // The selector acts first and may refill this same button before the base handles the event.
    m_owner->ButtonPressed(this);
    SoftSelectButtonC::mousePressEvent(event);
}
