/*
 * Holds the media embedded in a document as one vector of owned entries, found by name. The name
 * is a digest of the bytes unless one is imposed, so adding the same content twice yields one
 * entry with the combined usage bits. Additions all pass through add_entry; media_remove takes
 * usage bits away and frees the entry when none is left. The lookups hand out the entry's own
 * memory, which lasts only as long as the entry. The rest of the code ties entries to the figure:
 * it searches for objects that still show one, and makes the selected objects show another.
 */
#include "document/media_store.h"

#include <cstring>

#include "document/doc_record.h"
#include "document/figure_reload.h"
#include "document/pages.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/md5.h"
#include "kernel/object_descriptor.h"
#include "kernel/figure_state.h"
#include "kernel/object_list.h"
#include "kernel/style_classes.h"
#include "document/doc_modify.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"
#include "objects/object_describe.h"
#include "kernel/strbuf.h"
#include "render/model_scene.h"
#include "render/tds_reader.h"

namespace {

// Most documents embed a handful of pictures; the vector doubles beyond.
const int32_t kMediaCapacity = 16;

// There is no bounds check; the index must come from index_of or from a loop up to entry_total.
MediaEntry* entry_at(const DocRecord* doc, int32_t index)
{
    return static_cast<MediaEntry*>(doc->media->items[index]);
}

// A missing document and a missing vector both count as empty, which lets the lookups and loops
// below run without checks of their own.
int32_t entry_total(const DocRecord* doc)
{
    return doc && doc->media ? doc->media->count : 0;
}

// Zero stands for any kind or any usage. A usage with several bits matches when one of them is
// shared: 6 matches an entry with 2 but not one with 1.
bool entry_matches(const MediaEntry* entry, int32_t kind, int32_t usage)
{
    return entry && (kind == 0 || entry->kind == kind) && (usage == 0 || (entry->usage & usage) != 0);
}

int32_t index_of(const DocRecord* doc, const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < entry_total(doc); ++i) {
        MediaEntry* entry = entry_at(doc, i);
        if (entry && strcmp(entry->name, name) == 0)
            return i;
    }
    return -1;
}

// The entry's name: the imposed one when given, else the digest. False for
// an imposed name the 36-byte field cannot hold.
bool entry_name(const char* imposed_name, int32_t length, const void* bytes, char* name)
{
    if (imposed_name && imposed_name[0]) {
        size_t size = strlen(imposed_name);
        // One byte is needed for the terminator, so a name of MEDIA_NAME_SIZE - 1 characters is
        // the longest accepted. A longer one is refused rather than cut, since a cut name could
        // match another entry.
        if (size >= MEDIA_NAME_SIZE)
            return false;
        memcpy(name, imposed_name, size + 1);
        return true;
    }
    media_digest_name(bytes, length, name);
    return true;
}

// An existing entry gains the usage bits and, when it had none, the file
// name; nothing changes when the copy of the file name fails.
bool merge_into(MediaEntry* entry, int32_t usage, const char* file_name)
{
    // The first file name stays; a different one given later is ignored without making the merge
    // fail.
    if (!entry->file_name && file_name && file_name[0]) {
        char* copy = str_dup(file_name);
        if (!copy)
            return false;
        entry->file_name = copy;
    }
    entry->usage |= usage;
    return true;
}

// The entry holds *owned when given (taken from the caller even on
// failure), else a copy of bytes.
MediaEntry* make_entry(int32_t kind, int32_t usage, const char* name, const char* file_name, int32_t length,
                       const void* bytes, unsigned char** owned)
{
    // The record starts zeroed, so media_entry_free can release it at whatever point the
    // construction below stops.
    MediaEntry* entry = media_entry_new();
    if (!entry)
        return nullptr;
    entry->kind = kind;
    entry->usage = usage;
    memcpy(entry->name, name, strlen(name) + 1);
    entry->length = length;
    if (owned) {
        // The block changes hands before the file name is copied. If that copy fails, freeing the
        // entry frees the block, and the caller's pointer is already null, so it is not freed
        // twice.
        entry->bytes = *owned;
        *owned = nullptr;
    } else {
        entry->bytes = static_cast<unsigned char*>(mem_dup(bytes, static_cast<size_t>(length)));
    }
    bool file_ok = !file_name || !file_name[0] || (entry->file_name = str_dup(file_name)) != nullptr;
    if (!entry->bytes || !file_ok) {
        media_entry_free(entry);
        return nullptr;
    }
    return entry;
}

