// Least forms of members that other work on the document window owns; the
// interpreter of action requests calls them. Each does what its contract
// says for the cases the interpreter reaches.
#include "ui/window/document.h"

#include <QFileInfo>

#include "document/vkd_doc.h"
#include "ui/models/action_script.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

namespace {

constexpr uint32_t kLayerHiddenByAction = 4;

}  // namespace

QString scriptArgument(EventScript* script, int n)
{
    const char* text = act_script_arg(script, 0, n);
    return unquoteParameter(QString::fromUtf8(text ? text : ""));
}

QString Document::directoryPath() const
{
    return m_untitled ? QString() : QFileInfo(m_fileName).absolutePath();
}

void Document::showError(const char* key)
{
    prompter().critical(m_parentWindow, WindowShell::text(key));
}

int Document::layerPosition(int layerId) const
{
    return page_layer_position(m_core, layerId);
}

bool Document::isLayerHidden(int position) const
{
    return page_get_layer_flags(m_core, position) & kLayerHiddenByAction;
}

void Document::setLayerHidden(int position, bool hidden)
{
    if (page_change_layer_flags(m_core, position, kLayerHiddenByAction, hidden ? 1 : 0, 1))
        dispatchChanges();
}

QByteArray Document::storedCopy() const
{
    int32_t length = 0;
    char* bytes = nullptr;
    if (!io_get_copy_document(m_core, &length, &bytes))
        return QByteArray();
    const QByteArray copy(bytes, length);
    mem_free(bytes);
    return copy;
}

// The core's sequence recording is not reachable from here yet: nothing
// starts, and the answer says so.
bool Document::startSequenceRecording()
{
    return false;
}

void Document::stopSequenceRecording()
{
}
