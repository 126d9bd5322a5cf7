// The parts of copying one object onto another that go beyond the family's
// own copy. They arrive with the modules of the kinds they concern.

#include "kernel/kinds/family_services.h"

int obj_copy_data_options(FigObject* /*dst*/, FigObject* /*src*/, int /*with_content*/, int /*number_mode*/,
                          int /*with_extras*/)
{
    return 1;
}

int obj_move_defining_points(FigObject* /*dst*/, FigObject* /*src*/)
{
    return 0;
}
