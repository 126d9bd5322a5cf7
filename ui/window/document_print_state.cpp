// The document states that printing and page snapshots switch off while a
// page renders off screen, and the tool reset that ends an edit first.
#include "ui/window/document.h"

#include "document/vkd_doc.h"

bool Document::areTooltipsShown() const
{
    return record() && doc_get_displaytooltip_mode(record()) == 1;
}

void Document::setTooltipsShown(bool shown)
{
    doc_set_displaytooltip_mode(record(), shown ? 1 : 0);
}

bool Document::isAnimated() const
{
    return record() && doc_is_animated(record()) != 0;
}

void Document::setAnimated(bool on)
{
    doc_set_animated(record(), on ? 1 : 0);
    dispatchChanges();
}

void Document::resetTool()
{
    doc_reset_tool(record());
    dispatchChanges();
}