// Appends the entry, making the vector on the first addition; on failure
// the store is as it was (a vector made for this entry is dropped again).
bool append_entry(DocRecord* doc, MediaEntry* entry)
{
    bool made = false;
    if (!doc->media) {
        doc->media = ptr_array_new(kMediaCapacity);
        if (!doc->media)
            return false;
        made = true;
    }
    // ptr_array_push answers 0 on success.
    if (ptr_array_push(doc->media, entry) == 0)
        return true;
    if (made) {
        ptr_array_free(doc->media);
        doc->media = nullptr;
    }
    return false;
}

// What the walk over the figure's objects looks for, and what it found.
struct ReferenceSearch {
    Figure* fig;
    const char* name;
    int32_t kind;
    // Once this is set the visitors answer 0, which ends the walk, and media_is_unused skips the
    // walks that remain.
    bool referenced;
};

bool same_name(const char* text, const char* name)
{
    return text && strcmp(text, name) == 0;
}

// Usages other than images and objects are outside what the search can judge, so media_is_unused
// never reports an entry that has only those as unused.
bool tested_usage(int32_t usage)
{
    return usage == 0 || (usage & (MEDIA_USE_IMAGES | MEDIA_USE_OBJECTS)) != 0;
}

// An entry listed among the images may also be a page's sheet or
// background; the page then uses it, whatever the figure shows.
bool shown_by_a_page(const DocRecord* doc, const char* name)
{
    int32_t count = doc->pages ? doc->pages->count : 0;
    for (int32_t i = 0; i < count; ++i) {
        const PageRecord* page = static_cast<const PageRecord*>(doc->pages->items[i]);
        if (page && (same_name(page->sheet.image, name) || same_name(page->background.image, name)))
            return true;
    }
    return false;
}

// Reads the object's media parts and notes whether it shows the entry. An
// object that cannot be read counts as a reference: a save that leaves out
// unused media must never drop one it could not rule out.
int visit_object(FigObject* obj, void* user_value)
{
    ReferenceSearch* search = static_cast<ReferenceSearch*>(user_value);
    // Pictures are looked for in buttons and media objects, models in 3D objects. For an entry of
    // another kind this visit passes over every object.
    bool image_user = search->kind == MEDIA_IMAGE && (obj_is_button(obj) || obj_is_media(obj));
    bool model_user = search->kind == MEDIA_MODEL && obj_is_model3(obj);
    if (!image_user && !model_user)
        return 1;
    ObjectDescriptor desc;
    objdesc_init(&desc, image_user ? DESC_IDENTITY | DESC_BUTTON_ICON | DESC_MEDIA : DESC_IDENTITY | DESC_MODEL);
    // A transient object that can be read does not count as a user. For an image, the button text
    // is compared as well as the media file, since a button may name its picture there.
    if (!fig_describe_object(search->fig, obj, &desc))
        search->referenced = true;
    else if (!desc.transient)
        search->referenced = image_user ? same_name(desc.media_file, search->name) ||
                                              same_name(desc.button_text, search->name)
                                        : same_name(desc.model_file, search->name);
    objdesc_free(&desc);
    return search->referenced ? 0 : 1;
}

int visit_macro(FigObject* obj, void* user_value)
{
    ReferenceSearch* search = static_cast<ReferenceSearch*>(user_value);
    if (!obj_is_macro(obj))
        return 1;
    ObjectDescriptor desc;
    objdesc_init(&desc, DESC_IDENTITY | DESC_MEDIA_NAMES);
    if (!fig_describe_object(search->fig, obj, &desc))
        search->referenced = true;
    // After a failed read the loop condition is already false, so a partly filled list of names is
    // not looked at.
    for (int32_t i = 0; i < desc.media_name_count && !search->referenced; ++i)
        search->referenced = same_name(desc.media_names[i], search->name);
    objdesc_free(&desc);
    return search->referenced ? 0 : 1;
}

// A recorded sequence replays its steps' objects, so the media they show
// are in use while the sequence is in the figure.
int visit_sequence(FigObject* obj, void* user_value)
{
    ReferenceSearch* search = static_cast<ReferenceSearch*>(user_value);
    if (!obj_is_sequence(obj))
        return 1;
    // Like the macro visit, this one compares names without regard to the entry's kind.
    StrList names = {};
    fig_collect_resource_names_of(search->fig, obj, &names);
    for (int32_t i = 0; i < names.count && !search->referenced; ++i)
        search->referenced = same_name(names.items[i], search->name);
    str_list_clear(&names);
    return search->referenced ? 0 : 1;
}

} // namespace

