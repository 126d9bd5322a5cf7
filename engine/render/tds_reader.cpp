// The 3DS chunk walk, the texture files it names and the smooth normals of
// the meshes it reads.
#include "render/tds_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "kernel/util.h"
#include "render/model_scene.h"

namespace {

enum : uint16_t {
    kChunkMain = 0x4D4D,
    kChunkEditor = 0x3D3D,
    kChunkObject = 0x4000,
    kChunkMesh = 0x4100,
    kChunkVertices = 0x4110,
    kChunkFaces = 0x4120,
    kChunkFaceMaterial = 0x4130,
    kChunkUvs = 0x4140,
    kChunkMaterial = 0xAFFF,
    kChunkMaterialName = 0xA000,
    kChunkAmbient = 0xA010,
    kChunkDiffuse = 0xA020,
    kChunkSpecular = 0xA030,
    kChunkTextureMap = 0xA200,
    kChunkTextureName = 0xA300,
};

constexpr size_t kHeaderBytes = 6;
constexpr size_t kTextBytes = 256;
constexpr double kDefaultGrey = 92.0 / 255.0;

enum class Step { Enter, Skip, Stop };

// One chunk being read, whose sub-chunks end at `end`.
struct Frame {
    size_t end;
    uint16_t id;
};

struct FrameStack {
    Frame* frames;
    size_t count;
    size_t capacity;
};

// What one walk over the chunks has seen so far. The count walk fills only
// the three counts; the fill walk uses them as the slots taken.
struct Walk {
    ModelScene* scene; // null in the count walk
    uint32_t objects;
    uint32_t materials;
    uint32_t textures;
    uint32_t object_slots;
    uint32_t material_slots;
    ModelObject* object;     // the mesh being read, inside an object chunk
    ModelMaterial* material; // the last material made
    // Entered chunks that the count walk skips: what takes a slot in there
    // was never counted.
    int32_t unseen_depth;
    int32_t object_depth;
};

bool stack_push(FrameStack* stack, size_t end, uint16_t id)
{
    if (stack->count == stack->capacity) {
        const size_t grown = stack->capacity ? 2 * stack->capacity : 16;
        Frame* frames = static_cast<Frame*>(mem_realloc(grown * sizeof(Frame), stack->frames));
        if (!frames)
            return false;
        stack->frames = frames;
        stack->capacity = grown;
    }
    stack->frames[stack->count++] = Frame{end, id};
    return true;
}

bool unseen_by_count(uint16_t id)
{
    return id == kChunkObject || id == kChunkMesh || id == kChunkFaces;
}

void walk_enter(Walk* walk, uint16_t id)
{
    if (unseen_by_count(id))
        ++walk->unseen_depth;
    if (id == kChunkObject)
        ++walk->object_depth;
}

void walk_leave(Walk* walk, uint16_t id)
{
    if (unseen_by_count(id))
        --walk->unseen_depth;
    if (id == kChunkObject) {
        --walk->object_depth;
        walk->object = nullptr;
    }
}

uint32_t read_u16(TdsSource* in)
{
    unsigned char bytes[2] = {0, 0};
    tds_read(in, 2, bytes);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8;
}

uint32_t read_u32(TdsSource* in)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    tds_read(in, 4, bytes);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// A list's 16-bit count, cut to the items of `item_bytes` that the chunk
// still holds: a count beyond the bytes must not size the array.
uint32_t read_list_count(TdsSource* in, size_t item_bytes)
{
    const uint32_t count = read_u16(in);
    const size_t fits = (in->length - in->position) / item_bytes;
    return count < fits ? count : static_cast<uint32_t>(fits);
}

Step count_chunk(Walk* walk, uint16_t id)
{
    switch (id) {
    case kChunkMain:
    case kChunkEditor:
    case kChunkTextureMap:
        return Step::Enter;
    case kChunkMaterial:
        ++walk->materials;
        return Step::Enter;
    case kChunkObject:
        ++walk->objects;
        return Step::Skip;
    case kChunkTextureName:
        ++walk->textures;
        return Step::Skip;
    default:
        return Step::Skip;
    }
}

void read_vertices(ModelObject* object, TdsSource* in)
{
    const uint32_t count = read_list_count(in, 12);
    mem_free_and_null(&object->vertices);
    object->vertex_count = 0;
    if (count == 0)
        return;
    double* vertices = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 3 * count));
    if (!vertices)
        return;
    tds_read_floats(3 * static_cast<size_t>(count), in, vertices);
    // 3DS has y pointing the other way round from scenes.
    for (uint32_t i = 0; i < count; ++i)
        vertices[3 * static_cast<size_t>(i) + 1] = -vertices[3 * static_cast<size_t>(i) + 1];
    object->vertices = vertices;
    object->vertex_count = count;
}

