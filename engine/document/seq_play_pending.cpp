#include "document/seq_play_pending.h"

#include "document/doc_record.h"
#include "document/seq_record.h"
#include "kernel/figure.h"

// Without a player nothing is ever loaded: only the stop of what the
// document still shows is carried out.
int seq_control(Figure* fig, int32_t request, int32_t /*number*/)
{
    if (!fig || !fig->document || request != 0)
        return 0;
    return seq_stop_playback(fig->document);
}

int seq_pointer_position(const Figure* /*fig*/, double* /*x*/, double* /*y*/)
{
    return 0;
}