MediaEntry* media_entry_new()
{
    return static_cast<MediaEntry*>(mem_alloc_zeroed(sizeof(MediaEntry)));
}

// The entry is not taken out of the store's vector; callers do that themselves or drop the whole
// vector. The scene cached by media_get_model goes with the entry.
void media_entry_free(MediaEntry* entry)
{
    if (!entry)
        return;
    scene_free(entry->model);
    str_free(&entry->file_name);
    mem_free(entry->bytes);
    mem_zero(entry, sizeof *entry);
    mem_free(entry);
}

void media_digest_name(const void* bytes, int32_t length, char* name)
{
    if (!name)
        return;
    // The 16 digest bytes become 32 hexadecimal digits, so the caller's buffer needs at least 33
    // bytes. Without bytes the name is the digest of empty input.
    Md5 md5;
    uint8_t digest[16];
    md5_init(&md5);
    if (bytes && length > 0)
        md5_update(&md5, bytes, static_cast<size_t>(length));
    md5_final(&md5, digest);
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // The high half of each byte comes first: a first byte of 0x3f gives "3f" at positions 0
        // and 1.
        name[2 * i] = kHex[digest[i] >> 4];
        name[2 * i + 1] = kHex[digest[i] & 0xf];
    }
    name[32] = '\0';
}

namespace {

// media_add, taking over *owned (when given) as the new entry's bytes.
int add_entry(const char* imposed_name, MediaEntry** entry_out, DocRecord* doc, int32_t kind, int32_t usage,
              const char* file_name, int32_t length, const void* bytes, unsigned char** owned, char* name_out)
{
    // entry_out is filled only when a new entry is made. After a merge it stays null, and
    // media_import_3ds relies on that to know who keeps its scene.
    if (entry_out)
        *entry_out = nullptr;
    if (name_out)
        name_out[0] = '\0';
    char name[MEDIA_NAME_SIZE];
    if (!doc || !bytes || length <= 0 || !entry_name(imposed_name, length, bytes, name))
        return 0;
    // The name is handed out before the store is touched, so it may be filled even when the
    // addition then fails; the return value decides.
    if (name_out)
        memcpy(name_out, name, strlen(name) + 1);

    int32_t found = index_of(doc, name);
    // A name already present keeps its first kind and bytes, even when an imposed name comes with
    // other bytes. An owned block is not taken in this case.
    if (found >= 0)
        return merge_into(entry_at(doc, found), usage, file_name) ? 1 : 0;

    MediaEntry* entry = make_entry(kind, usage, name, file_name, length, bytes, owned);
    if (!entry)
        return 0;
    if (!append_entry(doc, entry)) {
        // This also frees an owned block, which make_entry has already moved into the entry.
        media_entry_free(entry);
        return 0;
    }
    doc->dirty |= DIRTY_MEDIA;
    if (entry_out)
        *entry_out = entry;
    return 1;
}

} // namespace

int media_add(const char* imposed_name, MediaEntry** entry_out, DocRecord* doc, int32_t kind, int32_t usage,
              const char* file_name, int32_t length, const void* bytes, char* name_out)
{
    return add_entry(imposed_name, entry_out, doc, kind, usage, file_name, length, bytes, nullptr, name_out);
}

int media_register(DocRecord* doc, int32_t kind, int32_t usage, const char* imposed_name, const char* file_name,
                   int32_t length, const void* bytes, char* name_out)
{
    return media_add(imposed_name, nullptr, doc, kind, usage, file_name, length, bytes, name_out);
}

int media_register_block(DocRecord* doc, int32_t kind, int32_t usage, const char* file_name, int32_t length,
                         unsigned char** block)
{
    if (!block)
        return 0;
    // The block is used up in every case. A new entry takes it and leaves null behind, so the next
    // line has nothing to free; after a merge or an early failure it is still here and is freed.
    int added = add_entry(nullptr, nullptr, doc, kind, usage, file_name, length, *block, block, nullptr);
    mem_free_and_null(block);
    return added;
}

MediaEntry* media_find(DocRecord* doc, const char* name)
{
    int32_t index = index_of(doc, name);
    return index >= 0 ? entry_at(doc, index) : nullptr;
}

int32_t media_get_kind(DocRecord* doc, const char* name)
{
    MediaEntry* entry = media_find(doc, name);
    return entry ? entry->kind : 0;
}

