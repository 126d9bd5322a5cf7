#include "document/doc_modify.h"

#include <cstring>

#include "document/doc_lifecycle.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/kmt_area.h"
#include "document/seq_play.h"
#include "document/seq_record.h"
#include "document/fig_text.h"
#include "document/figure_reload.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "document/script_timers.h"
#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "formats/res_catalog.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/object_kinds.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/snapshots.h"
#include "kernel/util.h"
#include "objects/action_script.h"
#include "tools/tool_activate.h"
#include "objects/button_kind.h"
#include "objects/event_script.h"

namespace {

enum : int32_t {
    RECORD_CAPTURING = 2,
    SLOT_FIGURE = 0,
    SLOT_DOCUMENT = 1,
    SLOT_VIEW = 2,
    VIEW_SLOT_SIZE = 28,
};

enum : uint8_t {
    OPEN_UNDO = 0x1,
    OPEN_CAPTURE = 0x2,
};

const uint32_t kFigureRestoreBits = DIRTY_CONTENT | DIRTY_CURSOR | DIRTY_SELECTION;
const uint32_t kDocumentRestoreBits = DIRTY_STRUCTURE;
const uint32_t kPageTurnBits = DIRTY_PAGE_TURN;
const uint32_t kAllDirtyBits = DIRTY_ALL;

// ---- Byte form of the document structure ----------------------------------------------------
// Numbers are written byte by byte, least significant first, so the form
// does not depend on the layout of any record.

struct ByteWriter {
    char* data;
    int32_t length;
    int32_t capacity;
    bool failed;
};

void put_bytes(ByteWriter* w, const void* bytes, int32_t count)
{
    if (w->failed || count <= 0)
        return;
    if (w->length > INT32_MAX - count) {
        w->failed = true;
        return;
    }
    if (w->length + count > w->capacity) {
        int32_t grown = w->capacity < 256 ? 256 : w->capacity;
        while (grown < w->length + count)
            grown = grown > INT32_MAX / 2 ? INT32_MAX : grown * 2;
        char* data = static_cast<char*>(mem_realloc(size_t(grown), w->data));
        if (!data) {
            w->failed = true;
            return;
        }
        w->data = data;
        w->capacity = grown;
    }
    std::memcpy(w->data + w->length, bytes, size_t(count));
    w->length += count;
}

void put_u64(ByteWriter* w, uint64_t value)
{
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    put_bytes(w, bytes, 8);
}

void put_i32(ByteWriter* w, int32_t value)
{
    uint32_t bits = static_cast<uint32_t>(value);
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    put_bytes(w, bytes, 4);
}

void put_double(ByteWriter* w, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put_u64(w, bits);
}

// A text as its length (−1 for none) and its bytes.
void put_text(ByteWriter* w, const char* text)
{
    if (!text) {
        put_i32(w, -1);
        return;
    }
    size_t length = std::strlen(text);
    if (length > size_t(INT32_MAX)) {
        w->failed = true;
        return;
    }
    put_i32(w, int32_t(length));
    put_bytes(w, text, int32_t(length));
}

struct ByteReader {
    const unsigned char* data;
    int32_t length;
    int32_t position;
    bool failed;
};

bool take(ByteReader* r, int32_t count, const unsigned char** out)
{
    if (r->failed || count < 0 || r->length - r->position < count) {
        r->failed = true;
        return false;
    }
    *out = r->data + r->position;
    r->position += count;
    return true;
}

int32_t get_i32(ByteReader* r)
{
    const unsigned char* bytes;
    if (!take(r, 4, &bytes))
        return 0;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(bytes[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

double get_double(ByteReader* r)
{
    const unsigned char* bytes;
    if (!take(r, 8, &bytes))
        return 0.0;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(bytes[i]) << (8 * i);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A new copy of the text, or null for none; failed is set when the bytes
// run out or memory does.
char* get_text(ByteReader* r)
{
    int32_t length = get_i32(r);
    if (r->failed || length < 0)
        return nullptr;
    const unsigned char* bytes;
    if (!take(r, length, &bytes))
        return nullptr;
    char* text = static_cast<char*>(mem_alloc_zeroed(size_t(length) + 1));
    if (!text) {
        r->failed = true;
        return nullptr;
    }
    std::memcpy(text, bytes, size_t(length));
    return text;
}

// The settings that a step can change; undo-active and the running page
// turn belong to the session, not to the document's history.
void put_settings(ByteWriter* w, const DocSettings& s)
{
    const int32_t values[] = {s.realistic, s.level,           s.tooltips, s.undoredo, s.pagesbrowser,
                              s.autosave,  s.turnpage_enabled, s.rtl,      s.arrows,   s.animated};
    for (int32_t v : values)
        put_i32(w, v);
}

void get_settings(ByteReader* r, DocSettings* s)
{
    int32_t* fields[] = {&s->realistic, &s->level,           &s->tooltips, &s->undoredo, &s->pagesbrowser,
                         &s->autosave,  &s->turnpage_enabled, &s->rtl,      &s->arrows,   &s->animated};
    for (int32_t* f : fields)
        *f = get_i32(r);
}

// The descriptive properties without the editing clock, which runs on its
// own and would make every bracket look like a change.
void put_properties(ByteWriter* w, const DocProperties& p)
{
    const char* texts[] = {p.title,     p.description, p.rubric,
                           p.type,      p.keywords,    p.rubric_list,
                           p.type_list, p.rubric_generation_list, p.type_generation_list};
    for (const char* t : texts)
        put_text(w, t);
    put_i32(w, p.rubric_generation);
    put_i32(w, p.type_generation);
    put_i32(w, p.score);
}

void get_properties(ByteReader* r, DocProperties* p)
{
    char** texts[] = {&p->title,     &p->description, &p->rubric,
                      &p->type,      &p->keywords,    &p->rubric_list,
                      &p->type_list, &p->rubric_generation_list, &p->type_generation_list};
    for (char** t : texts)
        *t = get_text(r);
    p->rubric_generation = get_i32(r);
    p->type_generation = get_i32(r);
    p->score = get_i32(r);
}

void put_appearance(ByteWriter* w, const PageAppearanceRecord& a)
{
    for (double c : a.color)
        put_double(w, c);
    put_text(w, a.image);
    put_double(w, a.alleviation);
    put_i32(w, a.position);
}

void get_appearance(ByteReader* r, PageAppearanceRecord* a)
{
    for (double& c : a->color)
        c = get_double(r);
    a->image = get_text(r);
    a->alleviation = get_double(r);
    a->position = get_i32(r);
}

void put_page(ByteWriter* w, const PageRecord& page)
{
    put_text(w, page.name);
    put_appearance(w, page.sheet);
    put_appearance(w, page.background);
    put_i32(w, page.azimuth_locked);
    put_double(w, page.azimuth);
    put_double(w, page.opening_azimuth);
    put_i32(w, page.elevation_locked);
    put_double(w, page.elevation);
    put_double(w, page.opening_elevation);
    put_i32(w, page.move_on_page);
    put_i32(w, page.style_palette);
    put_i32(w, page.calculator.mode);
    put_i32(w, page.calculator.settable_mode);
    put_i32(w, page.calculator.precision);
    put_double(w, page.calculator.x);
    put_double(w, page.calculator.y);
    put_i32(w, page.current_layer);
    put_i32(w, int32_t(page.history_key));
    put_i32(w, page.layer_count);
    for (int32_t i = 0; i < page.layer_count; ++i) {
        const PageLayer& entry = page.layers[i];
        put_i32(w, entry.layer ? entry.layer->id : 0);
        put_i32(w, int32_t(entry.flags));
    }
    put_text(w, page.action_script);
}

// A page read into a zeroed record whose layer entries point into layers.
// False when the bytes are damaged, a layer id is unknown or memory runs out;
// the page then holds what was read, for page_free.
bool get_page(ByteReader* r, PageRecord* page, PtrArray* layers)
{
    page->name = get_text(r);
    get_appearance(r, &page->sheet);
    get_appearance(r, &page->background);
    page->azimuth_locked = get_i32(r);
    page->azimuth = get_double(r);
    page->opening_azimuth = get_double(r);
    page->elevation_locked = get_i32(r);
    page->elevation = get_double(r);
    page->opening_elevation = get_double(r);
    page->move_on_page = get_i32(r);
    page->style_palette = get_i32(r);
    page->calculator.mode = get_i32(r);
    page->calculator.settable_mode = get_i32(r);
    page->calculator.precision = get_i32(r);
    page->calculator.x = get_double(r);
    page->calculator.y = get_double(r);
    page->current_layer = get_i32(r);
    page->history_key = uint32_t(get_i32(r));
    int32_t count = get_i32(r);
    if (r->failed || count < 0 || count > (r->length - r->position) / 8)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = get_i32(r);
        uint32_t flags = uint32_t(get_i32(r));
        LayerEntry* layer = nullptr;
        for (int32_t k = 0; k < layers->count && !layer; ++k) {
            LayerEntry* candidate = static_cast<LayerEntry*>(layers->items[k]);
            if (candidate->id == id)
                layer = candidate;
        }
        if (r->failed || !layer || !page_push_layer(page, layer, flags))
            return false;
    }
    page->action_script = get_text(r);
    return !r->failed;
}

bool put_document(ByteWriter* w, DocRecord* doc)
{
    put_double(w, doc->page_width);
    put_double(w, doc->page_height);
    put_settings(w, doc->settings);
    put_properties(w, doc->properties);
    int32_t layer_count = ptr_array_count(doc->layers);
    put_i32(w, layer_count);
    for (int32_t i = 0; i < layer_count; ++i) {
        const LayerEntry* layer = static_cast<const LayerEntry*>(doc->layers->items[i]);
        put_i32(w, layer->id);
        put_text(w, layer->name);
        put_i32(w, layer->on_screen);
        put_i32(w, layer->shared);
    }
    int32_t page_count = ptr_array_count(doc->pages);
    put_i32(w, page_count);
    for (int32_t i = 0; i < page_count; ++i)
        put_page(w, *static_cast<const PageRecord*>(doc->pages->items[i]));
    return !w->failed;
}

// What a document slot holds, read aside so that a damaged slot leaves the
// document as it is.
struct DocumentImage {
    double page_width, page_height;
    DocSettings settings;
    DocProperties properties;
    PtrArray* layers;
    PtrArray* pages;
};

void free_image(DocumentImage* image)
{
    docprops_free(&image->properties);
    if (image->pages) {
        for (int32_t i = 0; i < image->pages->count; ++i)
            page_free(static_cast<PageRecord*>(image->pages->items[i]));
        ptr_array_free(image->pages);
    }
    if (image->layers) {
        layer_free_all(image->layers);
        ptr_array_free(image->layers);
    }
    *image = DocumentImage{};
}

bool get_document(ByteReader* r, DocumentImage* image)
{
    image->page_width = get_double(r);
    image->page_height = get_double(r);
    get_settings(r, &image->settings);
    get_properties(r, &image->properties);
    int32_t layer_count = get_i32(r);
    if (r->failed || layer_count < 0 || !(image->layers = ptr_array_new(layer_count > 0 ? layer_count : 1)))
        return false;
    for (int32_t i = 0; i < layer_count; ++i) {
        int32_t id = get_i32(r);
        char* name = get_text(r);
        int32_t on_screen = get_i32(r);
        int32_t shared = get_i32(r);
        LayerEntry* layer = r->failed ? nullptr : layer_append_new(image->layers, id);
        if (!layer) {
            mem_free(name);
            return false;
        }
        layer->name = name;
        layer->on_screen = on_screen ? 1 : 0;
        layer->shared = shared ? 1 : 0;
    }
    int32_t page_count = get_i32(r);
    if (r->failed || page_count < 0 || !(image->pages = ptr_array_new(page_count > 0 ? page_count : 1)))
        return false;
    for (int32_t i = 0; i < page_count; ++i) {
        PageRecord* page = static_cast<PageRecord*>(mem_alloc_zeroed(sizeof(PageRecord)));
        if (!page)
            return false;
        if (ptr_array_push(image->pages, page) != 0) {
            page_free(page);
            return false;
        }
        if (!get_page(r, page, image->layers))
            return false;
    }
    return !r->failed && r->position == r->length;
}

template <class T>
void swap_values(T& a, T& b)
{
    T kept = a;
    a = b;
    b = kept;
}

bool restore_document(DocRecord* doc, const HistSlot* slot)
{
    ByteReader reader = {static_cast<const unsigned char*>(slot->data), slot->size, 0, false};
    DocumentImage image = {};
    if (!get_document(&reader, &image)) {
        free_image(&image);
        return false;
    }
    doc->page_width = image.page_width;
    doc->page_height = image.page_height;
    // Undo-active and the running page turn stay as the session has them.
    image.settings.undo_active = doc->settings.undo_active;
    image.settings.turnpage_active = doc->settings.turnpage_active;
    doc->settings = image.settings;
    swap_values(image.properties.title, doc->properties.title);
    swap_values(image.properties.description, doc->properties.description);
    swap_values(image.properties.rubric, doc->properties.rubric);
    swap_values(image.properties.type, doc->properties.type);
    swap_values(image.properties.keywords, doc->properties.keywords);
    swap_values(image.properties.rubric_list, doc->properties.rubric_list);
    swap_values(image.properties.type_list, doc->properties.type_list);
    swap_values(image.properties.rubric_generation_list, doc->properties.rubric_generation_list);
    swap_values(image.properties.type_generation_list, doc->properties.type_generation_list);
    doc->properties.rubric_generation = image.properties.rubric_generation;
    doc->properties.type_generation = image.properties.type_generation;
    doc->properties.score = image.properties.score;
    // The pages point at the layers, so both lists change together.
    swap_values(image.layers, doc->layers);
    swap_values(image.pages, doc->pages);
    free_image(&image);
    if (doc->current_page > uint32_t(ptr_array_count(doc->pages)))
        doc->current_page = uint32_t(ptr_array_count(doc->pages));
    return true;
}

// ---- View slot ------------------------------------------------------------------------------

// Gives every page still without one its history key. The view slot names
// its page by that key, since a step that moves or removes pages leaves
// another page at the number the view had.
void key_pages(DocRecord* doc)
{
    for (int32_t i = 0; i < ptr_array_count(doc->pages); ++i) {
        PageRecord* page = static_cast<PageRecord*>(doc->pages->items[i]);
        if (!page->history_key)
            page->history_key = ++doc->last_page_key;
    }
}

// The number of the page with the key; 0 when no page has it.
int32_t page_number_of_key(DocRecord* doc, uint32_t key)
{
    for (int32_t i = 0; key && i < ptr_array_count(doc->pages); ++i)
        if (static_cast<const PageRecord*>(doc->pages->items[i])->history_key == key)
            return i + 1;
    return 0;
}

void put_view(ByteWriter* w, DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    put_i32(w, int32_t(doc->current_page));
    put_i32(w, page ? int32_t(page->history_key) : 0);
    put_i32(w, page ? page_layer_position(doc, page->current_layer) : 0);
    put_double(w, page ? page->azimuth : 0.0);
    put_double(w, page ? page->elevation : 90.0);
}

void restore_view(DocRecord* doc, const HistSlot* slot)
{
    ByteReader reader = {static_cast<const unsigned char*>(slot->data), slot->size, 0, false};
    int32_t number = get_i32(&reader);
    uint32_t key = uint32_t(get_i32(&reader));
    int32_t layer_position = get_i32(&reader);
    double azimuth = get_double(&reader);
    double elevation = get_double(&reader);
    if (reader.failed)
        return;
    // A redo can move the view's page elsewhere or remove it. A removed page
    // cannot be shown again: the view keeps its number, whose page keeps
    // its own layer and angles rather than the lost page's.
    const int32_t found = page_number_of_key(doc, key);
    bool reached = found > 0 && doc_set_current_page_number(doc, found) == 1;
    if (!reached)
        doc_set_current_page_number(doc, number);
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return;
    if (reached && layer_position >= 1 && layer_position <= page->layer_count &&
        page->layers[layer_position - 1].layer)
        page->current_layer = page->layers[layer_position - 1].layer->id;
    doc_apply_page_layers(doc, 1);
    if (!reached)
        return;
    page->azimuth = azimuth;
    page->elevation = elevation;
}

// ---- Figure slot ----------------------------------------------------------------------------

struct CounterValue {
    int32_t id;
    double value;
};

// The values of the figure's user-change counters that have an identifier;
// null with count 0 when there are none or memory runs out.
CounterValue* keep_counters(Figure* fig, int32_t* out_count)
{
    *out_count = 0;
    int32_t count = 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj->id && obj_is_user_change_counter(obj) && obj_number_value(obj))
            ++count;
    if (!count)
        return nullptr;
    CounterValue* kept = static_cast<CounterValue*>(mem_alloc_zeroed(sizeof(CounterValue) * size_t(count)));
    if (!kept)
        return nullptr;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj->id && obj_is_user_change_counter(obj) && obj_number_value(obj))
            kept[(*out_count)++] = CounterValue{obj->id, obj_number_value(obj)->value};
    return kept;
}

void put_back_counters(Figure* fig, const CounterValue* kept, int32_t count)
{
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        if (!obj->id || !obj_is_user_change_counter(obj))
            continue;
        for (int32_t i = 0; i < count; ++i)
            if (kept[i].id == obj->id)
                obj_set_or_add_number(obj, 0, kept[i].value);
    }
}

DocHistContext* context_of(void* user)
{
    DocHistContext* context = static_cast<DocHistContext*>(user);
    return context && context->doc ? context : nullptr;
}

// ---- Brackets, undo and redo ----------------------------------------------------------------

// The chain of inner snapshots of the bracket open on the history of bit.
HistoryNode** inner_chain(DocRecord* doc, uint8_t bit)
{
    return &doc->inner_brackets[bit == OPEN_UNDO ? 0 : 1];
}

// Frees the snapshots of the brackets begun inside the open one.
void drop_inner_brackets(DocRecord* doc, History* history, uint8_t bit)
{
    HistoryNode** chain = inner_chain(doc, bit);
    while (*chain) {
        HistoryNode* node = *chain;
        *chain = node->next;
        node->next = nullptr;
        hist_free_node(history, node);
    }
}

// Forgets the modification open on the undo history; its snapshot is not
// the state now shown.
void drop_open_bracket(DocRecord* doc)
{
    drop_inner_brackets(doc, doc->undo_history, OPEN_UNDO);
    if (!(doc->open_brackets & OPEN_UNDO))
        return;
    doc->open_brackets &= uint8_t(~OPEN_UNDO);
    hist_free_node(doc->undo_history, doc->undo_history->current);
    doc->undo_history->current = nullptr;
}

int32_t lock_state(DocRecord* doc)
{
    int32_t locked = 0;
    doc_is_locked(doc, &locked);
    return locked;
}

// Puts back the animated setting that a restore replaced.
void reapply_animated(DocRecord* doc, int32_t animated)
{
    if (doc->settings.animated == animated)
        return;
    doc->settings.animated = animated;
    doc->dirty |= DIRTY_CONTENT;
    doc->forced_modified = 1;
}

typedef bool (*HistStepFn)(History* history, void* user);

// One undo or redo on the undo history, with what surrounds it.
int step_undo_history(DocRecord* doc, HistStepFn step)
{
    uint32_t page = doc->current_page;
    fig_abandon_tool_input(doc->figure);
    int32_t animated = doc->settings.animated;
    int32_t locked = lock_state(doc);
    drop_open_bracket(doc);
    DocHistContext context = {doc, 0, 0};
    bool done = step(doc->undo_history, &context);
    doc->dirty |= context.flags;
    reapply_animated(doc, animated);
    if (doc->figure)
        doc_set_locked(doc, locked);
    if (doc->current_page == page)
        doc->dirty &= ~kPageTurnBits;
    doc->modified = 1;
    return done ? 1 : 0;
}

// A snapshot with a failed slot is dropped: it would compare as a change
// and, restored, bring nothing back for that slot.
//
// A begin inside an open bracket only counts: the outermost end records the
// step, so that an owner bracketing many small changes (a colour picker
// while it is open) gets one step even when each change brackets itself.
// The inner snapshot serves a revert of the inner bracket alone.
int begin_on(DocRecord* doc, History* history, uint8_t bit, int32_t kind)
{
    DocHistContext context = {doc, 0, 0};
    // Brackets nest on the undo history. On the capture history each
    // bracket is a stage of the recording: a new one replaces one left open.
    if (bit == OPEN_UNDO && (doc->open_brackets & bit) && history && history->current) {
        HistoryNode* inner = hist_capture(history, kind, &context);
        if (!inner || context.failed) {
            hist_free_node(history, inner);
            return 0;
        }
        HistoryNode** chain = inner_chain(doc, bit);
        inner->next = *chain;
        *chain = inner;
        return 1;
    }
    doc->open_brackets &= uint8_t(~bit);
    if (!hist_begin(history, kind, &context))
        return 0;
    if (context.failed) {
        hist_free_node(history, history->current);
        history->current = nullptr;
        return 0;
    }
    doc->open_brackets |= bit;
    return 1;
}

// Clears the bracket's bit and hands back its opening snapshot, no longer
// held by the history; null when no bracket was open there.
HistoryNode* take_open_node(DocRecord* doc, History* history, uint8_t bit)
{
    bool open = (doc->open_brackets & bit) != 0;
    doc->open_brackets &= uint8_t(~bit);
    if (!history || !open || !history->current)
        return nullptr;
    HistoryNode* before = history->current;
    history->current = nullptr;
    return before;
}

// Closes the bracket open on the history: a step when the state changed,
// nothing when the closing snapshot fails or recording is off.
int end_on(DocRecord* doc, History* history, uint8_t bit, bool record)
{
    HistoryNode** chain = inner_chain(doc, bit);
    if (*chain) {
        HistoryNode* inner = *chain;
        *chain = inner->next;
        inner->next = nullptr;
        hist_free_node(history, inner);
        return 0;
    }
    HistoryNode* before = take_open_node(doc, history, bit);
    if (!before)
        return 0;
    DocHistContext context = {doc, 0, 0};
    HistoryNode* after = record ? hist_capture(history, before->kind, &context) : nullptr;
    bool changed = after && !context.failed && !hist_snapshots_equal(before, after, history->slot_count);
    hist_free_node(history, after);
    if (!changed) {
        hist_free_node(history, before);
        return 0;
    }
    before->next = history->undo;
    history->undo = before;
    hist_free_stack(history, &history->redo);
    return 1;
}

} // namespace

