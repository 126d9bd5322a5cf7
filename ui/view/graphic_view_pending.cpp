// Stands in for the standard textures' deletion until the view makes them
// (graphic_view.cpp); this file goes as soon as that one defines it.
#include "ui/view/graphic_view.h"

void GraphicView::deleteStandardTextures()
{
}