const char* media_get_file_name(DocRecord* doc, const char* name)
{
    MediaEntry* entry = media_find(doc, name);
    // Null means either that there is no such entry or that the entry has no file name.
    return entry ? entry->file_name : nullptr;
}

int media_get_data(DocRecord* doc, const char* name, int32_t* length_out, const unsigned char** bytes_out)
{
    MediaEntry* entry = media_find(doc, name);
    // No copy is made: the bytes stay the entry's, must not be freed by the caller, and are valid
    // until the entry is removed.
    if (length_out)
        *length_out = entry ? entry->length : 0;
    if (bytes_out)
        *bytes_out = entry ? entry->bytes : nullptr;
    return entry ? 1 : 0;
}

ModelScene* media_get_model(DocRecord* doc, const char* name)
{
    MediaEntry* entry = media_find(doc, name);
    if (!entry || entry->kind != MEDIA_MODEL)
        return nullptr;
    // The scene is read on the first request and kept in the entry, which owns it. A failed read
    // stores null, so the next request tries again.
    if (!entry->model && entry->bytes && entry->length > 0)
        entry->model = scene_read(reinterpret_cast<const char*>(entry->bytes), static_cast<size_t>(entry->length));
    return entry->model;
}

int media_import_3ds(DocRecord* doc, const char* file_name, int32_t usage, int32_t length,
                     const unsigned char* bytes, char* name_out, int32_t preview_length,
                     const unsigned char* preview)
{
    if (name_out)
        name_out[0] = '\0';
    if (!doc || !bytes || length <= 0)
        return 0;
    // The 3DS data is converted to a scene and the scene to text; only that text is stored. The
    // entry's name is therefore the digest of the text, not of the imported bytes.
    ModelScene* scene = tds_load_scene(preview_length, static_cast<size_t>(length), bytes, preview);
    if (!scene)
        return 0;
    StrBuf text{};
    MediaEntry* entry = nullptr;
    const int added = scene_write(&text, scene) && text.used > 0
                          ? media_add(nullptr, &entry, doc, MEDIA_MODEL, usage, file_name, text.used, text.data,
                                      name_out)
                          : 0;
    buf_free(&text);
    // A new entry adopts the scene as its cached model, which saves reading the text back. After a
    // merge or a failure there is no entry here, and the scene is freed.
    if (entry && !entry->model)
        entry->model = scene;
    else
        scene_free(scene);
    return added;
}

int32_t media_count(DocRecord* doc, int32_t kind, int32_t usage)
{
    int32_t count = 0;
    for (int32_t i = 0; i < entry_total(doc); ++i)
        if (entry_matches(entry_at(doc, i), kind, usage))
            ++count;
    return count;
}

const char* media_get(DocRecord* doc, int32_t kind, int32_t usage, int32_t n)
{
    if (n < 0)
        return nullptr;
    for (int32_t i = 0; i < entry_total(doc); ++i) {
        MediaEntry* entry = entry_at(doc, i);
        // n counts only matching entries, because the decrement runs only after a match. With
        // kinds 1, 2, 1 and a request for kind 1 with n = 1, the first entry lowers n to 0 and the
        // third is returned.
        if (entry_matches(entry, kind, usage) && n-- == 0)
            return entry->name;
    }
    return nullptr;
}

void media_remove(DocRecord* doc, int32_t kind, int32_t usage, const char* name)
{
    if (!name)
        return;
    for (int32_t i = 0; i < entry_total(doc); ++i) {
        MediaEntry* entry = entry_at(doc, i);
        // The kind must be equal here; 0 does not stand for any kind as it does in media_count and
        // media_get.
        if (!entry || entry->kind != kind || strcmp(entry->name, name) != 0)
            continue;
        // An entry with usage 3 that loses 1 keeps 2 and stays; losing 2 as well brings it to 0
        // and frees it.
        entry->usage &= ~usage;
        if (entry->usage == 0) {
            ptr_array_remove_at(i, doc->media);
            media_entry_free(entry);
        }
        return;
    }
}

void media_free_all(DocRecord* doc)
{
    if (!doc || !doc->media)
        return;
    for (int32_t i = 0; i < doc->media->count; ++i)
        media_entry_free(entry_at(doc, i));
    ptr_array_free(doc->media);
    // A null vector reads as an empty store, and the next addition makes a new one.
    doc->media = nullptr;
}