// ---- Snapshot functions ---------------------------------------------------------------------

char* hist_capture_figure(Figure* fig, int32_t* out_length, int32_t /*kind*/)
{
    if (out_length)
        *out_length = 0;
    if (!fig || !out_length)
        return nullptr;
    // Timer and user-change values move on their own and are kept across a
    // restore, so they must not make a bracket look like a change. Reading a
    // text back gives objects identifiers; assigning them at the capture
    // makes the restored figure write the same text as the captured one.
    FigureWriteOptions options = {};
    options.short_codes = 1;
    options.assign_identifiers = 1;
    options.write_settings = 1;
    char* text = nullptr;
    if (!fig_write_text(&options, fig, out_length, &text))
        return nullptr;
    return text;
}

int hist_restore_figure(Figure* fig, const char* text, int32_t length)
{
    if (!fig || !text || length < 0 || !fig->objects)
        return 0;
    int32_t counter_count = 0;
    CounterValue* counters = keep_counters(fig, &counter_count);
    // The saved label states outlive the restore, as far as their objects
    // come back.
    SnapshotList* snapshots = fig_snapshots_copy(fig);
    // The timers' clocks run on across undo and redo.
    char* timer_state = nullptr;
    timers_write_state(&timer_state, fig);
    timers_clear(fig);
    int read = fig_reload_from_text(fig, text, length);
    if (read) {
        // The text gives places by parameter (points on objects); the
        // positions follow only from a recompute.
        obj_list_recompute_all(fig->objects, nullptr);
        put_back_counters(fig, counters, counter_count);
        timers_read_state(timer_state, fig);
    }
    mem_free(timer_state);
    fig_snapshots_restore(fig, &snapshots);
    mem_free(counters);
    return read ? 1 : 0;
}

