/*
 * Creates the shared context, fills its catalogues from XML text and answers lookups and clipboard
 * queries. String lookups begin at the string catalogue and fall through to the fallback and image
 * catalogues, so the order in which ctx_create links them decides which text wins. Loading strings
 * also refreshes the number formatter. The registered context pointer and the version numbers are
 * file globals that live apart from any context record.
 */
#include "document/app_context.h"

#include <charconv>

#include "document/clipboard.h"
#include "document/pages.h"
#include "formats/res_catalog.h"
#include "kernel/ptr_array.h"
#include "kernel/res_entry.h"
#include "kernel/util.h"
#include "objects/value_text.h"

namespace {

// Not owned: ctx_destroy leaves this pointer as it is, so whoever destroys the registered context
// must also call ctx_set(nullptr).
AppContext* g_context = nullptr;
int32_t g_version[4] = {};

// Bucket counts of the catalogues, kept as their first capacities.
const int32_t kImageCapacity = 256;
const int32_t kStringCapacity = 1280;

// The keys of the number-format texts, in the formatter's order.
const char* const kFormatKeys[] = {
    "decimal_separator",
    "thousand_separator",
    "coordinates_separator",
    "number_value_indeterminate",
    "number_value_infinite",
    "number_value_big_scalar",
    "boolean_value_true",
    "boolean_value_false",
};
// The formatter takes the texts by position, so a key added or moved above must match its order.
const int32_t kFormatKeyCount = int32_t(sizeof kFormatKeys / sizeof kFormatKeys[0]);

// Keeps the catalogue record itself, so catalogues that fall back to it stay linked.
void clear_catalog(ResourceCatalog* catalog)
{
    res_clear_entry_stack(catalog->entries);
    catalog->kinds = 0;
}

// The contents go first, since their pointers are lost with the record.
void free_clipboard(DocClipboard* clipboard)
{
    clip_clear(clipboard);
    mem_free(clipboard);
}

// A missing key hands null, which restores the formatter's own default.
void reload_number_formats(AppContext* ctx)
{
    const char* texts[kFormatKeyCount] = {};
    for (int32_t i = 0; i < kFormatKeyCount; ++i)
        texts[i] = res_get_string(ctx->string_catalog, kFormatKeys[i]);
    val_set_format_texts(texts);
}

// The gate of the clipboard queries: a page or layer held without figure text counts as nothing.
bool clipboard_has_text(const AppContext* ctx)
{
    return ctx && ctx->clipboard && ctx->clipboard->text;
}

} // namespace

AppContext* ctx_create(void)
{
    AppContext* ctx = static_cast<AppContext*>(mem_alloc_zeroed(sizeof(AppContext)));
    if (!ctx)
        return nullptr;
    // Built from the end of the chain, because each catalogue needs the one it falls back to. If
    // one comes back null, the next is made with no fallback.
    ctx->image_catalog = res_new(nullptr, kImageCapacity);
    ctx->fallback_catalog = res_new(ctx->image_catalog, kStringCapacity);
    ctx->string_catalog = res_new(ctx->fallback_catalog, kStringCapacity);
    ctx->clipboard = static_cast<DocClipboard*>(mem_alloc_zeroed(sizeof(DocClipboard)));
    // Zeroed memory alone is not an empty clipboard: source_layer would be 0, where none is -1.
    clip_reset(ctx->clipboard);
    return ctx;
}

void ctx_set(AppContext* ctx)
{
    g_context = ctx;
}

AppContext* ctx_get(void)
{
    return g_context;
}

int ctx_destroy(AppContext* ctx)
{
    if (!ctx)
        return 0;
    // Freed from the start of the chain, so no remaining catalogue falls back to a freed one.
    res_free(&ctx->string_catalog);
    res_free(&ctx->fallback_catalog);
    res_free(&ctx->image_catalog);
    free_clipboard(ctx->clipboard);
    mem_free(ctx);
    return 1;
}

int ctx_load_images(AppContext* ctx, const char* text, int32_t length)
{
    if (!ctx || !ctx->image_catalog)
        return 0;
    // Emptied before the load, so the earlier images are gone even when the new text fails to
    // load.
    clear_catalog(ctx->image_catalog);
    return res_load(ctx->image_catalog, text, length, RES_KIND_BITMAP | RES_KIND_INT) ? 1 : 0;
}

