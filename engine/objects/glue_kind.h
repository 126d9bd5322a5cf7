// Glued labels (kind 47): a text that hangs beside the object it labels.
// The label keeps a parameter locating an anchor on its first parent and
// an offset from that anchor to its own box corner; the anchor follows the
// object, and a drag slides the anchor along the object while the offset is
// held within reach of it, unless the label may come away.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;
struct GlueTextData;

// How far a dragged label's nearest box point may stay from its anchor
// (near) and how far it must go before a detachable label comes away (far).
struct GlueLimits {
    double near_limit;
    double far_limit;
};

// The limits of the label: (1.0, 1.5) for an angle label, (1.5, 2.5) for a
// distance or length label, (1.0, 2.0) otherwise; the last for a non-label.
GlueLimits glue_limits(FigObject* label);

// Fills the glue fields of a new label from its parents: detachable with
// more than one parent, a distance label at the middle of its segment, a
// label of a lone free number, expression, 3D object or composite detached
// from the start, a question's label neither. 1; 0 for a non-label.
int glue_init(FigObject* label);

// The recomputation of kind 47: places the box at anchor + offset, or for
// a detached label takes the offset from where the box stands. 1 defined;
// 0 when the anchor cannot be found (a detached label stays defined).
int glue_recompute(FigObject* label);

// The anchor point on the labelled object at the parameter: 1; 0 when the
// parameter lies off a ray or segment, the object has no such point or an
// argument is missing. *pushed (may be null) tells whether a coordinate
// frame was pushed for it, which the caller then pops with geo_pop_frame;
// nothing stays pushed on failure.
int glue_anchor_at(FigObject* label, double parameter, Vec2* out, int* pushed);

// The move of a label to the requested box corner: slides the anchor to the
// object's point nearest the box centre, then keeps, limits or releases the
// offset (see glue_limits). The next recomputation places the box. An
// object that offers no anchor now leaves the glue as it was and the box
// where asked. 1; 0 for a non-label, a point that is not finite, or an
// undefined labelled object under a label that still follows it.
int glue_move_to(FigObject* label, const Vec2* point);

// For a detachable label: glued 0 lets moves place it exactly; glued 1
// after that keeps it where it stands, detached. 1 when stored; 0 for a
// non-label or a label that cannot come away.
int glue_set_glued(FigObject* label, int glued);

// The box corner minus the offset, for a label that follows its object: 1;
// 0 with zeros when detached or not a label.
int glue_get_anchor(FigObject* label, Vec2* out);

// The point of the box nearest to the anchor, as fractions (u, v) of the
// box width and height: 1; 0 with zeros for a box without positive size,
// a detached label or a non-label.
int glue_attach_point(FigObject* label, Vec2* out);

// The kernel's accessors obj_get_glue_offset, obj_get_glue_relative_position,
// obj_set_glue_text_flag and obj_set_glue_text_mode are defined with these.
