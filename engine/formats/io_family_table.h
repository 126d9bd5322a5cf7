// The formats layer's row of a kind family: how the family's creation
// records are read and written, and what the figure reader and writer do
// for its objects. One constant row per built family, in the family's own
// file under formats/families/, listed in io_family_table.cpp; a kind is
// found through kFormatOps, an array by kind code.
//
// Every hook is optional. The dispatchers below call the hook when the
// object's family has a row with it and otherwise give the absent answer
// that each states.
#pragma once

#include <cstdint>

#include "formats/io_attribute_fields.h"
#include "formats/io_record_fields.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"

struct FigureReadContext;
struct FigureWriter;
struct ObjectList;

// Parents and values of a creation record. parents -1: every number after
// the serial is a parent; values -1: member serials follow, as many as the
// text holds.
struct CreationShape {
    int32_t parents;
    int32_t values;
    int32_t build = 0;  // given to the hook: the build of the text being read
};

// What a creation record names before its values are read.
struct CreationInput {
    ObjectList* list;
    int32_t kind;
    int32_t subkind;
    FigObject** parents;
    int32_t count;
    int search;  // 1: a built object may come back as an equal one already in the list
    int32_t build;  // the build of the text being read (its records' older forms)
};

// How the writer treats an object (the bits of write_rules).
// Has a free record, written when its parents are not.
constexpr uint32_t IO_WRITE_FREE = 0x1;
// Written free as soon as a parent stays out of the text.
constexpr uint32_t IO_WRITE_FREE_WITHOUT_PARENT = 0x2;
// Written free as soon as an object it refers to stays out of the text.
constexpr uint32_t IO_WRITE_FREE_WITHOUT_REFERENCE = 0x4;
// Its free record stands without the objects it refers to.
constexpr uint32_t IO_WRITE_FREE_ALONE = 0x8;
// In a selection whenever its first parent is.
constexpr uint32_t IO_WRITE_WITH_FIRST_PARENT = 0x10;

struct FormatFamilyOps {
    // The shape of the creation record of a kind and build subtype; false
    // for a kind or subtype without a creation record.
    bool (*creation_shape)(int32_t kind, int32_t subkind, const char* record, CreationShape* out);
    // Builds the object from its parents and the values in f; null when the
    // constructor gives nothing or a checking setter refuses (what the
    // record made is taken away again).
    FigObject* (*construct)(const CreationInput* in, RecordFields* f);
    // Links the members or tokens that end the record; false when one
    // cannot be linked.
    bool (*link_members)(FigureReadContext* context, FigObject* obj, RecordFields* f);
    // Appends the values of the creation record, each behind a comma.
    bool (*write_values)(TextBuf* record, FigObject* obj);
    // Builds the whole free record up to its ")": its command, serial and
    // values.
    bool (*write_free)(TextBuf* record, FigObject* obj, int short_codes);
    // The IO_WRITE_… bits of the object.
    uint32_t (*write_rules)(const FigObject* obj);
    // Writes, straight after the object, what the reader needs right behind
    // it: 1, or the writer's negative answer.
    int (*write_followers)(FigObject* obj, int32_t* counter, FigureWriter* writer);
    // Last step of a read object.
    void (*finish_read)(FigObject* obj);
    // Moves an object read from a pasted text, when it has a position of
    // its own.
    void (*offset)(FigObject* obj, double dx, double dy);
    // Appends the family's own attributes to its set_attributes record.
    void (*write_attributes)(AttributeWriter& w, FigObject* obj);
    // Applies one attribute; codes that are not the family's are passed
    // over. False only when memory runs out.
    bool (*read_attribute)(AttributeReader& r, int32_t code, const char* value);
    // Runs for each object of the family that a read created, once every
    // object of the read exists.
    void (*finish_after_all)(FigObject* obj);
    // 1: the creation record carries a script, whose references the reader
    // rewrites with every other script of the read.
    uint8_t has_script;
    // 1: the objects lie on no layer, and no layer attribute is written or
    // read for them.
    uint8_t no_layers;
};

struct FormatOpsTable {
    const FormatFamilyOps* ops[KIND_LAST + 1];
};
extern const FormatOpsTable kFormatOps;

// The row of a kind code; null for a code outside the engine's kinds or a
// family without a row.
inline const FormatFamilyOps* io_family_ops(int32_t kind)
{
    return static_cast<uint32_t>(kind) <= static_cast<uint32_t>(KIND_LAST) ? kFormatOps.ops[kind] : nullptr;
}

