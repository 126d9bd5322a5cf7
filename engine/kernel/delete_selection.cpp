#include "kernel/delete_selection.h"

// Nothing is deleted until the selection rules are in place.
int fig_delete_selection(Figure* fig)
{
    (void)fig;
    return 0;
}
