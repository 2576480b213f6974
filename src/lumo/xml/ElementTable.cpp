// The engine's element table: the one file of the element registry that sees the widgets it names. It is kept
// apart from the registry so that the registry, and every object that makes its children through it, depends on
// the visual object alone and not on every widget.

#include "lumo/xml/VOFactory.h"

#include "lumo/ivo/VColorStateImage.h"
#include "lumo/ivo/VListButton.h"
#include "lumo/ivo/VOEditBox.h"
#include "lumo/ivo/VRadioList.h"
#include "lumo/ivo/VStateImage.h"
#include "lumo/vo/VAnimatedButton.h"
#include "lumo/vo/VButton.h"
#include "lumo/vo/VCheckBox.h"
#include "lumo/vo/VImage.h"
#include "lumo/vo/VImgButton.h"
#include "lumo/vo/VOAnimation.h"
#include "lumo/vo/VOAnimationList.h"
#include "lumo/vo/VOClipList.h"
#include "lumo/vo/VOInt.h"
#include "lumo/vo/VOIntTimer.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOLocaleString.h"
#include "lumo/vo/VOLocaleText.h"
#include "lumo/vo/VOParticles.h"
#include "lumo/vo/VOString.h"
#include "lumo/vo/VOText.h"
#include "lumo/vo/VOVideo.h"
#include "lumo/vo/VProgressBar.h"
#include "lumo/vo/VRect.h"
#include "lumo/vo/VSlider.h"
#include "lumo/vo/VTileGrid.h"
#include "lumo/vo/VTiledButton.h"
#include "lumo/vo/VTiledFrame.h"

namespace lumo::xml {

void VOFactory::addEngineEntries(Registry<vo::VObject>& registry)
{
    // The engine's element names, in the order they are registered; a component that adds one of these names
    // later replaces the engine's class for every screen built after it.
    registry.add<vo::VImgButton>("button");
    registry.add<ivo::VListButton>("listbutton");
    registry.add<vo::VButton>("rectbutton");
    registry.add<vo::VSlider>("slider");
    registry.add<vo::VCheckBox>("checkbox");
    registry.add<vo::VImage>("image");
    registry.add<vo::VOList>("list");
    registry.add<vo::VOString>("string");
    registry.add<vo::VOAnimation>("animation");
    registry.add<vo::VOInt>("int");
    registry.add<vo::VOIntTimer>("timer");
    registry.add<vo::VRect>("rect");
    registry.add<vo::VOText>("text");
    registry.add<vo::VOLocaleString>("localestring");
    registry.add<vo::VOLocaleText>("localetext");
    registry.add<vo::VAnimatedButton>("animatedbutton");
    registry.add<vo::VTileGrid>("tiles");
    registry.add<vo::VTiledButton>("tiledbutton");
    registry.add<vo::VTiledFrame>("tiledframe");
    registry.add<vo::VOAnimationList>("animator");
    registry.add<ivo::VStateImage>("stateimage");
    registry.add<vo::VProgressBar>("progressrect");
    registry.add<ivo::VOEditBox>("editbox");
    registry.add<vo::VOParticles>("particles");
    registry.add<ivo::VRadioList>("radio");
    registry.add<ivo::VColorStateImage>("colorstateimage");
    registry.add<vo::VOVideo>("video");
    registry.add<vo::VOClipList>("cliprect");
}

} // namespace lumo::xml
