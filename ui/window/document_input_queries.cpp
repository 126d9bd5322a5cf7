// The document's answers to the view's input: object scripts, event
// families and identifiers, the tools and locks that decide what a press
// does, and the page's view angles that a right-button drag turns.
#include "ui/window/document.h"

#include "document/vkd_doc.h"

QString Document::objectScript(int index) const
{
    char* text = doc_get_indexed_object_actions(m_core, index);
    const QString script = text ? QString::fromUtf8(text) : QString();
    mem_free(text);
    return script;
}

int Document::objectEventKind(int index) const
{
    return doc_get_indexed_object_event_kind(m_core, index);
}

QVector<int> Document::objectIdVector(int index) const
{
    int32_t id = 0, related = 0;
    QVector<int> ids;
    if (!doc_get_indexed_object_ids(m_core, index, &id, &related))
        return ids;
    ids << id;
    if (related != 0)
        ids << related;
    return ids;
}

bool Document::isButtonToolActive() const
{
    const int32_t tool = doc_get_tool(m_core, nullptr);
    return tool == TOOL_CMD_PUSH_BUTTON || tool == TOOL_CMD_TOGGLE_BUTTON;
}

QString Document::lastButtonTool() const
{
    return m_lastButtonTool;
}

bool Document::isPageElevationLocked() const
{
    int32_t locked = 0;
    return page_get_elevation_locked(m_core, &locked) && locked != 0;
}

bool Document::isPageAzimuthLocked() const
{
    int32_t locked = 0;
    return page_get_azimuth_locked(m_core, &locked) && locked != 0;
}

bool Document::isLocked() const
{
    int32_t locked = 0;
    return doc_is_locked(m_core, &locked) == 1 && locked == 1;
}

bool Document::setPageAzimuth(double degrees)
{
    return page_set_azimuth(m_core, degrees) == 1;
}

bool Document::setPageElevation(double degrees)
{
    return page_set_elevation(m_core, degrees) == 1;
}

int Document::presetMode() const
{
    return m_presetMode;
}