void hist_capture_entry(HistSlot* slot, int32_t index, int32_t kind, void* user)
{
    DocHistContext* context = context_of(user);
    if (!slot || !context)
        return;
    DocRecord* doc = context->doc;
    slot->flag = index == SLOT_VIEW ? 1 : 0;
    if (index == SLOT_FIGURE) {
        int32_t length = 0;
        char* text = hist_capture_figure(doc->figure, &length, kind);
        slot->data = text;
        slot->size = text ? length : 0;
        if (!text)
            context->failed = 1;
        return;
    }
    if (index != SLOT_DOCUMENT && index != SLOT_VIEW)
        return;
    ByteWriter writer = {};
    key_pages(doc);
    if (index == SLOT_DOCUMENT)
        put_document(&writer, doc);
    else
        put_view(&writer, doc);
    if (writer.failed) {
        mem_free(writer.data);
        context->failed = 1;
        return;
    }
    slot->data = writer.data;
    slot->size = writer.length;
}

void hist_restore_entry(const HistSlot* slot, int32_t index, void* user)
{
    DocHistContext* context = context_of(user);
    if (!slot || !context || !slot->data || slot->size <= 0)
        return;
    DocRecord* doc = context->doc;
    if (index == SLOT_FIGURE) {
        if (doc->figure && hist_restore_figure(doc->figure, static_cast<const char*>(slot->data), slot->size))
            context->flags |= kFigureRestoreBits;
    } else if (index == SLOT_DOCUMENT) {
        if (restore_document(doc, slot))
            context->flags |= kDocumentRestoreBits;
    } else if (index == SLOT_VIEW && slot->size == VIEW_SLOT_SIZE) {
        restore_view(doc, slot);
    }
}