void read_uvs(ModelObject* object, TdsSource* in)
{
    const uint32_t count = read_list_count(in, 8);
    mem_free_and_null(&object->uvs);
    object->uv_count = 0;
    if (count == 0)
        return;
    double* uvs = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 2 * count));
    if (!uvs)
        return;
    tds_read_floats(2 * static_cast<size_t>(count), in, uvs);
    object->uvs = uvs;
    object->uv_count = count;
}

void read_faces(ModelObject* object, TdsSource* in)
{
    const uint32_t count = read_list_count(in, 8);
    mem_free_and_null(&object->triangles);
    object->triangle_count = 0;
    int32_t* triangles = count ? static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * 3 * count)) : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t index = read_u16(in);
            if (triangles)
                triangles[3 * static_cast<size_t>(i) + k] = static_cast<int32_t>(index);
        }
        tds_read(in, 2, nullptr);
    }
    if (triangles) {
        object->triangles = triangles;
        object->triangle_count = count;
    }
}

void read_face_material(Walk* walk, TdsSource* in)
{
    char name[kTextBytes];
    tds_read_text(in, name);
    ModelMaterial* found = nullptr;
    for (uint32_t i = 0; i < walk->materials && !found; ++i) {
        if (walk->scene->materials[i].name && std::strcmp(walk->scene->materials[i].name, name) == 0)
            found = &walk->scene->materials[i];
    }
    walk->object->material = found;
}

// A chunk of the mesh lists: only inside an object chunk, where the object
// they belong to is known.
Step fill_mesh_chunk(Walk* walk, uint16_t id, TdsSource* in)
{
    if (walk->object_depth == 0 || !walk->object)
        return Step::Skip;
    switch (id) {
    case kChunkVertices:
        read_vertices(walk->object, in);
        return Step::Skip;
    case kChunkUvs:
        read_uvs(walk->object, in);
        return Step::Skip;
    case kChunkFaces:
        read_faces(walk->object, in);
        return Step::Enter;
    default:
        read_face_material(walk, in);
        return Step::Skip;
    }
}

Step fill_object(Walk* walk, TdsSource* in)
{
    if (walk->unseen_depth > 0 || walk->objects >= walk->object_slots)
        return Step::Stop;
    ModelObject* object = &walk->scene->objects[walk->objects++];
    char name[kTextBytes];
    tds_read_text(in, name);
    object->name = str_dup(name);
    walk->object = object;
    return Step::Enter;
}

Step fill_material(Walk* walk)
{
    if (walk->unseen_depth > 0 || walk->materials >= walk->material_slots)
        return Step::Stop;
    ModelMaterial* material = &walk->scene->materials[walk->materials++];
    for (int k = 0; k < 3; ++k)
        material->ambient[k] = material->diffuse[k] = material->specular[k] = kDefaultGrey;
    walk->material = material;
    return Step::Enter;
}

// A colour chunk holds a colour sub-chunk; only its 24-bit form is read,
// other forms are read as if they were it.
void read_colour(double* colour, TdsSource* in)
{
    if (tds_read(in, kHeaderBytes, nullptr))
        tds_read_color24(colour, in);
}

// The material's parts belong to the last material made; inside a chunk the
// count walk skips, or before any material, they belong to none.
Step fill_material_part(Walk* walk, uint16_t id, TdsSource* in)
{
    if (id == kChunkTextureName && walk->unseen_depth > 0)
        return Step::Stop;
    ModelMaterial* material = walk->unseen_depth > 0 ? nullptr : walk->material;
    if (!material)
        return Step::Skip;
    char name[kTextBytes];
    switch (id) {
    case kChunkMaterialName:
        tds_read_text(in, name);
        str_assign(&material->name, name);
        break;
    // 3DS's diffuse colour is the one scenes draw with, their ambient one.
    case kChunkAmbient:
        read_colour(material->diffuse, in);
        break;
    case kChunkDiffuse:
        read_colour(material->ambient, in);
        break;
    case kChunkSpecular:
        read_colour(material->specular, in);
        break;
    default:
        tds_read_text(in, name);
        material->texture = tds_texture_for_name(walk->scene, name);
        break;
    }
    return Step::Skip;
}

