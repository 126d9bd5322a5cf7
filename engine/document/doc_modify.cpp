#include "document/doc_modify.h"

#include "document/doc_record.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"
#include "objects/action_script.h"

int doc_undo_active(DocRecord* doc)
{
    if (!doc)
        return 0;
    bool allowed = doc->profile != DOC_PROFILE_PLAYER || doc->settings.undoredo;
    return allowed && doc->settings.undo_active ? 1 : 0;
}

int doc_begin_modification(DocRecord* doc, int32_t kind)
{
    if (!doc)
        return 0;
    if (doc->record_state == 2)
        return hist_begin(doc->capture_history, kind, doc) ? 1 : 0;
    if (!doc_undo_active(doc))
        return 0;
    return hist_begin(doc->undo_history, kind, doc) ? 1 : 0;
}

int doc_end_modification(DocRecord* doc)
{
    if (!doc)
        return 0;
    History* history = doc->record_state == 2 ? doc->capture_history : doc->undo_history;
    return hist_commit(history, doc) ? 1 : 0;
}

int doc_modification_open(DocRecord* doc)
{
    return doc && doc->undo_history && doc->undo_history->current ? 1 : 0;
}

void hist_capture_entry(HistSlot* /*slot*/, int32_t /*index*/, int32_t /*kind*/, void* /*user*/)
{
}

void hist_restore_entry(const HistSlot* /*slot*/, int32_t /*index*/, void* /*user*/)
{
}

void hist_free_entry(HistSlot* slot, int32_t /*index*/)
{
    if (!slot)
        return;
    mem_free(slot->data);
    slot->data = nullptr;
    slot->size = 0;
}

namespace {

void free_request(ActionTable* request)
{
    act_table_clear(request);
    mem_free(request);
}

} // namespace

int doc_queue_action_request(const char* command, DocRecord* doc, const char* event, const char* arguments)
{
    if (!doc)
        return 0;
    if (!command || !event)
        return 1;
    if (!doc->action_requests && !(doc->action_requests = ptr_array_new(1)))
        return 0;
    ActionTable* request = static_cast<ActionTable*>(mem_alloc_zeroed(sizeof(ActionTable)));
    if (!request)
        return 0;
    if (!act_table_add(event, request, command, arguments) || ptr_array_push(doc->action_requests, request) != 0) {
        free_request(request);
        return 0;
    }
    doc->dirty |= DIRTY_ACTIONS;
    return 1;
}

void doc_free_action_requests(PtrArray** holder)
{
    if (!holder || !*holder)
        return;
    PtrArray* queue = *holder;
    for (int32_t i = 0; i < queue->count; ++i)
        free_request(static_cast<ActionTable*>(queue->items[i]));
    ptr_array_free(queue);
    *holder = nullptr;
}
