#include "render/gl_pass.h"

namespace {

int32_t current_pass = 0;

}  // namespace

void gl_set_render_pass(int32_t pass)
{
    current_pass = pass;
}

int32_t gl_get_render_pass(void)
{
    return current_pass;
}
