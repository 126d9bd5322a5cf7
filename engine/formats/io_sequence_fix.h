// Identifier renumberings carried into recorded sequences. A sequence
// object keeps its stages as figure texts that name objects by identifier;
// when a read gives the objects of a paste or a merge fresh identifiers,
// the stage texts must name the fresh ones for the sequence to find its
// objects when it plays.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;
struct IdRemap;
struct ObjectList;

// The figure text with the remap applied to its objects' identifiers and to
// the identifiers their action scripts name; a new terminated text
// (mem_free), or null when the text cannot be read or written back or for
// a null argument.
char* io_remap_figure_text(Figure* fig, const char* text, const IdRemap* remap);
// Rewrites the stage texts of the sequence object's XML through the remap.
// 1 when done or when the remap is empty or null; 0 for a null figure,
// an object that is no sequence, or a text or stage that cannot be read or
// written back (the sequence is then left as it was).
int io_remap_sequence_object(Figure* fig, FigObject* sequence, const IdRemap* remap);
// Hands the remap to every sequence object of the list that the last read
// gave a serial. 1 when each of them took it; 0 when one could not (the
// others are still remapped) or for a null figure or list.
int io_fix_read_sequences(Figure* fig, ObjectList* list, const IdRemap* remap);
