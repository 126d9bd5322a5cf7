/*
 * Has the figure describe the object in a scratch number descriptor and reads the answer from two
 * of its flags.
 */
#include "document/indexed_number.h"

#include "document/doc_lifecycle.h"
#include "document/object_index.h"
#include "kernel/object_descriptor.h"

int doc_indexed_number_needs_decimals(DocRecord* doc, int32_t position)
{
    Figure* fig = doc ? doc_get_figure(doc) : nullptr;
    if (!fig)
        return 0;
    ObjectDescriptor desc;
    objdesc_init(&desc, DESC_NUMBER);
    int needs = 0;
    if (fig_get_object_info(fig, position, &desc))
        needs = desc.number_coordinate || desc.number_equation_coefficient ? 1 : 0;
    // Runs after a failed lookup too, to pair with the init.
    objdesc_free(&desc);
    return needs;
}
