// Drawing style records: the style an object keeps (ObjectStyle) and the
// style that travels by value with every drawing callback (DrawStyle).
#pragma once

#include <cstdint>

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

// The object's style, then what the render pass adds for one call.
struct DrawStyle {
    int32_t pointshape;
    int32_t arrowshape;
    double pencolor[4];
    double pensize;
    int32_t filled;
    double fillcolor[4];
    int32_t alphavariant;
    int32_t hasgridlines;

    int32_t boxframe;        // 0 none, 1 note frame, 2 zone frame
    uint32_t flags;          // drawing state bits
    double depth_offset;     // depth bias of 3D solids, pixels
    double pulse_value;      // valid with flag 0x200000
    double animation_value;  // valid with flag 0x400000
    int32_t has_frame;       // the oblique frame below applies to circles and discs
    double frame_origin[2];
    double frame_xaxis[2];
    double frame_yaxis[2];
};

// Sets the defaults of a new object style: point shape 3, opaque black pen
// of width 1, black fill, nothing filled.
void objstyle_init(ObjectStyle* style);
// Copies the eight fields; copying a record onto itself does nothing.
void objstyle_copy(ObjectStyle* dst, const ObjectStyle* src);

// A fresh draw style is all zero.
void drawstyle_init(DrawStyle* style);
void drawstyle_reset(DrawStyle* style);
// Copies every field, the object style part and the further fields.
void drawstyle_copy(DrawStyle* dst, const DrawStyle* src);
void drawstyle_init_copy(DrawStyle* dst, const DrawStyle* src);

// The object style part of a draw style.
inline ObjectStyle* drawstyle_object_style(DrawStyle* style)
{
    return reinterpret_cast<ObjectStyle*>(style);
}
