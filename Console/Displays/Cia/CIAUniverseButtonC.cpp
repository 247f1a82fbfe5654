/*
 * Passes the number on a pressed button to the selector, less one because labels count from 1: "3"
 * calls ShowUniverse(2). Blank or non-numeric text, or a null selector, does nothing more.
 */
#include "Console/Displays/Cia/CIAUniverseButtonC.h"

#include "Console/Displays/Cia/CIAUniverseSelectorC.h"

CIAUniverseButtonC::CIAUniverseButtonC(QWidget* parent, CIAUniverseSelectorC* selector)
    : SoftSelectButtonC(parent)
    , m_selector(selector)
{
}

CIAUniverseButtonC::~CIAUniverseButtonC() = default;

void CIAUniverseButtonC::mousePressEvent(QMouseEvent* event)
{
    SoftSelectButtonC::mousePressEvent(event);
    if (Text().isEmpty() || m_selector == nullptr) {
        return;
    }
    bool ok = false;
    const int universe = Text().toInt(&ok);
    if (ok) {
        m_selector->ShowUniverse(universe - 1);
    }
}
