// The current page's appearances in the form the window's parts use.
#include "ui/window/document.h"

#include "document/vkd_doc.h"

namespace {

// A stored component outside 0..1 would make the toolkit's colour invalid.
double component(double value)
{
    return qBound(0.0, value, 1.0);
}

PageAppearanceData appearanceOf(const PageAppearanceRecord& record)
{
    PageAppearanceData look;
    look.colour = QColor::fromRgbF(component(record.color[0]), component(record.color[1]),
        component(record.color[2]), component(record.color[3]));
    look.image = record.image ? QString::fromLatin1(record.image) : QString();
    look.alleviation = record.alleviation;
    look.tiled = record.position == PAGE_IMAGE_TILE;
    return look;
}

// One side of the current page: the sheet when foreground is set. The core
// copies both sides at once, so both copies are released here.
PageAppearanceData currentAppearance(DocRecord* core, bool foreground)
{
    PageAppearanceRecord sheet, background;
    appearance_construct(&sheet);
    appearance_construct(&background);
    PageAppearanceData look;
    if (core && page_get_appearances(core, &sheet, &background))
        look = appearanceOf(foreground ? sheet : background);
    appearance_destroy(&sheet);
    appearance_destroy(&background);
    return look;
}

}  // namespace

PageAppearanceData Document::pageForeground() const
{
    return currentAppearance(m_core, true);
}

PageAppearanceData Document::pageBackground() const
{
    return currentAppearance(m_core, false);
}
