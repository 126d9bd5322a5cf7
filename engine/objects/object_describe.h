// Reading and editing the properties of one object through an
// ObjectDescriptor: the groups named in its mask are filled from the object
// or applied to it.
#pragma once

struct Figure;
struct FigObject;
struct ObjectDescriptor;

// Clears the descriptor (keeping its mask), then fills every group of the
// mask that applies to the object; texts handed out are copies owned by the
// descriptor. 1; 0 for a missing argument (the descriptor untouched) or when
// reading a group fails, and then the descriptor is cleared again but for
// its mask.
int fig_describe_object(Figure* fig, FigObject* obj, ObjectDescriptor* desc);
// Applies the groups of the mask, in a fixed order, to the object. A group
// that changes what the object computes from marks it changed, so that
// everything built on it is recomputed. 1 when every group applied; 0 for a
// missing argument, or at the first group whose setter fails (the groups
// before it stay applied). After a full success, the figure's change
// notification runs when anything changed or the data-view group was given.
int fig_apply_description(Figure* fig, const ObjectDescriptor* desc, FigObject* obj);