Step fill_chunk(Walk* walk, uint16_t id, TdsSource* in)
{
    switch (id) {
    case kChunkMain:
    case kChunkEditor:
    case kChunkMesh:
    case kChunkTextureMap:
        return Step::Enter;
    case kChunkObject:
        return fill_object(walk, in);
    case kChunkVertices:
    case kChunkFaces:
    case kChunkFaceMaterial:
    case kChunkUvs:
        return fill_mesh_chunk(walk, id, in);
    case kChunkMaterial:
        return fill_material(walk);
    case kChunkMaterialName:
    case kChunkAmbient:
    case kChunkDiffuse:
    case kChunkSpecular:
    case kChunkTextureName:
        return fill_material_part(walk, id, in);
    default:
        return Step::Skip;
    }
}

// Walks the chunk tree of data, depth first, without recursion (a file may
// nest as deep as its bytes allow). The first damaged chunk ends the walk.
void walk_chunks(Walk* walk, const unsigned char* data, size_t length)
{
    FrameStack stack = {};
    if (!stack_push(&stack, length, 0))
        return;
    size_t position = 0;
    for (;;) {
        while (stack.count > 1 && position >= stack.frames[stack.count - 1].end)
            walk_leave(walk, stack.frames[--stack.count].id);
        const size_t parent_end = stack.frames[stack.count - 1].end;
        if (parent_end - position < kHeaderBytes)
            break;
        TdsSource header = {data, parent_end, position};
        const uint16_t id = static_cast<uint16_t>(read_u16(&header));
        const size_t chunk_length = read_u32(&header);
        if (chunk_length < kHeaderBytes)
            break;
        // A file that ends inside a chunk is read up to its end; a chunk
        // that claims more than its parent holds is damage.
        const size_t end = std::min(position + chunk_length, length);
        if (end > parent_end)
            break;
        TdsSource in = {data, end, position + kHeaderBytes};
        const Step step = walk->scene ? fill_chunk(walk, id, &in) : count_chunk(walk, id);
        if (step == Step::Stop)
            break;
        if (step == Step::Skip) {
            position = end;
            continue;
        }
        if (!stack_push(&stack, end, id))
            break;
        walk_enter(walk, id);
        position = in.position;
    }
    mem_free(stack.frames);
}

template <class T>
T* alloc_items(uint32_t count, bool* failed)
{
    if (count == 0)
        return nullptr;
    T* items = static_cast<T*>(mem_alloc_zeroed(sizeof(T) * count));
    if (!items)
        *failed = true;
    return items;
}

// Faces naming a vertex the object does not have are dropped: the drawing
// and the normals index the vertex arrays with them.
void drop_faces_past_vertices(ModelObject* object)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; object->triangles && i < object->triangle_count; ++i) {
        const int32_t* face = &object->triangles[3 * static_cast<size_t>(i)];
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            inside = inside && face[k] >= 0 && static_cast<uint32_t>(face[k]) < object->vertex_count;
        if (!inside)
            continue;
        std::memmove(&object->triangles[3 * static_cast<size_t>(kept)], face, 3 * sizeof(int32_t));
        ++kept;
    }
    object->triangle_count = kept;
}

// Texture slots are taken in order, so the used ones come first.
uint32_t used_texture_slots(const ModelScene* scene)
{
    uint32_t used = 0;
    while (used < scene->texture_count && scene->textures[used].file_name)
        ++used;
    return used;
}

const char* last_component(const char* name)
{
    const char* base = name;
    for (const char* c = name; *c; ++c) {
        if (*c == '/' || *c == '\\')
            base = c + 1;
    }
    return base;
}