// Macro instances (kinds 90 to 113) are created by the macro family's
// record (create_macroinst) whatever family they belong to; every other hook
// of theirs is their family's.
extern const FormatFamilyOps macro_format_ops;
inline const FormatFamilyOps* io_creation_ops(int32_t kind)
{
    return obj_kind_is_macro_instance(kind) ? &macro_format_ops : io_family_ops(kind);
}

// ---- Dispatchers -----------------------------------------------------------------------------

// False (no creation record) without the hook.
inline bool io_family_creation_shape(int32_t kind, int32_t subkind, const char* record, CreationShape* out)
{
    const FormatFamilyOps* ops = io_creation_ops(kind);
    return ops && ops->creation_shape && ops->creation_shape(kind, subkind, record, out);
}

// Null without the hook.
inline FigObject* io_family_construct(const CreationInput* in, RecordFields* f)
{
    const FormatFamilyOps* ops = io_creation_ops(in->kind);
    return ops && ops->construct ? ops->construct(in, f) : nullptr;
}

// True (nothing to link) without the hook.
inline bool io_family_link_members(FigureReadContext* context, FigObject* obj, RecordFields* f)
{
    const FormatFamilyOps* ops = io_family_ops(obj->kind);
    return !ops || !ops->link_members || ops->link_members(context, obj, f);
}

// True (no values) without the hook.
inline bool io_family_write_values(TextBuf* record, FigObject* obj)
{
    const FormatFamilyOps* ops = io_creation_ops(obj->kind);
    return !ops || !ops->write_values || ops->write_values(record, obj);
}

// False (no free record) without the hook.
inline bool io_family_write_free(TextBuf* record, FigObject* obj, int short_codes)
{
    const FormatFamilyOps* ops = io_family_ops(obj->kind);
    return ops && ops->write_free && ops->write_free(record, obj, short_codes);
}

// 0 (written only with its parents) without the hook.
inline uint32_t io_family_write_rules(const FigObject* obj)
{
    const FormatFamilyOps* ops = io_family_ops(obj->kind);
    return ops && ops->write_rules ? ops->write_rules(obj) : 0;
}

// 1 (nothing follows) without the hook.
inline int io_family_write_followers(FigObject* obj, int32_t* counter, FigureWriter* writer)
{
    const FormatFamilyOps* ops = io_family_ops(obj->kind);
    return ops && ops->write_followers ? ops->write_followers(obj, counter, writer) : 1;
}

// Nothing without the hook.
inline void io_family_finish_read(FigObject* obj)
{
    const FormatFamilyOps* ops = io_family_ops(obj->kind);
    if (ops && ops->finish_read)
        ops->finish_read(obj);
}

// Nothing (the object stays where it is) without the hook.
inline void io_family_offset(FigObject* obj, double dx, double dy)
{
    const FormatFamilyOps* ops = io_family_ops(obj->kind);
    if (ops && ops->offset)
        ops->offset(obj, dx, dy);
}

// Nothing without the hook.
inline void io_family_write_attributes(AttributeWriter& w, FigObject* obj)
{
    const FormatFamilyOps* ops = io_family_ops(obj->kind);
    if (ops && ops->write_attributes)
        ops->write_attributes(w, obj);
}

// True (the attribute passed over) without the hook.
inline bool io_family_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    const FormatFamilyOps* ops = io_family_ops(r.obj->kind);
    return !ops || !ops->read_attribute || ops->read_attribute(r, code, value);
}

// False (on layers like any object) without a row.
inline bool io_family_no_layers(const FigObject* obj)
{
    const FormatFamilyOps* ops = io_family_ops(obj->kind);
    return ops && ops->no_layers;
}

// Nothing without the hook.
inline bool io_family_has_finish_after_all(const FigObject* obj)
{
    const FormatFamilyOps* ops = io_family_ops(obj->kind);
    return ops && ops->finish_after_all;
}
inline void io_family_finish_after_all(FigObject* obj)
{
    const FormatFamilyOps* ops = io_family_ops(obj->kind);
    if (ops && ops->finish_after_all)
        ops->finish_after_all(obj);
}

// False (no script of its own in its creation record) without a row.
inline bool io_family_has_script(const FigObject* obj)
{
    const FormatFamilyOps* ops = io_family_ops(obj->kind);
    return ops && ops->has_script;
}
