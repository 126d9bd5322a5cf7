#include "ui/window/menu_pending.h"

#include "document/doc_record.h"
#include "document/vkd_doc.h"
#include "kernel/delete_selection.h"
#include "kernel/figure.h"
#include "kernel/figure_queries.h"
#include "kernel/snapshots.h"

namespace {

QStringList& requestedDialogs()
{
    static QStringList names;
    return names;
}

} // namespace

int menuSnapshotCountClass(DocRecord* core)
{
    const SnapshotList* list = core && core->figure ? core->figure->snapshots : nullptr;
    if (!list || list->count <= 0)
        return 0;
    return list->count == 1 ? 1 : 2;
}

bool menuLayerHasObjects(DocRecord* core)
{
    return core && !doc_current_layer_is_empty(core);
}

int menuDeleteSelection(DocRecord* core)
{
    if (!core || !core->figure)
        return 0;
    // A capture or a playing sequence owns the figure's objects.
    if (doc_get_sequence_record_state(core) == 2 || doc_get_sequence_play_state(core) != 0)
        return 0;
    return fig_delete_selection(core->figure) > 0 ? 1 : 0;
}

void menuRequestDialog(const char* name)
{
    requestedDialogs().append(QString::fromLatin1(name));
}

QStringList menuRequestedDialogs()
{
    return requestedDialogs();
}

void menuClearRequestedDialogs()
{
    requestedDialogs().clear();
}
