// TEMPORARY: a least definition so the layer operations link before the
// script references arrive; delete this file when script_refs.cpp is merged.
#include "document/script_refs.h"

void doc_clear_layer_references(DocRecord* doc, int32_t layer_id)
{
    (void)doc;
    (void)layer_id;
}
