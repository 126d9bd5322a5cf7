// The class code of each object kind: what the host sees as an object's
// kind in a property read, and what chooses the document's default style
// slot for a new object.
#pragma once

#include <cstdint>

// The class code (0-95) of an object kind; 0, which means no class, for
// kind 0 and for every code that names no engine kind.
int32_t style_class_of_kind(int32_t kind);
