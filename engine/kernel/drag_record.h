// The drag record of the figure: what one press of the main button drags.
// The drag start fills it once per press, each move reads it and updates
// the grab offsets and handle fields, the release performs the drop and
// empties it. The feedback drawn while dragging (markers, segments, the
// container outline, the hint picture, labels and their style) is the
// figure's FigFeedback, shared with the hover pass.
//
// The record lives in the kernel because every object that leaves the
// figure must leave it too (fig_forget_object).
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

// A counted array of objects; the drag owns the array, never the objects.
struct DragList {
    int32_t count;
    int32_t capacity;
    FigObject** items;
};

// Keeps the offset between an object's position and the pointer, taken at
// the first move (grabbed set from then on).
struct DragGrab {
    uint8_t on;       // the press took the object for a grab move
    uint8_t grabbed;  // the offset is known
    Vec2 offset;
};

struct DragHandles {
    DragGrab text;
    Vec2 textStart;                 // position of a text moved alone at press
    FigObject* textDropTarget;      // the text under a dragged text
    FigObject* numberByLabel;       // a number dragged out by its label

    DragGrab image;
    uint8_t imageResize;
    int32_t imageHandle;
    uint8_t imageAspectKnown;
    double imageAspect;

    DragGrab button;
    FigObject* pressedButton;
    uint8_t buttonPressed;
    FigObject* buttonDragObject;    // the button a long press turned into a drag

    DragGrab slider;
    FigObject* sliderThumbObject;
    uint8_t sliderThumb;
    uint8_t onSlider;
    uint8_t sliderValueKnown;
    double sliderStartValue;
    uint8_t sliderResize;

    DragGrab question;
    FigObject* answerObject;
    int32_t answerPart;
    int32_t answerIndex;
    uint8_t answerPressed;
    uint8_t questionResize;

    DragGrab table;
    uint8_t tableResize;
    FigObject* tableSelection;
    int32_t tableRow, tableColumn;
    uint8_t tableBorder;
    int32_t borderRow, borderColumn;  // -1 for the index not dragged

    DragGrab chart;
    uint8_t chartResize;

    DragGrab grid;
    uint8_t gridEdge;
    int32_t gridSide;               // 0 left, 1 bottom, 2 right, 3 top
    uint8_t gridCorner;
    int32_t gridCornerIndex;        // 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right
    uint8_t gridOrigin;

    uint8_t axisScale;
    double axisStart;               // sub-part times the axis unit

    int32_t lineDirection;          // 0, 1 or 2 (the other axis follows)

    uint8_t solidHeight;
    double solidValue;
    double solidDisplacement;
    uint8_t solidStartKnown;
    double solidStart;

    uint8_t netFold;
    int32_t netFacet;
    double netGrab[3];
    double netFoldAngle;

    uint8_t lineEnd;
    int32_t lineEndIndex;           // 1 or 2

    uint8_t boxCorner;
    int32_t boxCornerIndex;
    uint8_t zoneEdge;
    int32_t zoneEdgeIndex;

    DragGrab container;
    uint8_t containerResize;
    uint8_t containerBar[3];
    uint8_t containerAnyBar;
    uint8_t tokenDrag;              // the moved list is sorted for dropping
    FigObject* dropContainer;

    DragGrab calculator;
    FigObject* calculatorKeyObject;
    int32_t calculatorKey;
    uint8_t calculatorKeyPressed;
    FigObject* calculatorResult;    // label made from the display while dragged
    uint8_t calculatorResultCreated;

    FigObject* templateCopy;
};

struct DragState {
    uint8_t dragMoved;      // a drag routine changed something during this press
    uint8_t objectDrag;     // the press found candidates under the pointer
    uint8_t dragChosen;     // the moved list is the chosen object itself
    uint8_t rotationMode;   // the press hit the rotation handle
    uint8_t viewPanned;     // the view is being panned
    Vec2 pressPoint;
    Vec2 lastPoint;
    Vec2 pressBoxPoint;
    Vec2 lastBoxPoint;
    uint8_t detachPiece;    // detach the dragged piece at the next move
    uint8_t buttonDragged;  // the press on a button became a drag of it
    DragList moved;
    DragList rotated;
    DragList templates;
    DragList pieces;
    Vec2 rotationRef;
    Vec2 rotationCentre;
    double rotationAngle;   // radians applied during this press
    Vec2 pieceBase;
    DragList pieceLeaves;   // the leaves holding a piece drag cache
    FigObject* snapSource;
    FigObject* snapTarget;
    DragHandles handles;
};

// The figure's drag record, made zeroed on first use; null for a missing
// figure or when memory runs out.
DragState* fig_drag_state(Figure* fig);

// Appends an object to a drag list (growing it); 1, or 0 for missing
// arguments or when memory runs out.
int drag_list_add(DragList* list, FigObject* obj);
// True when the list holds the object.
bool drag_list_contains(const DragList* list, const FigObject* obj);
// Frees the array and zeroes the list.
void drag_list_free(DragList* list);

// Takes an object that leaves the figure out of the drag: every list that
// holds it is emptied, the snap pair is cleared when it names it, and every
// press target naming it is cleared (a calculator result also sets its
// created flag). Nothing for a missing figure, record or object.
void fig_drag_forget_object(Figure* fig, FigObject* obj);
