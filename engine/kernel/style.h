// Drawing style records: the style an object keeps (ObjectStyle) and the
// style that travels by value with every drawing callback (DrawStyle).
#pragma once

#include <cstdint>

struct WorldRect;

struct ObjectStyle {
    int32_t pointshape;    // point marker 1-8
    int32_t arrowshape;    // line end 0-3
    double pencolor[4];    // red, green, blue, alpha in 0..1
    double pensize;
    int32_t filled;
    double fillcolor[4];
    int32_t alphavariant;  // traces: older samples drawn fainter
    int32_t hasgridlines;
};

// The object's style, then what the render pass adds for one call. Copied
// by value into every drawing call, never shared.
struct DrawStyle {
    int32_t pointshape;
    int32_t arrowshape;
    double pencolor[4];
    double pensize;
    int32_t filled;
    double fillcolor[4];
    int32_t alphavariant;
    int32_t hasgridlines;

    int32_t boxframe;        // frame around a text box: 0 none, 1 note, 2 text zone
    uint32_t flags;          // drawing state bits
    double depth_offset;     // depth bias of solids, view pixels
    double pulse_value;      // valid with flag 0x200000
    double animation_value;  // valid with flag 0x400000
    int32_t has_frame;       // 1: circles and discs follow the oblique frame below
    double frame_origin[2];  // figure units
    double frame_xaxis[2];   // image of the unit x vector
    double frame_yaxis[2];   // image of the unit y vector
};

// Sets the defaults of a new object style: point shape 3, opaque black pen
// of width 1, opaque black fill, nothing filled. Nothing for null.
void objstyle_init(ObjectStyle* style);
// The same defaults as objstyle_init; always answers 0.
int objstyle_reset(ObjectStyle* style);
// Copies the eight fields and answers dst; copying a record onto itself
// does nothing. Null when either is null.
ObjectStyle* objstyle_copy(ObjectStyle* dst, const ObjectStyle* src);
// Copies the four components of an RGBA colour: 1, or 0 when either is
// null.
int color_copy(const double* src, double* dst);

// A fresh draw style is all zero, so nothing shows until it is filled from
// an object or a style slot. Nothing for null.
void drawstyle_init(DrawStyle* style);
// Clears every field; nothing for null.
void drawstyle_reset(DrawStyle* style);
// Copies every field, the object style part and the further fields;
// nothing when either is null or both are the same record.
void drawstyle_copy(DrawStyle* dst, const DrawStyle* src);
// Clears dst, then copies src into it (dst stays clear for a null src).
void drawstyle_init_copy(DrawStyle* dst, const DrawStyle* src);

// The object style part of a draw style.
inline ObjectStyle* drawstyle_object_style(DrawStyle* style)
{
    return reinterpret_cast<ObjectStyle*>(style);
}
inline const ObjectStyle* drawstyle_object_style(const DrawStyle* style)
{
    return reinterpret_cast<const ObjectStyle*>(style);
}

// Stores the corners as given (x0, y0 minimum, x1, y1 maximum, not
// reordered): 1 when any of the four values changed, 0 when none did or
// the rectangle is null.
int rect_assign(WorldRect* rect, double x0, double y0, double x1, double y1);
