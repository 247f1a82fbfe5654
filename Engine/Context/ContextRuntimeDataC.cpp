/*
 * The default passes the context on through SetOwnContext, null included.
 */
#include "Engine/Context/ContextRuntimeDataC.h"

#include "Engine/Context/ContextC.h"

void ContextRuntimeDataC::SetOwner(ContextC* own)
{
    SetOwnContext(own);
}