void hist_free_entry(HistSlot* slot, int32_t /*index*/)
{
    if (!slot)
        return;
    mem_free(slot->data);
    slot->data = nullptr;
    slot->size = 0;
}

// ---- Brackets -------------------------------------------------------------------------------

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
    if (doc->record_state == RECORD_CAPTURING)
        return begin_on(doc, doc->capture_history, OPEN_CAPTURE, kind);
    if (!doc_undo_active(doc) || !doc->undo_history)
        return 0;
    return begin_on(doc, doc->undo_history, OPEN_UNDO, kind);
}

int doc_end_modification(DocRecord* doc)
{
    if (!doc)
        return 0;
    if (doc->record_state == RECORD_CAPTURING) {
        const int changed = end_on(doc, doc->capture_history, OPEN_CAPTURE, true);
        if (changed)
            seq_commit_stage(doc);
        return changed;
    }
    return end_on(doc, doc->undo_history, OPEN_UNDO, doc_undo_active(doc) != 0);
}

namespace {

// Brings every slot of the node back and frees the node.
void restore_node(DocRecord* doc, History* history, HistoryNode* node)
{
    DocHistContext context = {doc, 0, 0};
    for (int32_t i = 0; i < history->slot_count; ++i)
        hist_restore_entry(&node->slots[i], i, &context);
    doc->dirty |= context.flags;
    hist_free_node(history, node);
}

} // namespace

