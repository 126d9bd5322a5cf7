// Containers (kinds 80 and 81): rectangular areas of the page that hold
// tokens, lay the free points among them out, and carry them along when the
// container moves.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;
struct FamilyOps;
struct HitPart;
struct KeyValueList;
struct ObjGeometry;

// Where a token stood when the offsets were last recorded: its offset from
// the container's position (relative 1) or its absolute position (0).
struct ContainerOffset {
    double dx;
    double dy;
    int32_t relative;
};

// Kind data of kinds 80 and 81. Corners, in this order: 0 = (x, y),
// 1 = (x, y − h), 2 = (x + w, y − h), 3 = (x + w, y), with the icon size in
// use while iconized.
struct ContainerData {
    Vec2 position;            // world position of the top-left corner
    double width;
    double height;
    int32_t member_count;
    FigObject** members;      // owned array; the tokens in the order they were added
    int32_t closed;
    int32_t iconized;
    int32_t opaque;
    int32_t grid_rows;        // both 0: no grid; at most CONTAINER_GRID_MAX_CELLS_PER_SIDE
    int32_t grid_columns;
    KeyValueList* properties; // owned, may be null
    double icon_width;        // also the minimum size
    double icon_height;
    double button_width;
    double button_height;
    ContainerOffset* offsets; // owned, one per member
};

// Hit parts of a container.
enum ContainerHitPart : int32_t {
    CONTAINER_HIT_CORNER = 39,  // index 0-3
    CONTAINER_HIT_SIDE = 40,    // index i: corner i to corner (i + 1) mod 4
    CONTAINER_HIT_INSIDE = 41,
    CONTAINER_HIT_BUTTON = 42,  // 42, 43, 44: buttons 0, 1, 2
};

// Called by the layout with a token and its target; answers 1 when it moves
// the token itself (an animation), 0 to let the layout move it.
typedef int (*ContainerMoveFn)(FigObject* token, const Vec2* target, void* user_data);

// The record of kinds 80 and 81; null for every other object.
ContainerData* obj_container_data(FigObject* obj);
// The same entry under its second name.
ContainerData* obj_container_data_dup(FigObject* obj);
// Clears the record, then icon size 1 × 1 and button size 0.25 × 0.25: 1;
// 0 for an object that is no container.
int obj_init_container(FigObject* obj);

// Puts the token in the container; it leaves any other container first
// (that one is marked changed). 1 also when it is there already. 0 for a
// missing token, a container argument that is no container, the container
// itself as token, a token that holds the container (directly or through
// the containers it holds), or no memory (the container is unchanged).
int obj_container_attach(FigObject* container, FigObject* token);
// Takes every occurrence of the token out of the container and clears its
// holder when it names the container: 1. For a missing or wrong container
// only the token's holder is cleared: 0. 0 for a missing token.
int obj_container_detach(FigObject* token, FigObject* container);
// Every token and everything built on a token takes the container's
// layers: 1; 0 for an object that is no container.
int obj_container_share_layers(FigObject* container);
// True when `holder` holds `obj` through a chain of containers.
bool obj_container_holds(FigObject* holder, FigObject* obj);

// Stored values; each answers 1, or 0 with its outputs zeroed for an object
// that is no container or a missing output.
int obj_container_position_data(FigObject* obj, Vec2* out);
// The icon size while iconized, else the size.
int obj_container_size_data(FigObject* obj, double* out_width, double* out_height);
int obj_container_rect_data(FigObject* obj, Vec2* out_corners /* [4] */);
// Button i (0, 1, 2): its four corners in corner order; 0 for another i.
int obj_container_button_data(FigObject* obj, Vec2* out_corners /* [4] */, int32_t index);
int obj_container_get_state(FigObject* obj, int32_t* out_closed, int32_t* out_iconized, int32_t* out_opaque);
int obj_container_grid_data(FigObject* obj, int32_t* out_rows, int32_t* out_columns);

