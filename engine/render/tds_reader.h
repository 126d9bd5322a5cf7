// Reading 3D Studio (3DS) files into scenes: meshes, materials and texture
// file names, with smooth vertex normals.
//
// A 3DS file is a tree of chunks: a 16-bit identifier, a 32-bit length that
// counts the chunk's own 6-byte header, then the content (all numbers
// little-endian). The reader walks the tree twice: once to count objects,
// materials and texture names, once to fill arrays of exactly those sizes.
//
// A damaged tree ends the reading where the damage starts, as if the file
// ended there: a chunk shorter than its header, a chunk that runs past its
// parent, a nesting the count walk does not see (a material, texture or
// object inside an object or a mesh). What was read before stays. A file
// cut short is read up to its end. A list whose count claims more items
// than its chunk holds gives the items it holds; a face naming a vertex
// its object lacks is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

struct ModelScene;
struct ModelTexture;

// Bytes being read: data[position] up to data[length].
struct TdsSource {
    const unsigned char* data;
    size_t length;   // the end of what may be read
    size_t position; // never beyond length
};

// A texture file larger than this is not read: a model's texture is an
// image, and a document must not swallow whatever a name points to.
constexpr int64_t kTdsTextureMaxBytes = 64 * 1024 * 1024;

// A new scene read from the 3DS bytes, with normals and bounds computed and,
// when preview bytes and a positive preview length are given, a copy of the
// preview. A damaged file gives what was read before the damage (possibly
// nothing). Null when memory runs out for the arrays or the record, or
// for a null data pointer with a positive length.
ModelScene* tds_load_scene(int32_t preview_length, size_t data_length, const unsigned char* data,
                           const unsigned char* preview);

// The scene's texture whose file name is the last component of file_name
// ("\" and "/" both separate it), or one taken from the scene's free texture
// slots (those without a file name; the texture count is the number of
// slots) holding the whole content of that component opened as a regular
// file, not a link, of the process's current folder. Null when the name has
// no last component, the file cannot be read (missing, a link, a folder,
// larger than kTdsTextureMaxBytes, empty), no slot is free, memory runs out,
// or an argument is null.
ModelTexture* tds_texture_for_name(ModelScene* scene, const char* file_name);

// 1 when count bytes were copied into destination (which may be null to skip
// them) and the position moved past them; 0 when fewer remain, the position
// then moves to the end and destination is unchanged. 0 for a null source.
int tds_read(TdsSource* source, size_t count, void* destination);
// Reads a zero-terminated text of at most 256 bytes into buffer (256 bytes):
// a text without its zero in those bytes, or cut by the end, keeps its first
// 255 bytes. Answers the bytes consumed, the zero included; 0 for a null
// argument.
size_t tds_read_text(TdsSource* source, char* buffer);
// Reads count little-endian floats into doubles; those past the end are 0.
void tds_read_floats(size_t count, TdsSource* source, double* destination);
// Reads three bytes as a colour, each divided by 255; the colour stays as it
// was when fewer than three bytes remain.
void tds_read_color24(double* colour, TdsSource* source);

// Gives every object one unit normal per vertex: the sum of the (unscaled)
// normals of the faces around it, also those around a vertex at exactly the
// same position when the object's material has a texture (a texture seam
// splits a vertex in two that must still shade as one). A vertex on no face,
// or only on flat ones, gets (1, 1, 1)/√3. An object whose normals cannot be
// allocated is left without normals. Nothing for null.
void tds_compute_normals(ModelScene* scene);

// A new block with the whole content of the regular file at path (not a
// link, at most kTdsTextureMaxBytes bytes) and its length in *length; null
// with *length 0 when it cannot be read, is not a regular file, is empty or
// too large, or an argument is null.
unsigned char* file_read_all(const char* path, int32_t* length);