void doc_close_modifications(DocRecord* doc)
{
    if (!doc)
        return;
    // A stage of a recording is closed by its own release, never here.
    if (doc->record_state == RECORD_CAPTURING)
        return;
    while (doc->open_brackets & OPEN_UNDO)
        doc_end_modification(doc);
}

void doc_free_inner_brackets(DocRecord* doc)
{
    if (!doc)
        return;
    drop_inner_brackets(doc, doc->undo_history, OPEN_UNDO);
    drop_inner_brackets(doc, doc->capture_history, OPEN_CAPTURE);
}

int doc_revert_modification(DocRecord* doc)
{
    if (!doc)
        return 0;
    bool capturing = doc->record_state == RECORD_CAPTURING;
    History* history = capturing ? doc->capture_history : doc->undo_history;
    uint8_t bit = capturing ? OPEN_CAPTURE : OPEN_UNDO;
    // An inner bracket goes back to its own snapshot; the outer one stays
    // open with what was changed before it.
    HistoryNode** chain = inner_chain(doc, bit);
    if (*chain) {
        HistoryNode* inner = *chain;
        *chain = inner->next;
        inner->next = nullptr;
        restore_node(doc, history, inner);
        return 1;
    }
    HistoryNode* before = take_open_node(doc, history, bit);
    if (!before)
        return 0;
    restore_node(doc, history, before);
    return 1;
}

