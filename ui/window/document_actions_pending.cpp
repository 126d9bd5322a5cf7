// Least forms of members that other work on the document window owns; the
// interpreter of action requests calls them. Each does what its contract
// says for the cases the interpreter reaches.
#include "ui/window/document.h"

#include "document/vkd_doc.h"
#include "ui/models/action_script.h"

QString scriptArgument(EventScript* script, int n)
{
    const char* text = act_script_arg(script, 0, n);
    return unquoteParameter(QString::fromUtf8(text ? text : ""));
}

int Document::layerPosition(int layerId) const
{
    return page_layer_position(m_core, layerId);
}
