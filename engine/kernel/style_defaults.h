// The style a new object starts with: the document's default style of its
// class when the document has one, else the kernel's own style for its
// kind.
#pragma once

struct Figure;
struct FigObject;

// Gives the object the kernel's own style for its kind, keeping its fill
// colour and grid-line flag: 1; 0 for null or when the style cannot be
// stored (memory).
int obj_apply_builtin_style(FigObject* obj);

// Gives a new object its default style: a facet whose first parent is a
// polyhedron or a net takes that solid's style filled; an edge whose first
// parent is a polygon takes the polygon's style unfilled; any other object
// the style the figure's default-style hook gives for its class code, or its
// built-in style when there is no hook, no class or the hook answers 0.
// Except for the built-in style, the style is stored as fig_set_object_style
// stores it, so a polygon's edges and a composite's members follow. 1 when a
// style was stored; 0 for a null figure or object, an object with no style
// to start from, or when the style cannot be stored.
int fig_apply_default_style(Figure* fig, FigObject* obj);