HistoryNode* doc_take_snapshot(DocRecord* doc)
{
    if (!doc || !doc->undo_history)
        return nullptr;
    DocHistContext context = {doc, 0, 0};
    HistoryNode* node = hist_capture(doc->undo_history, 0, &context);
    if (node && context.failed) {
        hist_free_node(doc->undo_history, node);
        return nullptr;
    }
    return node;
}

int doc_restore_snapshot(DocRecord* doc, HistoryNode* snapshot, int32_t restore)
{
    if (!doc || !snapshot || !doc->undo_history)
        return 0;
    if (restore)
        restore_node(doc, doc->undo_history, snapshot);
    else
        hist_free_node(doc->undo_history, snapshot);
    return restore ? 1 : 0;
}

int doc_modification_open(DocRecord* doc)
{
    return doc && doc->undo_history && (doc->open_brackets & OPEN_UNDO) && doc->undo_history->current ? 1 : 0;
}

// ---- Undo and saved state -------------------------------------------------------------------

int doc_can_undo(DocRecord* doc)
{
    return doc && doc->undo_history && doc->undo_history->undo ? 1 : 0;
}

int doc_can_redo(DocRecord* doc)
{
    return doc && doc->undo_history && doc->undo_history->redo ? 1 : 0;
}

int doc_undo(DocRecord* doc)
{
    // While stages are captured the undo history stands still: an undo
    // ends the recording and rewinds it, and takes nothing from before it.
    if (doc && doc->record_state == RECORD_CAPTURING) {
        seq_stop_recording(doc, 0);
        doc->modified = 1;
        return 1;
    }
    if (!doc_can_undo(doc))
        return 0;
    seq_stop_recording(doc, 0);
    seq_stop_playback(doc);
    if (doc->play_state != 0)
        if (const KmtArea* root = overlays_root_with_id(doc->overlays, KMT_PLAY_ROOT))
            seq_control(doc->figure, SEQ_REQUEST_STOP, root->kind);
    return step_undo_history(doc, hist_undo);
}

