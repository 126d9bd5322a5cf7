#include "tools/tool_hover.h"

int tool_refresh_hover(Figure* fig)
{
    return fig ? 1 : 0;
}
