// Style classes: the class code of each object kind, which the host sees as
// the object's kind and which chooses the document's default style slot.
#pragma once

#include <cstdint>

// The class code 0-95 of an object kind; 0 for a kind without one.
int32_t style_class_of_kind(int32_t kind);