int ctx_load_strings(AppContext* ctx, const char* text, int32_t length, int fallback, int clear_first)
{
    if (!ctx)
        return 0;
    ResourceCatalog* catalog = fallback ? ctx->fallback_catalog : ctx->string_catalog;
    if (catalog && clear_first)
        clear_catalog(catalog);
    bool loaded = catalog && res_load(catalog, text, length, RES_KIND_STRING);
    // Needed after a failed load too, since clearing may have removed the texts in use. The search
    // starts at the string catalogue even when the fallback was loaded.
    reload_number_formats(ctx);
    return loaded ? 1 : 0;
}

// Searches the given text directly; the context is only checked for null and its catalogues stay
// untouched.
char* ctx_read_catalog_string(AppContext* ctx, const char* key, int32_t length, const char* text)
{
    if (!ctx)
        return nullptr;
    return res_find_string(key, text, length);
}

ResourceCatalog* ctx_get_strings(AppContext* ctx)
{
    return ctx ? ctx->string_catalog : nullptr;
}

void ctx_set_version(int32_t major, int32_t minor, int32_t third, int32_t fourth)
{
    g_version[0] = major;
    g_version[1] = minor;
    g_version[2] = third;
    g_version[3] = fourth;
}

void ctx_get_version(int32_t* major, int32_t* minor, int32_t* third, int32_t* fourth)
{
    int32_t* outs[] = {major, minor, third, fourth};
    for (int32_t i = 0; i < 4; ++i)
        if (outs[i])
            *outs[i] = g_version[i];
}

// At most one of the three queries is true, as a page outranks a layer: with text, page and layer
// all set, only ctx_clipboard_has_page holds.
bool ctx_clipboard_has_objects(AppContext* ctx)
{
    return clipboard_has_text(ctx) && !ctx->clipboard->page && !ctx->clipboard->layer;
}

bool ctx_clipboard_has_page(AppContext* ctx)
{
    return clipboard_has_text(ctx) && ctx->clipboard->page;
}

bool ctx_clipboard_has_layer(AppContext* ctx)
{
    return clipboard_has_text(ctx) && ctx->clipboard->layer && !ctx->clipboard->page;
}

const char* ctx_clipboard_layer_name(AppContext* ctx)
{
    if (!ctx_clipboard_has_layer(ctx) || !ctx->clipboard->layer->layer)
        return nullptr;
    return ctx->clipboard->layer->layer->name;
}

int32_t ctx_clipboard_layer_on_screen(AppContext* ctx)
{
    if (!ctx_clipboard_has_layer(ctx) || !ctx->clipboard->layer->layer)
        return 0;
    return ctx->clipboard->layer->layer->on_screen;
}

bool res_has_image(ResourceCatalog* catalog, const char* name)
{
    return res_lookup(catalog, name, RES_KIND_BITMAP) != nullptr;
}

const void* res_get_image(ResourceCatalog* catalog, const char* name, int32_t* info)
{
    // Cleared before the lookup so that a miss reports size 0.
    if (info)
        *info = 0;
    const ResourceEntry* entry = res_lookup(catalog, name, RES_KIND_BITMAP);
    if (!entry)
        return nullptr;
    if (info)
        *info = entry->size;
    return entry->value;
}

const char* res_get_string(ResourceCatalog* catalog, const char* name)
{
    const ResourceEntry* entry = res_lookup(catalog, name, RES_KIND_STRING);
    return entry ? static_cast<const char*>(entry->value) : nullptr;
}

int32_t res_get_int(ResourceCatalog* catalog, const char* name)
{
    const ResourceEntry* entry = res_lookup(catalog, name, RES_KIND_INT);
    if (!entry || !entry->value)
        return 0;
    const char* text = static_cast<const char*>(entry->value);
    int32_t value = 0;
    // Reads no further than the entry's size. A leading "+" or space is not accepted, so "+7"
    // gives 0, and 3000000000 gives 0 as out of range.
    std::from_chars_result read = std::from_chars(text, text + entry->size, value);
    return read.ec == std::errc() ? value : 0;
}
