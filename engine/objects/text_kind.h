// The text family (kinds 44 to 51 and the macro-instance text 99): free
// texts, notes, text zones, glued labels, cell texts, question answers,
// axis texts and fraction texts. Each keeps one TextData, the box in which
// its markup is laid out, at a place that depends on its kind.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/number_value.h"

struct FigObject;
struct ObjectList;
struct FamilyOps;
struct TextTree;

// The box and markup of a text. Coordinates are figure units, y upwards.
struct TextData {
    double x, y;                     // the anchor: bottom-left corner of the box
    double width, height;            // never negative
    double min_width, min_height;    // floors of the box; 0 means none
    int32_t fixed_box;               // 1: the box keeps its size and the text wraps inside it
    char* content;                   // owned markup; null reads as empty
    TextTree* tree;                  // owned: the markup parsed once, with its layout; null until needed
    int32_t laid_out;                // 1 once sized from its tree; cleared when the markup changes
};

// A glued label (47): where it hangs on its object, then its text.
struct GlueTextData {
    double parameter;                // the anchor's place on the labelled object
    double offset_x, offset_y;       // text anchor minus the anchor point
    uint8_t detachable;
    uint8_t detached;                // 1: the text's own position holds
    int32_t on_thumb;
    TextData text;
    uint8_t free_placement;
};

// A text zone (46): its text, then the number it may stand for.
struct ZoneTextData {
    TextData text;
    int32_t numeric_mode;            // the zone takes numbers only
    int32_t is_number;               // 1 while the plain text reads as a number
    int32_t shows_value;             // 1 while it shows a value put into it
    NumberValue value;               // decimals survive a re-read of the text
};

// A cell text (48): the table cell it shows, then its text.
struct CellTextData {
    int32_t row, column;
    int32_t shown;                   // 1 while the cell is visible
    TextData text;
};

// An axis text (50): its role among the texts of a grid, then its text.
struct AxisTextData {
    int32_t role;
    TextData text;
};

enum TextHitPart : int32_t {
    TEXT_HIT_CORNER = 36,
    TEXT_HIT_EDGE = 37,
    TEXT_HIT_INSIDE = 38,
};

// The smallest box of a note or zone.
constexpr double TEXT_MIN_BOX_WIDTH = 0.25;
constexpr double TEXT_MIN_BOX_HEIGHT = 0.45;

// The text record of any text kind; null for any other object.
TextData* obj_text_data(FigObject* obj);
// The zone record of a text zone (46); null for any other object.
ZoneTextData* obj_zone_data(FigObject* obj);
GlueTextData* obj_glue_data(FigObject* obj);
CellTextData* obj_cell_text_data(FigObject* obj);

// ---- Constructors ---------------------------------------------------------------------------
// Each answers the new (or, where stated, an equal existing) text, or null
// for a missing list, parents that do not fit or no memory.

FigObject* obj_create_freetext(ObjectList* list);
// Minimum box 0.25 × 0.45 and a fixed box.
FigObject* obj_create_freetext_note(ObjectList* list);
// As a note, with an indeterminate value of 2 decimals.
FigObject* obj_create_freetext_zone(ObjectList* list);
// A label of the parents (the first decides what is labelled); an equal
// label of the same parents comes back while the list reuses objects.
FigObject* obj_create_gluetext(ObjectList* list, int32_t count, FigObject* const* parents);
// The text of one cell of a table (55); the same cell of the same table
// always gives back the same text.
FigObject* obj_create_celltext(ObjectList* list, FigObject* table, int32_t row, int32_t column);
FigObject* obj_create_dynamicmcq_text(ObjectList* list);
// An axis text of the axis and grid (the first an axis or the second a
// grid); the same role on the same pair gives back the same text. A role
// below 0 is not stored.
FigObject* obj_create_axistext(ObjectList* list, FigObject* axis, FigObject* grid, int32_t role);
FigObject* obj_create_fractionbar(ObjectList* list);

// ---- Box operations ----------------------------------------------------------------------------
// 1 done, 0 refused (nothing changed), as stated.

// Moves the anchor; a cell text keeps its cell's place and answers 1. 0 for
// a non-text or a point that is not finite.
int txt_set_position(FigObject* text, const Vec2* point);
// Places the text so that the side of its box facing the point lies at the
// offset from it: 1, or 0 as txt_set_position.
int txt_set_position_aligned(FigObject* text, const Vec2* offset, const Vec2* point);
// Stores the size raised to the positive floors: 0 for a negative or
// non-finite size.
int txt_set_size(FigObject* text, double width, double height);
// Floors of at least 0.25 × 0.45, then the size raised to them: 0 for a
// non-finite floor.
int txt_set_box_size(FigObject* text, double min_width, double min_height);
// Replaces the markup with a copy (null empties it): 0 for no memory.
int txt_set_markup(FigObject* text, const char* markup);
// 1 for a cell text and for a glued label that follows its object.
int txt_is_fixed(FigObject* text);
// 1 for a text that can be set right to left; 0 for glue and fraction texts,
// whose reading order follows what they show, and for any other object.
int txt_takes_direction(const FigObject* text);
// A zone shows a value put into it: the value (with the zone's own
// decimals) becomes its number. 0 for a non-zone or a missing value.
int zone_set_value(FigObject* zone, const NumberValue* value);
// The number a zone stands for (its own value record); null for any other
// object and for a zone whose text is no number.
const NumberValue* obj_zone_number(FigObject* zone);

// The text family's row and its parent rule.
extern const FamilyOps text_family_ops;
int txt_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
