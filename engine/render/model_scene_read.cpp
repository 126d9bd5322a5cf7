// Scene XML reading: an Expat state machine keyed by the scene's element
// names.
//
// A scene comes from documents that may be shared, so every count, index and
// byte block the text announces is bounded before it is used: a count cannot
// ask for more items than the rest of the text could hold, an index outside
// the counts read before it selects nothing, and base64 never runs past the
// block its element announced. Triangles are checked against their object's
// vertex count once the whole text is read, since the two lists may come in
// either order.
#include "render/model_scene.h"

#include <climits>
#include <cstring>

#include <expat.h>

#include "kernel/strbuf.h"
#include "kernel/util.h"
#include "render/scene_numbers.h"

namespace {

enum SceneWord : int32_t {
    WORD_NONE = 0,
    WORD_SCENE,
    WORD_MATERIALS,
    WORD_MATERIAL,
    WORD_MATERIAL_ID,
    WORD_TEXTURES,
    WORD_TEXTURE,
    WORD_TEXTURE_ID,
    WORD_OBJECTS,
    WORD_OBJECT,
    WORD_AMBIANT,
    WORD_DIFFUSE,
    WORD_SPECULAR,
    WORD_SHININESS,
    WORD_VERTICES,
    WORD_TRIANGLES,
    WORD_NORMALS,
    WORD_UVS,
    WORD_VERSION,
    WORD_PREVIEW,
};

// Keyword i + 1 is kSceneWords[i]; the scene's own numbering.
const char* const kSceneWords[] = {
    "scene",   "materials", "material",  "material_id", "textures",  "texture", "texture_id",
    "objects", "object",    "ambiant",   "diffuse",     "specular",  "shininess", "vertices",
    "triangles", "normals", "uvs",       "version",     "preview",
};

// The keyword an element ends back to; WORD_NONE for `scene` and for names
// that are not keywords (they keep the context they were read in).
const int32_t kParentWord[] = {
    WORD_NONE,     // none
    WORD_NONE,     // scene
    WORD_SCENE,    // materials
    WORD_MATERIALS, // material
    WORD_OBJECT,   // material_id
    WORD_SCENE,    // textures
    WORD_TEXTURES, // texture
    WORD_MATERIAL, // texture_id
    WORD_SCENE,    // objects
    WORD_OBJECTS,  // object
    WORD_MATERIAL, // ambiant
    WORD_MATERIAL, // diffuse
    WORD_MATERIAL, // specular
    WORD_MATERIAL, // shininess
    WORD_OBJECT,   // vertices
    WORD_OBJECT,   // triangles
    WORD_OBJECT,   // normals
    WORD_OBJECT,   // uvs
    WORD_SCENE,    // version
    WORD_SCENE,    // preview
};
static_assert(sizeof kParentWord / sizeof kParentWord[0] == WORD_PREVIEW + 1, "one parent a keyword");

// The shortest text of one material, texture or object element ("<object/>"
// is nine bytes): a count beyond what the rest of the text can hold is cut.
constexpr int64_t kShortestElement = 8;

struct SceneRead {
    XML_Parser parser;
    ModelScene* scene;
    size_t length; // of the whole text
    int32_t context;
    ModelObject* object;
    ModelMaterial* material;
    ModelTexture* texture;
    uint32_t values; // numbers, or bytes of a block, read in the context
    bool lists_made[3]; // materials, textures, objects: allocated once only
};

int32_t scene_word(const char* name)
{
    return scene_keyword(kSceneWords, sizeof kSceneWords / sizeof kSceneWords[0], name);
}

int64_t attribute_integer(const XML_Char** attributes, int which)
{
    for (int i = 0; i <= 2 * which; i += 2)
        if (!attributes[i])
            return 0;
    const char* value = attributes[2 * which + 1];
    return value ? scene_atoi(value, value + std::strlen(value)) : 0;
}

size_t text_left(const SceneRead* state)
{
    const XML_Index at = XML_GetCurrentByteIndex(state->parser);
    if (at < 0 || size_t(at) > state->length)
        return 0;
    return state->length - size_t(at);
}

// The announced count of items cut to what the rest of the text can hold
// when each item takes at least bytes_per_item bytes; 0 for a negative one.
uint32_t bounded_count(const SceneRead* state, int64_t announced, int64_t bytes_per_item)
{
    if (announced <= 0)
        return 0;
    const int64_t room = int64_t(text_left(state) / size_t(bytes_per_item)) + 1;
    const int64_t count = announced < room ? announced : room;
    return count > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(count);
}

// A block of announced bytes cut to what the base64 in the rest of the text
// can decode to.
int32_t bounded_block(const SceneRead* state, int64_t announced)
{
    if (announced <= 0)
        return 0;
    const int64_t room = int64_t(text_left(state) / 4) * 3 + 3;
    const int64_t size = announced < room ? announced : room;
    return size > INT32_MAX ? INT32_MAX : int32_t(size);
}

// count × width zeroed items; count becomes 0 when memory runs out.
template <class T>
T* zeroed_array(uint32_t* count, int width = 1)
{
    T* items = *count ? static_cast<T*>(mem_alloc_zeroed(size_t(*count) * size_t(width) * sizeof(T))) : nullptr;
    if (!items)
        *count = 0;
    return items;
}

// `materials`, `textures`, `objects`: the first of each makes its array; a
// later one is ignored, since the objects and materials already read point
// into the first.
void start_list(SceneRead* state, int32_t word, int64_t announced)
{
    ModelScene* scene = state->scene;
    const int list = word == WORD_MATERIALS ? 0 : word == WORD_TEXTURES ? 1 : 2;
    if (state->lists_made[list])
        return;
    state->lists_made[list] = true;
    uint32_t count = bounded_count(state, announced, kShortestElement);
    if (list == 0) {
        scene->materials = zeroed_array<ModelMaterial>(&count);
        scene->material_count = count;
    } else if (list == 1) {
        scene->textures = zeroed_array<ModelTexture>(&count);
        scene->texture_count = count;
    } else {
        scene->objects = zeroed_array<ModelObject>(&count);
        scene->object_count = count;
    }
}

template <class T>
T* item_at(T* items, uint32_t count, int64_t index)
{
    return items && index >= 0 && index < int64_t(count) ? &items[index] : nullptr;
}

// A block of the announced size for base64 to fill, replacing an earlier
// one of the same element.
void start_block(SceneRead* state, unsigned char** bytes, int32_t* size, int64_t announced)
{
    mem_free_and_null(bytes);
    *size = bounded_block(state, announced);
    if (*size > 0) {
        *bytes = static_cast<unsigned char*>(mem_alloc_zeroed(size_t(*size)));
        if (!*bytes)
            *size = 0;
    }
}

// A list of the current object, replacing an earlier one of the same name.
template <class T>
void start_items(SceneRead* state, T** items, uint32_t* count, int width, int64_t announced)
{
    mem_free_and_null(items);
    *count = bounded_count(state, announced, width);
    *items = zeroed_array<T>(count, width);
}

void start_object_list(SceneRead* state, int32_t word, int64_t announced)
{
    ModelObject* object = state->object;
    if (!object)
        return;
    if (word == WORD_VERTICES)
        start_items(state, &object->vertices, &object->vertex_count, 3, announced);
    else if (word == WORD_NORMALS)
        start_items(state, &object->normals, &object->normal_count, 3, announced);
    else if (word == WORD_UVS)
        start_items(state, &object->uvs, &object->uv_count, 2, announced);
    else
        start_items(state, &object->triangles, &object->triangle_count, 3, announced);
}

void XMLCALL scene_on_start(void* user, const XML_Char* name, const XML_Char** attributes)
{
    SceneRead* state = static_cast<SceneRead*>(user);
    ModelScene* scene = state->scene;
    const int32_t word = scene_word(name);
    if (word == WORD_NONE)
        return;
    state->context = word;
    state->values = 0;
    const int64_t first = attribute_integer(attributes, 0);
    switch (word) {
    case WORD_MATERIALS:
    case WORD_TEXTURES:
    case WORD_OBJECTS:
        start_list(state, word, first);
        break;
    case WORD_MATERIAL:
        state->material = item_at(scene->materials, scene->material_count, first);
        break;
    case WORD_OBJECT:
        state->object = item_at(scene->objects, scene->object_count, first);
        break;
    case WORD_TEXTURE:
        state->texture = item_at(scene->textures, scene->texture_count, first);
        if (state->texture)
            start_block(state, &state->texture->bytes, &state->texture->size, attribute_integer(attributes, 1));
        break;
    case WORD_VERTICES:
    case WORD_NORMALS:
    case WORD_UVS:
    case WORD_TRIANGLES:
        start_object_list(state, word, first);
        break;
    case WORD_PREVIEW:
        start_block(state, &scene->preview, &scene->preview_size, first);
        break;
    default:
        break;
    }
}

void XMLCALL scene_on_end(void* user, const XML_Char* name)
{
    SceneRead* state = static_cast<SceneRead*>(user);
    const int32_t word = scene_word(name);
    if (word != WORD_NONE)
        state->context = kParentWord[word];
}

// Up to limit doubles into values, continuing the count of values read.
void read_doubles(SceneRead* state, const char* text, int length, double* values, uint64_t limit)
{
    if (!values)
        return;
    scene_each_token(text, length, [&](const char* p, const char* end) -> const char* {
        if (state->values >= limit)
            return nullptr;
        values[state->values++] = scene_token_atof(&p, end);
        return p;
    });
}

// The first integer of the piece, when nothing was read in this context yet.
bool read_first_integer(SceneRead* state, const char* text, int length, int64_t* out)
{
    if (state->values > 0)
        return false;
    scene_each_token(text, length, [&](const char* p, const char* end) -> const char* {
        *out = scene_token_atoi(&p, end);
        state->values = 1;
        return nullptr;
    });
    return state->values > 0;
}

// Triangle indices are kept as read (an index past the range as -1) and
// checked once the vertex count is known for sure.
void read_triangles(SceneRead* state, const char* text, int length)
{
    ModelObject* object = state->object;
    if (!object || !object->triangles)
        return;
    const uint64_t limit = uint64_t(object->triangle_count) * 3;
    scene_each_token(text, length, [&](const char* p, const char* end) -> const char* {
        if (state->values >= limit)
            return nullptr;
        const int64_t index = scene_token_atoi(&p, end);
        object->triangles[state->values++] = index >= 0 && index <= INT32_MAX ? int32_t(index) : -1;
        return p;
    });
}

// Decodes the piece after its leading blanks and appends its bytes to the
// block, never past its size. A piece that is not base64 adds nothing.
void append_base64(SceneRead* state, const char* text, int length, unsigned char* block, int32_t size)
{
    if (!block || state->values >= uint32_t(size))
        return;
    unsigned char* decoded = nullptr;
    const int32_t count = base64_decode_span(&decoded, text, size_t(length));
    const uint32_t room = uint32_t(size) - state->values;
    const uint32_t taken = uint32_t(count) < room ? uint32_t(count) : room;
    if (decoded && taken > 0) {
        std::memcpy(block + state->values, decoded, taken);
        state->values += taken;
    }
    mem_free(decoded);
}

double* material_colour(ModelMaterial* material, int32_t word)
{
    if (!material)
        return nullptr;
    return word == WORD_AMBIANT ? material->ambient : word == WORD_DIFFUSE ? material->diffuse : material->specular;
}

void XMLCALL scene_on_text(void* user, const XML_Char* text, int length)
{
    SceneRead* state = static_cast<SceneRead*>(user);
    ModelScene* scene = state->scene;
    int blank = 0;
    while (blank < length && (text[blank] == ' ' || text[blank] == '\t' || text[blank] == '\r' || text[blank] == '\n'))
        ++blank;
    if (blank == length)
        return;
    ModelObject* object = state->object;
    int64_t index = 0;
    switch (state->context) {
    case WORD_MATERIAL_ID:
        if (object && read_first_integer(state, text, length, &index)) {
            ModelMaterial* material = item_at(scene->materials, scene->material_count, index);
            if (material)
                object->material = material;
        }
        break;
    case WORD_TEXTURE_ID:
        if (state->material && read_first_integer(state, text, length, &index)) {
            ModelTexture* texture = item_at(scene->textures, scene->texture_count, index);
            if (texture)
                state->material->texture = texture;
        }
        break;
    case WORD_AMBIANT:
    case WORD_DIFFUSE:
    case WORD_SPECULAR:
        read_doubles(state, text, length, material_colour(state->material, state->context), 3);
        break;
    case WORD_VERTICES:
        if (object)
            read_doubles(state, text, length, object->vertices, uint64_t(object->vertex_count) * 3);
        break;
    case WORD_NORMALS:
        if (object)
            read_doubles(state, text, length, object->normals, uint64_t(object->normal_count) * 3);
        break;
    case WORD_UVS:
        if (object)
            read_doubles(state, text, length, object->uvs, uint64_t(object->uv_count) * 2);
        break;
    case WORD_TRIANGLES:
        read_triangles(state, text, length);
        break;
    case WORD_TEXTURE:
        if (state->texture)
            append_base64(state, text + blank, length - blank, state->texture->bytes, state->texture->size);
        break;
    case WORD_PREVIEW:
        append_base64(state, text + blank, length - blank, scene->preview, scene->preview_size);
        break;
    default:
        break;
    }
}

// Drops every triangle with an index outside its object's vertices, keeping
// the order of the rest.
void drop_stray_triangles(ModelObject* object)
{
    if (!object->triangles) {
        object->triangle_count = 0;
        return;
    }
    uint32_t kept = 0;
    for (uint32_t t = 0; t < object->triangle_count; ++t) {
        const int32_t* corner = object->triangles + size_t(t) * 3;
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            inside = inside && corner[k] >= 0 && uint32_t(corner[k]) < object->vertex_count;
        if (!inside)
            continue;
        if (kept != t)
            std::memmove(object->triangles + size_t(kept) * 3, corner, 3 * sizeof(int32_t));
        ++kept;
    }
    object->triangle_count = kept;
}

// Expat takes an int length: a longer text goes in parts.
void parse_all(XML_Parser parser, const char* text, size_t length)
{
    constexpr size_t kPart = size_t(1) << 30;
    do {
        const size_t part = length < kPart ? length : kPart;
        length -= part;
        if (XML_Parse(parser, text, int(part), length == 0 ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
            return;
        text += part;
    } while (length > 0);
}

} // namespace

ModelScene* scene_read(const char* text, size_t length)
{
    if (!text && length > 0)
        return nullptr;
    ModelScene* scene = static_cast<ModelScene*>(mem_alloc_zeroed(sizeof(ModelScene)));
    if (!scene)
        return nullptr;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) {
        mem_free(scene);
        return nullptr;
    }
    SceneRead state{};
    state.parser = parser;
    state.scene = scene;
    state.length = length;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, scene_on_start, scene_on_end);
    XML_SetCharacterDataHandler(parser, scene_on_text);
    // A malformed text keeps what was read before its fault.
    parse_all(parser, text ? text : "", length);
    XML_ParserFree(parser);
    for (uint32_t i = 0; scene->objects && i < scene->object_count; ++i)
        drop_stray_triangles(&scene->objects[i]);
    scene_compute_bounds(scene);
    return scene;
}
