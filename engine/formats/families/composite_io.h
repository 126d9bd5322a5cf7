// What groups and fractions share in their creation records: their members
// follow as serials, and only one that nothing is built on and that holds
// no member yet can stand alone.
#pragma once

#include <cstdint>

#include "formats/io_family_table.h"

bool composite_io_link_members(FigureReadContext* context, FigObject* obj, RecordFields* f);
bool composite_io_write_values(TextBuf* record, FigObject* obj);
uint32_t composite_io_write_rules(const FigObject* obj);