// Each size is raised to the icon size: 1; 0 while iconized or for an
// object that is no container.
int obj_set_container_size_data(FigObject* obj, double width, double height);
// The most columns, and the most rows, of a container's token grid. A
// token shows a few pixels at least, so a page holds no more than a few
// hundred across; arranging the tokens makes a table of every cell, which a
// larger grid from a damaged text would make huge.
constexpr int32_t CONTAINER_GRID_MAX_CELLS_PER_SIDE = 256;
// Either count 0 or less stores no grid (both 0): 1; 0, with the grid left
// as it was, for no container or a count above
// CONTAINER_GRID_MAX_CELLS_PER_SIDE.
int obj_set_container_grid_data(FigObject* obj, int32_t columns, int32_t rows);
// 1; 0 for a missing point or record.
int obj_set_container_position_data(const Vec2* point, ContainerData* data);
// The three state values as given: 1; 0 for no container.
int obj_set_container_state_data(FigObject* obj, int32_t closed, int32_t iconized, int32_t opaque);

// A new text of the property list in *out (null when there is none): 1;
// 0 with null for an object that is no container, a missing out or no
// memory.
int obj_container_properties_text(char** out, FigObject* obj);
// An empty or missing text removes the list: 1. Otherwise the list is made
// when missing and the text parsed into it: 1; a failed parse removes the
// list: 0. 0 for an object that is no container.
int obj_set_container_properties(FigObject* obj, const char* text);
// The integer value of the name in the property list, 0 when absent or not
// a number; 0 for a missing list or name.
int32_t container_property_int(const ContainerData* data, const char* name);

// ---- Typed accessors ----------------------------------------------------------------------
// The getters first bring the container up to date and require it to be
// defined; on failure every supplied output is cleared (quads four zero
// corners). The setters mark the container changed when they store.

int obj_get_container_position(FigObject* obj, Vec2* out);
int obj_get_container_size(FigObject* obj, double* out_width, double* out_height);
int obj_get_container_rect(FigObject* obj, Vec2* out_quad);
// The open/close, iconize and opacity buttons' corners.
int obj_get_container_button_quad(FigObject* obj, Vec2* out_quad);
int obj_get_container_second_button_quad(FigObject* obj, Vec2* out_quad);
int obj_get_container_third_button_quad(FigObject* obj, Vec2* out_quad);
int obj_get_container_state(FigObject* obj, int32_t* out_closed, int32_t* out_iconized, int32_t* out_opaque);
int obj_get_container_grid(FigObject* obj, int32_t* out_columns, int32_t* out_rows);
// Kind 80 only, with a finite position: 1; else 0.
int obj_set_container_position(FigObject* obj, const Vec2* position);
// As the _data setters above, marking the container changed on success.
int obj_set_container_size(FigObject* obj, double width, double height);
int obj_set_container_state(FigObject* obj, int32_t closed, int32_t iconized, int32_t opaque);
int obj_set_container_grid(FigObject* obj, int32_t columns, int32_t rows);

// Lays the free, defined points among the tokens out: on the nearest free
// cell centres with a grid, inside the rectangle without one; then records
// the offsets. 1; 0 for an object that is no container (and 1 with nothing
// done for a container without tokens).
int obj_container_arrange(FigObject* container, ContainerMoveFn callback, void* user_data);
// Records where each token stands, relative to the position or absolute:
// 1; 0 for a missing record or no memory (the offsets are then dropped).
int container_record_offsets(int relative, ContainerData* data);
// Moves each token with a recorded offset to its place: 1; 0 for a missing
// record.
int container_move_members(ContainerData* data);
// The index of the cell centre nearest the point, the lowest of equal
// ones; −1 without cells or point.
int32_t container_nearest_cell(const Vec2* point, int32_t count, const Vec2* centres);

// Picking geometry of kinds 80 and 81 (the entries of the row).
int obj_container_distance(FigObject* obj, double* out_distance, const Vec2* point);
// ContainerHitPart in the small rectangle: buttons, corners, sides, inside,
// in that order; 0 with the hit cleared otherwise.
int obj_container_hit_part(const WorldRect* rect, FigObject* obj, HitPart* hit);
// 1 when a side meets the rectangle (a rectangle wholly inside does not);
// with a clip record each two-ended piece is stored, the last staying.
int obj_container_meets_rect(FigObject* obj, GeoCrossings* clip, const WorldRect* rect);
// 1 when the four corners' outline meets the quadrilateral.
int obj_container_meets_quad(FigObject* obj, const Vec2* quad);
// Recompute of kind 81: the position becomes the point, the tokens follow.
// 1, or 0 when the point has no coordinates.
int obj_compute_container_1pt(FigObject* obj);

extern const FamilyOps container_family_ops;