bool same_point(const double* a, const double* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// One position of a mesh in the twin table: the first vertex found there
// (plus one; 0 marks a free cell), and the last two found, by index.
struct PositionCell {
    uint32_t first_plus_one;
    int32_t last;
    int32_t before_last;
};

uint64_t position_hash(const double* p)
{
    uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (int k = 0; k < 3; ++k) {
        // -0.0 and 0.0 are one position: adding 0.0 makes both +0.0.
        const double value = p[k] + 0.0;
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        hash = (hash ^ bits) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    }
    return hash;
}

// Each vertex's twin: another vertex at exactly its position, or -1. Of a
// group of vertices at one position every one is twinned with the last of
// them, and the last with the one before it (the pairs marked in index
// order, a later pair replacing an earlier mark). The positions are found
// through a hash table, so large meshes cost no more per vertex than small
// ones. False when memory runs out.
bool find_twins(const ModelObject* object, int32_t* twins)
{
    const uint32_t count = object->vertex_count;
    const double* vertices = object->vertices;
    // Cells are numbered in 32 bits, UINT32_MAX marking a vertex without one.
    if (count > (1u << 30))
        return false;
    size_t size = 16;
    while (size < 2 * static_cast<size_t>(count))
        size *= 2;
    PositionCell* cells = static_cast<PositionCell*>(mem_alloc_zeroed(sizeof(PositionCell) * size));
    if (!cells)
        return false;
    uint32_t* cell_of = static_cast<uint32_t*>(mem_alloc_zeroed(sizeof(uint32_t) * count));
    if (!cell_of) {
        mem_free(cells);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        twins[i] = -1;
        const double* p = &vertices[3 * static_cast<size_t>(i)];
        // NaN equals nothing, not even itself: such a vertex has no twin.
        if (std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2])) {
            cell_of[i] = UINT32_MAX;
            continue;
        }
        size_t at = position_hash(p) & (size - 1);
        while (cells[at].first_plus_one &&
               !same_point(&vertices[3 * static_cast<size_t>(cells[at].first_plus_one - 1)], p))
            at = (at + 1) & (size - 1);
        PositionCell& cell = cells[at];
        if (!cell.first_plus_one) {
            cell.first_plus_one = i + 1;
            cell.before_last = -1;
        } else {
            cell.before_last = cell.last;
        }
        cell.last = static_cast<int32_t>(i);
        cell_of[i] = static_cast<uint32_t>(at);
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (cell_of[i] == UINT32_MAX)
            continue;
        const PositionCell& cell = cells[cell_of[i]];
        twins[i] = cell.last == static_cast<int32_t>(i) ? cell.before_last : cell.last;
    }
    mem_free(cell_of);
    mem_free(cells);
    return true;
}

void add_to_normal(double* normals, int32_t vertex, const double* n)
{
    double* target = &normals[3 * static_cast<size_t>(vertex)];
    target[0] += n[0];
    target[1] += n[1];
    target[2] += n[2];
}

void object_normals(ModelObject* object)
{
    mem_free_and_null(&object->normals);
    object->normal_count = 0;
    const uint32_t count = object->vertex_count;
    if (count == 0 || !object->vertices)
        return;
    double* normals = static_cast<double*>(mem_alloc_zeroed(sizeof(double) * 3 * count));
    if (!normals)
        return;
    int32_t* twins = nullptr;
    if (object->material && object->material->texture) {
        twins = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * count));
        if (twins && !find_twins(object, twins))
            mem_free_and_null(&twins);
    }
    const double* v = object->vertices;
    for (uint32_t i = 0; object->triangles && i < object->triangle_count; ++i) {
        const int32_t* face = &object->triangles[3 * static_cast<size_t>(i)];
        if (face[0] < 0 || face[1] < 0 || face[2] < 0 || static_cast<uint32_t>(face[0]) >= count ||
            static_cast<uint32_t>(face[1]) >= count || static_cast<uint32_t>(face[2]) >= count)
            continue;
        const double* p0 = &v[3 * static_cast<size_t>(face[0])];
        const double* p1 = &v[3 * static_cast<size_t>(face[1])];
        const double* p2 = &v[3 * static_cast<size_t>(face[2])];
        const double a[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        const double b[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        if (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0)
            continue;
        for (int k = 0; k < 3; ++k) {
            add_to_normal(normals, face[k], n);
            if (twins && twins[face[k]] >= 0)
                add_to_normal(normals, twins[face[k]], n);
        }
    }
    mem_free(twins);
    for (uint32_t i = 0; i < count; ++i) {
        double* n = &normals[3 * static_cast<size_t>(i)];
        if (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0)
            n[0] = n[1] = n[2] = 1.0;
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length != 0.0) {
            n[0] /= length;
            n[1] /= length;
            n[2] /= length;
        }
    }
    object->normals = normals;
    object->normal_count = count;
}

void free_scene_arrays(ModelScene* scene)
{
    mem_free_and_null(&scene->objects);
    mem_free_and_null(&scene->materials);
    mem_free_and_null(&scene->textures);
}

} // namespace

int tds_read(TdsSource* source, size_t count, void* destination)
{
    if (!source)
        return 0;
    if (source->length - source->position < count) {
        source->position = source->length;
        return 0;
    }
    if (destination)
        std::memcpy(destination, source->data + source->position, count);
    source->position += count;
    return 1;
}

size_t tds_read_text(TdsSource* source, char* buffer)
{
    if (!source || !buffer)
        return 0;
    size_t consumed = 0;
    size_t kept = 0;
    while (consumed < kTextBytes && source->position < source->length) {
        const char c = static_cast<char>(source->data[source->position++]);
        ++consumed;
        if (c == '\0')
            break;
        if (kept < kTextBytes - 1)
            buffer[kept++] = c;
    }
    buffer[kept] = '\0';
    return consumed;
}

