// Sliders (kind 86): a number that the student sets by dragging a thumb
// along a track. A slider has no parents; its value lives in its own data
// and is always within its range and, when stepped, on one of its steps.
// The layout of frame, thumb and track is worked out again whenever the
// slider is recomputed.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/number_value.h"

struct FamilyOps;
struct FigObject;
struct HitPart;
struct ObjectList;
struct WorldRect;
struct GeoCrossings;

// Ids of the layout parts.
enum SliderPartId : int32_t {
    SLIDER_PART_THUMB = 1,
    SLIDER_PART_BAR = 2,
};

// Hit parts of a slider.
enum SliderHitPart : int32_t {
    SLIDER_HIT_CORNER = 48,  // index1: the frame corner, 0 to 3
    SLIDER_HIT_EDGE = 49,    // index1: the frame edge from that corner to the next
    SLIDER_HIT_INSIDE = 50,
    SLIDER_HIT_PART = 51,    // index1: the SliderPartId under the query's centre
};

// One rectangle of the layout, y growing upwards (top > bottom).
struct SliderPart {
    int32_t id;  // SliderPartId
    double left, bottom, right, top;
};

// The kind data of kind 86.
struct SliderData {
    double x, y;              // top-left corner of the track
    double width, height;     // positive; horizontal when height ≤ width
    NumberValue value;        // within [minimum, maximum], on a step when stepped
    double minimum, maximum;  // minimum < maximum
    int32_t stepped;          // 0 or 1
    int32_t steps;            // at least 2
    double thumb_length;      // along the track
    double thumb_thickness;
    double track_thickness;
    double margin;            // the frame reaches this far past both ends of the track
    double centring;          // where thumb and track sit across the slider, 0 to 1
    Vec2 frame[4];            // top-left, bottom-left, bottom-right, top-right
    int32_t part_count;       // 0 before the first layout, then 2
    SliderPart* parts;        // owned: the thumb, then the track bar
    int32_t horizontal;       // 1 when height ≤ width
};

// The slider data of kind 86; null for any other object.
SliderData* obj_slider_data(FigObject* obj);

// ---- Constructors -------------------------------------------------------------------------
// Gives a new slider its defaults (width 5, height 0.35, range −5 to 5,
// stepped with 11 steps, value 0) and lays it out: 1; 0 for a non-slider or
// when the layout cannot be allocated.
int obj_init_slider(FigObject* slider);
// A new slider with the defaults at the origin; null for a missing list or
// no memory.
FigObject* obj_create_freeslider(ObjectList* list);

// ---- Value and range ----------------------------------------------------------------------
// The value within the range: at or beyond an end, that end; stepped, the
// nearest step (a tie at half a step goes to the lower one); else v itself.
// Works in constant time whatever the step count. The data's value only.
double slider_snapped(const SliderData* d, double v);
// Stores slider_snapped(v) as the value: 1; 0 for missing data or a value
// that is no finite number (the old value stays).
int slider_set_value(double value, SliderData* d);
// 0 unless minimum < maximum (both finite); else stores them, snaps the
// value again and answers 1.
int slider_set_range(FigObject* slider, double minimum, double maximum);
// Stores max(n, 2) and snaps the value: 1; 0 for a non-slider.
int slider_set_steps(FigObject* slider, int32_t n);
// Stores the flag (any non-zero is 1) and snaps the value: 1; 0 for a
// non-slider.
int slider_set_stepped(FigObject* slider, int flag);
// Size (both finite and positive) with the orientation following it, and
// the corner: 1; 0 for a non-slider or a refused value.
int slider_set_size(FigObject* slider, double width, double height);
int slider_set_position(FigObject* slider, const Vec2* corner);
// Takes the record's kind, its length and time exponents for a plain kind
// only, and its value through slider_set_value: 1; 0 for a non-slider or a
// missing record.
int slider_set_number(FigObject* slider, const NumberValue* record);
// The value at the pointer: along the track from the corner, as a share of
// the length, mapped onto the range and snapped: 1; 0 for a non-slider or a
// missing point.
int slider_drag_to(FigObject* slider, const Vec2* point);
// The value record inside; null for a non-slider.
NumberValue* slider_value_record(FigObject* slider);

// ---- Layout and outline -------------------------------------------------------------------
// Works out frame, thumb and track bar from size, value and constants: 1;
// 0 for missing data or when the part array cannot be allocated.
int slider_layout(SliderData* d);
// A copy of the four frame corners: 1; 0 with zeroed corners for a
// non-slider or a missing out.
int slider_frame(FigObject* slider, Vec2* out /* [4] */);
// The band the thumb covers across the whole frame, corners as the frame's
// order goes: 1; 0 with zeroed corners when there is no thumb part.
int slider_thumb_rect(FigObject* slider, Vec2* out /* [4] */);
// The parameter of the frame outline's point nearest to the point: 1; 0 for
// a non-slider or a missing argument.
int slider_project_point(FigObject* slider, const Vec2* point, double* out_t);
// Whether the frame meets the query rectangle (a query corner in the frame,
// or a frame edge across the query); with a collector the crossings are
// appended and the answer says whether there were any. 0 for a non-slider.
int slider_emit_geometry(const WorldRect* rect, GeoCrossings* collector, FigObject* slider);
// The part under the query: a layout part under its centre (51, thumb
// first), else a frame corner in it (48), else a frame edge across it (49),
// else its centre inside the frame (50). 1 with *out set; 0 with *out
// cleared when nothing is hit or an argument is missing.
int slider_hit_part(FigObject* slider, const WorldRect* rect, HitPart* out);

// ---- Typed accessors ----------------------------------------------------------------------
// Getters bring the slider up to date and answer 1 with the value, or 0
// with their outputs cleared for a non-slider, an undefined slider or a
// missing output.
int obj_get_slider_position(FigObject* obj, Vec2* out);
int obj_get_slider_size(FigObject* obj, double* out_width, double* out_height);
int obj_get_slider_value(FigObject* obj, double* out);
int obj_get_slider_range(FigObject* obj, double* out_min, double* out_max);
// The step count.
int obj_get_slider_tick_count(FigObject* obj, int32_t* out);
// The stepped flag.
int obj_get_slider_constraint(FigObject* obj, int32_t* out);
// The horizontal flag.
int obj_get_slider_flag(FigObject* obj, int32_t* out);
// The frame corners, in slider_frame's order.
int obj_get_slider_layout(FigObject* obj, Vec2* out_quad);
// The layout parts (borrowed) and their count; null and 0 on failure.
const SliderPart* obj_get_slider_parts(FigObject* obj, int32_t* out_count);
// Setters answer 1 when stored and mark the slider changed, 0 for a
// non-slider or a refused value (as the slider_set_… of the same meaning).
int obj_set_slider_position(FigObject* obj, const Vec2* position);
int obj_set_slider_size(FigObject* obj, double width, double height);
int obj_set_slider_range(FigObject* obj, double minimum, double maximum);
int obj_set_slider_tick_count(FigObject* obj, int32_t n);
int obj_set_slider_constraint(FigObject* obj, int on);
// Sets the value through the snapping of slider_set_value.
int obj_set_slider_value(FigObject* obj, double value);

// ---- Family operations --------------------------------------------------------------------
extern const FamilyOps slider_family_ops;
