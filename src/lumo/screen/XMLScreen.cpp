#include "lumo/screen/XMLScreen.h"

#include "lumo/xml/Attributes.h"

namespace lumo::screen {

void XMLScreen::init()
{
    if (xmlFileName)
        load(*xmlFileName);
    setDefaultCursor(params()->get("cursor"));
}

} // namespace lumo::screen
