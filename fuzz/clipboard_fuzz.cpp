// Pasted clipboards from outside: arbitrary figure text, page and layer
// records and media copies pasted into a document that holds objects. Each
// paste succeeds, or leaves the document exactly as it was with no bracket
// open; the store never holds a name it had to cut.
//
// Input: a flags byte (0x1 a page, 0x2 a layer, 0x4 the dynamic paste, 0x8
// the page's layers repeat one id, 0x30 the number of media copies), the
// paste position, then per media copy its kind, usage, name length, name,
// data length and data, then the figure text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/app_context.h"
#include "document/clipboard.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/media_store.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/history.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string bytes(size_t n)
    {
        n = n < size - at ? n : size - at;
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

std::string snapshot(DocRecord* doc)
{
    std::string all;
    for (int32_t i = 0; i < 3; ++i) {
        HistSlot slot = {};
        DocHistContext context = {doc, 0, 0};
        hist_capture_entry(&slot, i, 0, &context);
        all.append(static_cast<const char*>(slot.data), size_t(slot.size));
        all += '|';
        hist_free_entry(&slot, i);
    }
    return all;
}

// A media copy as the bytes give it, its name field filled as given even
// where a copy would refuse the name.
void add_media(DocClipboard* clipboard, Input* in)
{
    ClipMedia* copy = static_cast<ClipMedia*>(mem_alloc_zeroed(sizeof(ClipMedia)));
    copy->kind = in->byte() % 3;
    copy->usage = in->byte() & 0x7;
    std::string name = in->bytes(in->byte() % 41);
    std::memcpy(copy->name, name.data(), name.size() < size_t(MEDIA_NAME_SIZE) ? name.size() : size_t(MEDIA_NAME_SIZE));
    std::string bytes = in->bytes(in->byte());
    copy->length = int32_t(bytes.size());
    copy->bytes = static_cast<unsigned char*>(mem_dup(bytes.data(), bytes.size() ? bytes.size() : 1));
    if (!clipboard->media)
        clipboard->media = ptr_array_new(4);
    ptr_array_push(clipboard->media, copy);
}

LayerEntry* detached_layer(int32_t id, const char* name)
{
    LayerEntry* layer = static_cast<LayerEntry*>(mem_alloc_zeroed(sizeof(LayerEntry)));
    layer->id = id;
    layer->name = str_dup(name);
    return layer;
}

void fill(DocClipboard* clipboard, DocRecord* doc, uint8_t flags, Input* in)
{
    for (int32_t i = 0; i < (flags >> 4) % 4; ++i)
        add_media(clipboard, in);
    if (flags & 0x1) {
        clipboard->page = page_new();
        page_copy_settings(clipboard->page, doc_current_page_record(doc));
        int32_t second = (flags & 0x8) ? 1 : 2;
        page_push_layer(clipboard->page, detached_layer(1, "first"), 0);
        page_push_layer(clipboard->page, detached_layer(second, nullptr), PAGE_LAYER_LOCKED);
        clipboard->page->current_layer = second;
    }
    if (flags & 0x2) {
        PageLayer entry = {detached_layer(1, "it's"), 0};
        clipboard->layer = page_layer_copy_detached(&entry);
        str_free(&entry.layer->name);
        mem_free(entry.layer);
    }
    // As if copied from this document, so that the dynamic paste runs.
    clipboard->copied_from = doc;
    std::string text = in->bytes(in->size - in->at);
    clip_set_text(clipboard, text.data(), int32_t(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    AppContext* ctx = ctx_create();
    DocRecord* doc = doc_create(0);
    if (!ctx || !doc) {
        ctx_destroy(ctx);
        doc_delete(doc);
        return 0;
    }
    ctx_set(ctx);
    // One page showing one layer, where the objects lie.
    doc_append_page(doc);
    doc_add_layer(doc, 0, 0);
    page_append_layer(doc, doc_layer_at(doc, 1), 0);
    FigObject* a = obj_create_freepoint(doc->figure->objects, 1, 2);
    FigObject* b = obj_create_freepoint(doc->figure->objects, 3, 5);
    obj_create_segment(doc->figure->objects, a, b);
    a->id = 1;
    b->id = 2;
    // Brought back once, as a failed paste brings it back, so that both
    // compare in the form a restore gives.
    doc_restore_snapshot(doc, doc_take_snapshot(doc), 1);
    doc_clear_history(doc);

    Input in = {data, size, 0};
    uint8_t flags = in.byte();
    int32_t position = in.byte() % 4;
    fill(ctx->clipboard, doc, flags, &in);

    const std::string before = snapshot(doc);
    const int32_t media = media_count(doc, 0, 0);
    bool pasted = (flags & 0x4) ? doc_paste_dynamic(doc) : doc_paste(doc, position);
    if (doc_modification_open(doc))
        abort();
    if (!pasted && (snapshot(doc) != before || media_count(doc, 0, 0) != media))
        abort();
    for (int32_t i = 0; const char* name = media_get(doc, 0, 0, i); ++i)
        if (std::strlen(name) >= MEDIA_NAME_SIZE)
            abort();
    if (pasted && doc_can_undo(doc)) {
        doc_undo(doc);
        if (snapshot(doc).substr(0, before.find('|')) != before.substr(0, before.find('|')))
            abort();
    }

    ctx_set(nullptr);
    ctx_destroy(ctx);
    doc_delete(doc);
    return 0;
}