int doc_redo(DocRecord* doc)
{
    if (!doc_can_redo(doc))
        return 0;
    seq_stop_playback(doc);
    return step_undo_history(doc, hist_redo);
}

void doc_clear_history(DocRecord* doc)
{
    if (!doc)
        return;
    drop_inner_brackets(doc, doc->undo_history, OPEN_UNDO);
    hist_clear(doc->undo_history);
    doc->open_brackets &= uint8_t(~OPEN_UNDO);
    doc->saved_mark_held = 0;
    doc->forced_modified = 0;
    doc->modified = 0;
}

void doc_mark_saved(DocRecord* doc)
{
    if (!doc)
        return;
    doc->forced_modified = 0;
    doc->modified = 0;
    if (!doc->undo_history)
        return;
    doc->undo_history->saved = doc->undo_history->undo;
    doc->saved_mark_held = doc->undo_history->undo ? 1 : 0;
}

int doc_is_modified(DocRecord* doc)
{
    if (!doc)
        return 0;
    if (doc->forced_modified)
        return 1;
    if (doc->untouched)
        return 0;
    if (!doc_undo_active(doc) || !doc->undo_history)
        return doc->modified ? 1 : 0;
    const History* history = doc->undo_history;
    // A saved step that was freed (its redo branch replaced) leaves the mark
    // null, which must not read as "saved with nothing to undo".
    if (!history->saved && doc->saved_mark_held)
        return 1;
    return history->saved != history->undo ? 1 : 0;
}

void doc_set_modified(DocRecord* doc)
{
    if (doc)
        doc->forced_modified = 1;
}

// ---- Capture --------------------------------------------------------------------------------

int seq_rewind_capture(DocRecord* doc)
{
    if (!doc || !doc->capture_history)
        return 0;
    fig_abandon_tool_input(doc->figure);
    int32_t animated = doc->settings.animated;
    int32_t locked = lock_state(doc);
    doc->open_brackets &= uint8_t(~OPEN_CAPTURE);
    DocHistContext context = {doc, 0, 0};
    int result = 0;
    while (doc->capture_history->undo)
        result = hist_undo(doc->capture_history, &context) ? 1 : 0;
    reapply_animated(doc, animated);
    if (doc->figure)
        doc_set_locked(doc, locked);
    doc->dirty &= ~kPageTurnBits;
    return result;
}

