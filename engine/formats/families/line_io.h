// The extent attribute that every object with line data carries: lines and
// vectors share it.
#pragma once

#include <cstdint>

#include "formats/io_attribute_fields.h"

// Appends the line's extent (the smart-line setting) for a line or ray
// mode; nothing for a segment or an object without line data.
void line_io_write_attributes(AttributeWriter& w, FigObject* obj);
// Applies the extent attribute; every other attribute is passed over.
// False only when memory runs out.
bool line_io_read_attribute(AttributeReader& r, int32_t code, const char* value);