void tds_read_floats(size_t count, TdsSource* source, double* destination)
{
    if (!destination)
        return;
    for (size_t i = 0; i < count; ++i) {
        unsigned char bytes[4];
        if (!tds_read(source, 4, bytes)) {
            destination[i] = 0.0;
            continue;
        }
        const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        destination[i] = value;
    }
}

void tds_read_color24(double* colour, TdsSource* source)
{
    unsigned char bytes[3];
    if (!colour || !tds_read(source, 3, bytes))
        return;
    for (int k = 0; k < 3; ++k)
        colour[k] = bytes[k] / 255.0;
}

unsigned char* file_read_all(const char* path, int32_t* length)
{
    if (length)
        *length = 0;
    if (!path || !length)
        return nullptr;
    // No link is followed, and a pipe or device never blocks the open.
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    unsigned char* bytes = nullptr;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        info.st_size <= kTdsTextureMaxBytes)
        bytes = static_cast<unsigned char*>(mem_alloc_zeroed(static_cast<size_t>(info.st_size)));
    size_t got = 0;
    while (bytes && got < static_cast<size_t>(info.st_size)) {
        const ssize_t part = ::read(fd, bytes + got, static_cast<size_t>(info.st_size) - got);
        if (part < 0 && errno == EINTR)
            continue;
        if (part <= 0)
            break;
        got += static_cast<size_t>(part);
    }
    ::close(fd);
    if (!bytes || got != static_cast<size_t>(info.st_size)) {
        mem_free(bytes);
        return nullptr;
    }
    *length = static_cast<int32_t>(got);
    return bytes;
}

ModelTexture* tds_texture_for_name(ModelScene* scene, const char* file_name)
{
    if (!scene || !file_name)
        return nullptr;
    // Only a file beside the model: a name that climbs out of its folder or
    // starts at the root must not pull another file into the document.
    const char* base = last_component(file_name);
    if (!*base || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0)
        return nullptr;
    ModelTexture* free_slot = nullptr;
    for (uint32_t i = 0; scene->textures && i < scene->texture_count; ++i) {
        ModelTexture* texture = &scene->textures[i];
        if (!texture->file_name) {
            if (!free_slot)
                free_slot = texture;
            continue;
        }
        if (std::strcmp(texture->file_name, base) == 0)
            return texture;
    }
    if (!free_slot)
        return nullptr;
    int32_t size = 0;
    unsigned char* bytes = file_read_all(base, &size);
    char* name = bytes ? str_dup(base) : nullptr;
    if (!name) {
        mem_free(bytes);
        return nullptr;
    }
    free_slot->file_name = name;
    free_slot->bytes = bytes;
    free_slot->size = size;
    return free_slot;
}

void tds_compute_normals(ModelScene* scene)
{
    for (uint32_t i = 0; scene && scene->objects && i < scene->object_count; ++i)
        object_normals(&scene->objects[i]);
}

ModelScene* tds_load_scene(int32_t preview_length, size_t data_length, const unsigned char* data,
                           const unsigned char* preview)
{
    if (!data && data_length > 0)
        return nullptr;
    ModelScene* scene = static_cast<ModelScene*>(mem_alloc_zeroed(sizeof(ModelScene)));
    if (!scene)
        return nullptr;
    Walk count = {};
    walk_chunks(&count, data, data_length);
    bool failed = false;
    scene->objects = alloc_items<ModelObject>(count.objects, &failed);
    scene->materials = alloc_items<ModelMaterial>(count.materials, &failed);
    scene->textures = alloc_items<ModelTexture>(count.textures, &failed);
    if (failed) {
        free_scene_arrays(scene);
        mem_free(scene);
        return nullptr;
    }
    scene->texture_count = count.textures;
    Walk fill = {};
    fill.scene = scene;
    fill.object_slots = count.objects;
    fill.material_slots = count.materials;
    walk_chunks(&fill, data, data_length);
    scene->object_count = fill.objects;
    scene->material_count = fill.materials;
    scene->texture_count = used_texture_slots(scene);
    for (uint32_t i = 0; i < scene->object_count; ++i)
        drop_faces_past_vertices(&scene->objects[i]);
    tds_compute_normals(scene);
    scene_compute_bounds(scene);
    if (preview && preview_length > 0) {
        scene->preview = static_cast<unsigned char*>(mem_dup(preview, static_cast<size_t>(preview_length)));
        if (!scene->preview) {
            scene_free(scene);
            return nullptr;
        }
        scene->preview_size = preview_length;
    }
    return scene;
}