double seq_ease_in_out(double x)
{
    if (x < 0.5)
        return 4.0 * x * x * x;
    double t = x - 1.0;
    return 4.0 * t * t * t + 1.0;
}

// ---- Dirty bits and messages ----------------------------------------------------------------

uint32_t doc_take_dirty_flags(DocRecord* doc, uint32_t mask)
{
    if (!doc)
        return 0;
    uint32_t taken = doc->dirty & mask;
    doc->dirty &= ~taken;
    if (taken)
        ++doc->dirty_takes;
    // What the tick said of its drawing goes with the bit it raised.
    if (taken & DIRTY_CONTENT)
        doc->idle_redraw_only = 0;
    return taken;
}

uint32_t doc_take_all_dirty_flags(DocRecord* doc)
{
    return doc_take_dirty_flags(doc, kAllDirtyBits);
}

uint32_t doc_peek_dirty_flags(DocRecord* doc)
{
    return doc ? doc->dirty & kAllDirtyBits : 0;
}

uint32_t doc_dirty_take_count(DocRecord* doc)
{
    return doc ? doc->dirty_takes : 0;
}

void doc_mark_view_dirty(DocRecord* doc)
{
    if (doc)
        doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
}

int doc_get_pending_message(char** out, DocRecord* doc)
{
    if (out)
        *out = nullptr;
    if (!out || !doc)
        return 0;
    *out = str_dup(doc->message.data ? doc->message.data : "");
    return *out ? 1 : 0;
}

const char* doc_catalog_string(DocRecord* doc, const char* name)
{
    const ResourceEntry* entry = doc && name ? res_lookup(doc->resources, name, RES_KIND_STRING) : nullptr;
    return entry && entry->value ? static_cast<const char*>(entry->value) : "";
}

void doc_set_pending_message(DocRecord* doc, const char* text)
{
    char* copy = doc && text ? str_dup(text) : nullptr;
    if (!copy)
        return;
    mem_free(doc->message.data);
    doc->message.data = copy;
    doc->message.length = int32_t(std::strlen(copy));
    doc->message.capacity = doc->message.length + 1;
    doc->dirty |= DIRTY_MESSAGE;
}

// ---- Action requests ------------------------------------------------------------------------

int doc_queue_action_request(const char* command, DocRecord* doc, const char* event, const char* arguments)
{
    if (!doc)
        return 0;
    if (!command || !event)
        return 1;
    if (!doc->action_requests && !(doc->action_requests = ptr_array_new(1)))
        return 0;
    EventScript* request = act_script_new();
    if (!request)
        return 0;
    if (!act_script_build(event, request, command, arguments) || ptr_array_push(doc->action_requests, request) != 0) {
        act_script_free(request);
        return 0;
    }
    doc->dirty |= DIRTY_ACTIONS;
    return 1;
}

PtrArray* doc_take_action_requests(DocRecord* doc)
{
    if (!doc)
        return nullptr;
    PtrArray* queue = doc->action_requests;
    doc->action_requests = nullptr;
    return queue;
}

char* doc_collect_action_scripts(DocRecord* doc)
{
    if (!doc)
        return nullptr;
    char* all = str_dup("");
    bool ok = all != nullptr;
    // Reading each page's record leaves the current page as it is, which is
    // what going through the pages without effects and back amounts to.
    for (int32_t i = 0; ok && i < ptr_array_count(doc->pages); ++i) {
        const PageRecord* page = static_cast<const PageRecord*>(doc->pages->items[i]);
        if (page->action_script)
            ok = str_append(&all, page->action_script);
    }
    for (FigObject* obj = doc->figure && doc->figure->objects ? doc->figure->objects->first : nullptr; ok && obj;
         obj = obj->next) {
        obj_prefetch_ahead(obj);
        char* script = nullptr;
        if (obj_is_button(obj))
            ok = obj_get_button_script(obj, &script) || !script;
        else if (obj_is_action(obj))
            ok = act_get_action_script(obj, &script) == 1;
        if (ok && script)
            ok = str_append(&all, script);
        mem_free(script);
    }
    if (!ok)
        mem_free_and_null(&all);
    return all;
}

void doc_free_action_requests(PtrArray** holder)
{
    if (!holder || !*holder)
        return;
    PtrArray* queue = *holder;
    for (int32_t i = 0; i < queue->count; ++i)
        act_script_free(static_cast<EventScript*>(queue->items[i]));
    ptr_array_free(queue);
    *holder = nullptr;
}
