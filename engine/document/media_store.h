// The images and 3D models a document embeds. Each is stored once, named by
// the MD5 digest of its bytes (32 lowercase hexadecimal digits), however many
// objects, buttons and page backgrounds show it.
#pragma once

#include <cstdint>

struct DocRecord;
struct ModelScene;

enum MediaKind : int32_t {
    MEDIA_IMAGE = 1,
    MEDIA_MODEL = 2,   // bytes are the model's scene text
};

// Usage bits of an entry, written as the words of the "group" attribute.
enum MediaUsage : int32_t {
    MEDIA_USE_IMAGES = 0x1,
    MEDIA_USE_OBJECTS = 0x2,
    MEDIA_USE_BACKGROUNDS = 0x4,
};

enum { MEDIA_NAME_SIZE = 36 };

struct MediaEntry {
    int32_t kind;                 // MediaKind
    int32_t usage;                // MediaUsage bits
    char name[MEDIA_NAME_SIZE];   // digest of the bytes unless a name was imposed
    char* file_name;              // owned; null when none was given
    int32_t length;
    unsigned char* bytes;         // owned
    ModelScene* model;            // parsed model of a kind-2 entry, built on first use; owned
};

// An all-zero entry; null when memory runs out.
MediaEntry* media_entry_new();
// Frees the entry and what it owns; nothing for null.
void media_entry_free(MediaEntry* entry);

// Writes the 32 lowercase hexadecimal digits of the MD5 digest of the bytes
// and a terminator into name (at least 33 bytes); nothing for a null name.
void media_digest_name(const void* bytes, int32_t length, char* name);

// Adds bytes to the document's store under the imposed name, or under the
// digest of the bytes when none is given (an imposed name longer than 35
// characters is refused). An entry of that name already present gains the
// usage bits and the file name when it had none: 1, *entry_out null. Else a
// new entry with copies of the file name and bytes is appended, dirty bit
// 0x80 raised: 1, *entry_out the entry. 0 (store unchanged) for a missing
// document, bytes or a length of 0 or less, or when memory runs out.
// name_out (36 bytes), when given, receives the name in every case (empty
// when an argument was missing).
int media_add(const char* imposed_name, MediaEntry** entry_out, DocRecord* doc, int32_t kind, int32_t usage,
              const char* file_name, int32_t length, const void* bytes, char* name_out);
// media_add without the entry.
int media_register(DocRecord* doc, int32_t kind, int32_t usage, const char* imposed_name, const char* file_name,
                   int32_t length, const void* bytes, char* name_out);
// media_register under the digest for a block made by the engine's allocator
// (mem_alloc_zeroed, at least length bytes) that the store takes over
// instead of copying. The block leaves the caller in every case: stored as
// the new entry's bytes, or freed (a name already present, an argument
// missing, memory running out); *block is null afterwards. Answers as
// media_register does; 0 for a null block holder.
int media_register_block(DocRecord* doc, int32_t kind, int32_t usage, const char* file_name, int32_t length,
                         unsigned char** block);

// The entry named exactly so, or null (also for null arguments).
MediaEntry* media_find(DocRecord* doc, const char* name);
// The entry's kind; 0 when absent.
int32_t media_get_kind(DocRecord* doc, const char* name);
// The entry's file name (not a copy); null when absent or none.
const char* media_get_file_name(DocRecord* doc, const char* name);
// 1 with the stored length and bytes (not copies); 0 with 0 and null when
// absent.
int media_get_data(DocRecord* doc, const char* name, int32_t* length_out, const unsigned char** bytes_out);
// The parsed scene of the model entry named so, read from its scene text on
// the first request and kept with the entry (freed with it); null for an
// absent name, another kind, or when the text gives no scene (memory ran
// out). The entry keeps ownership.
ModelScene* media_get_model(DocRecord* doc, const char* name);
// Imports a 3DS file as a model entry: the bytes are read into a scene
// (textures from the process's current folder, which the caller makes the
// model's own; a copy of the preview image kept when preview bytes and a
// positive preview length are given), the scene is written as scene text
// and that text added as a kind-2 entry under its digest with the usage
// bits and file name, as media_add does. A new entry keeps the scene as its
// model; an entry already holding that text keeps its own. Answers what
// media_add answers (name_out as it fills it); 0 with an empty name_out
// when an argument is missing or the length is not positive, or when
// memory runs out reading or writing the scene.
int media_import_3ds(DocRecord* doc, const char* file_name, int32_t usage, int32_t length,
                     const unsigned char* bytes, char* name_out, int32_t preview_length,
                     const unsigned char* preview);
// Entries whose kind equals kind (0: any) and whose usage shares a bit with
// usage (0: any); 0 for null.
int32_t media_count(DocRecord* doc, int32_t kind, int32_t usage);
// The name of the n-th of the entries media_count counts (from 0, store
// order); null when there are fewer.
const char* media_get(DocRecord* doc, int32_t kind, int32_t usage, int32_t n);
// Clears the usage bits of the first entry of that kind and name; frees it
// when no bit remains. Nothing when no entry matches.
void media_remove(DocRecord* doc, int32_t kind, int32_t usage, const char* name);
// Frees every entry and the store; nothing for null.
void media_free_all(DocRecord* doc);
// 1 when nothing in the document refers to the entry (images: a page's
// sheet or background, buttons and media objects; models: 3D model
// objects; then the media that macros' constructions and recorded
// sequences' steps use). An object that cannot be read counts as a reference. Only
// entries whose usage is 0 or holds bit 0x1 or 0x2 are tested, and only for
// such a usage argument; kind 0 takes the entry's own kind. 0 for other
// entries, absent names, a document without figure and null arguments.
int media_is_unused(DocRecord* doc, int32_t kind, int32_t usage, const char* name);
// Points the selected images (kind 1) or 3D models (kind 2) to the entry
// named so, at the size a × b (× c for a model), as one modification. An
// object already showing that entry at that size is left alone. The number
// of objects changed (dirty bit 0x1 raised when any); 0 for a null document
// or name, another kind, or when nothing needed a change (no modification
// opened then).
int32_t doc_set_selected_media(DocRecord* doc, int32_t kind, const char* name, double a, double b, double c);
