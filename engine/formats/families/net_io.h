// The net's text: its faces and hinges as one string of the figure text.
//   node(ID,COUNT,(x,y),(x,y),...);      one face, its outline in order
//   link(CHILD,PARENT,ANGLE,(x,y),(x,y));  the hinge above CHILD, flat
// Faces come in node order, each followed at once by the hinge above it.
// Numbers are written in the figure text's number form and never depend on
// the C locale.
#pragma once

#include <cstdint>

struct FigObject;
struct NetData;

// A new text of the net (the caller frees it with mem_free); an empty net
// gives an empty text. 1; 0 and null for another object, when a face has an
// id ≤ 0 or fewer than three corners, or when a hinge does not lead to a
// face with an id, or when memory runs out.
int obj_net_write_text(FigObject* obj, char** out);

// Reads the text into an empty net: 1 with the faces and hinges when they
// form one tree (one root, every face reached from it); a missing or empty
// text gives an empty net. 0, the net left empty, for a net that already
// had faces, an entry that does not read (an id or count outside the 32-bit
// range, a count larger than the entry can hold, a number that is not
// finite, a point short), an unknown or repeated id, a face hung twice, or
// hinges that are not one tree.
int net_read_text(NetData* net, const char* text);
