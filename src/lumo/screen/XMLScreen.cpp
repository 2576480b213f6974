/*
 * Loads the screen's file before choosing the cursor, because a param element in that file can
 * supply the "cursor" value.
 */
#include "lumo/screen/XMLScreen.h"

#include "lumo/xml/Attributes.h"

namespace lumo::screen {

void XMLScreen::init()
{
    if (xmlFileName)
        load(*xmlFileName);
    cursorRefName = params()->get("cursor");
    if (cursorRefName)
        setCursor(cursorRefName);
    else
        setDefaultCursor();
}

} // namespace lumo::screen