int media_is_unused(DocRecord* doc, int32_t kind, int32_t usage, const char* name)
{
    MediaEntry* entry = media_find(doc, name);
    // The answer 0 covers "in use" as well as "cannot tell", so an unknown name or a document
    // without objects is never reported as unused.
    if (!entry || !doc->figure || !doc->figure->objects)
        return 0;
    if (!tested_usage(usage) || !tested_usage(entry->usage) || shown_by_a_page(doc, name))
        return 0;
    // A kind of 0 takes the entry's own kind; it decides which objects the first walk reads.
    ReferenceSearch search = {doc->figure, name, kind ? kind : entry->kind, false};
    obj_list_for_each(doc->figure->objects, &search, visit_object);
    // Macros keep lists of the media their own constructions use.
    if (!search.referenced)
        obj_list_for_each(doc->figure->objects, &search, visit_macro);
    if (!search.referenced)
        obj_list_for_each(doc->figure->objects, &search, visit_sequence);
    return search.referenced ? 0 : 1;
}

namespace {

// Style classes of image objects (free and on a point) and of 3D models.
constexpr int32_t kImageClasses[] = {73, 74};
constexpr int32_t kModelClasses[] = {83, 84};

bool of_classes(FigObject* obj, const int32_t (&classes)[2])
{
    const int32_t c = style_class_of_kind(obj->kind);
    return c == classes[0] || c == classes[1];
}

// The object's media (or model) part when it does not show the entry at
// that size yet: 1 with the descriptor filled; 0 when nothing is to change
// or the object cannot be read (the descriptor then freed).
int needs_media(Figure* fig, FigObject* obj, bool image, const char* name, double a, double b, double c,
                ObjectDescriptor* desc)
{
    // On the answer 1 the filled descriptor passes to the caller, and point_to_media frees it. The
    // sizes are compared exactly, and c plays no part for an image.
    objdesc_init(desc, image ? DESC_MEDIA : DESC_MODEL);
    if (fig_describe_object(fig, obj, desc)) {
        const char* shown = image ? desc->media_file : desc->model_file;
        const bool same = shown && std::strcmp(shown, name) == 0 &&
                          (image ? desc->media_width == a && desc->media_height == b
                                 : desc->model_x == a && desc->model_y == b && desc->model_z == c);
        if (!same)
            return 1;
    }
    objdesc_free(desc);
    return 0;
}

bool point_to_media(Figure* fig, FigObject* obj, bool image, const char* name, double a, double b, double c,
                    ObjectDescriptor* desc)
{
    // When the copy fails, the descriptor loses its old name but is never applied, so the object
    // itself stays as it was. The descriptor is freed either way.
    char* copy = str_dup(name);
    if (image) {
        mem_free(desc->media_file);
        desc->media_file = copy;
        desc->media_width = a;
        desc->media_height = b;
        desc->media_resize = 1;
    } else {
        mem_free(desc->model_file);
        desc->model_file = copy;
        desc->model_x = a;
        desc->model_y = b;
        desc->model_z = c;
        desc->model_resize = 1;
    }
    const bool changed = copy && fig_apply_description(fig, desc, obj) == 1;
    objdesc_free(desc);
    return changed;
}

} // namespace

int32_t doc_set_selected_media(DocRecord* doc, int32_t kind, const char* name, double a, double b, double c)
{
    // Kind 1 changes image objects and kind 2 changes 3D models; other kinds change nothing.
    if (!doc || !name || !doc->figure || !doc->figure->objects || (kind != 1 && kind != 2))
        return 0;
    Figure* fig = doc->figure;
    const bool image = kind == 1;
    int32_t changed = 0;
    bool opened = false;
    // The selected count in the condition ends the walk at once when nothing is selected.
    for (FigObject* obj = fig->objects->first; obj && fig->count_selected > 0; obj = obj->next) {
        if (!obj_is_selected(fig, obj) || !of_classes(obj, image ? kImageClasses : kModelClasses))
            continue;
        ObjectDescriptor desc;
        if (!needs_media(fig, obj, image, name, a, b, c, &desc))
            continue;
        // The bracket opens with the first change, so that nothing to do
        // leaves no step to undo.
        if (!opened) {
            doc_begin_modification(doc, image ? 1 : 0);
            opened = true;
        }
        if (point_to_media(fig, obj, image, name, a, b, c, &desc))
            ++changed;
    }
    // An opened bracket is closed even when every change in it failed.
    if (opened)
        doc_end_modification(doc);
    // Only objects really changed are counted: with three selected images, one already showing the
    // entry at that size, the result is 2 if both others succeed.
    if (changed > 0)
        doc->dirty |= 0x1;
    return changed;
}
