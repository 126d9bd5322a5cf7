// An object's own drawing style as the figure text and the style panel see
// it: whether it has one, a copy of it, and which of its fields apply to the
// object's kind.
#pragma once

#include <cstdint>

struct FigObject;
struct ObjectStyle;

// The fields of an ObjectStyle that an object's kind uses.
enum StyleAttributeBits : uint32_t {
    STYLE_ATTR_POINTSHAPE = 0x1,
    STYLE_ATTR_ARROWSHAPE = 0x2,
    STYLE_ATTR_PENSIZE = 0x4,
    STYLE_ATTR_PENCOLOR = 0x8,
    STYLE_ATTR_FILLED = 0x10,     // the fill can be switched on and off
    STYLE_ATTR_FILLCOLOR = 0x20,
    STYLE_ATTR_ALPHAVARIANT = 0x40,
    STYLE_ATTR_GRIDLINES = 0x80,
};

// 1 when the object holds its own ObjectStyle; 0 when it has none or is null.
int obj_has_style(const FigObject* obj);
// Copies the object's style into out, or the defaults of objstyle_init when
// it has none. 1; 0 when either argument is null (out untouched).
int obj_get_style(const FigObject* obj, ObjectStyle* out);
// Writes the object's filled flag, or that of the defaults (0) when it has
// no style: 1. 0 with out set to 0 for a null object; 0 for a null out.
int obj_style_filled(const FigObject* obj, int32_t* out);
// The StyleAttributeBits that apply to the object's kind. A trace takes the
// mask of the object it traces, with the alpha variant added when that mask
// has the pen or fill colour; a group takes the fill bits of its members'
// masks plus pen size and colour. 0 for null and for kinds without a drawn
// style.
uint32_t obj_style_attribute_mask(const FigObject* obj);
