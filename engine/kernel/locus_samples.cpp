#include "kernel/locus_samples.h"

#include <cstdlib>
#include <cstring>

LocusSample* locus_insert_sample(double t, LocusSample* after, LocusSampleList* list, const Vec2* point)
{
    if (!list)
        return nullptr;
    LocusSample* s = list->spare;
    if (s)
        list->spare = s->next;
    else if (!(s = static_cast<LocusSample*>(std::malloc(sizeof(LocusSample)))))
        return nullptr;
    std::memset(s, 0, sizeof *s);
    s->t = t;
    if (point)
        s->point = *point;
    else
        s->invalid = 1;
    LocusSample** link = after ? &after->next : &list->head;
    s->next = *link;
    *link = s;
    return s;
}

void locus_recycle_samples(LocusSampleList* list)
{
    if (!list || !list->head)
        return;
    LocusSample* last = list->head;
    while (last->next)
        last = last->next;
    last->next = list->spare;
    list->spare = list->head;
    list->head = nullptr;
}

void locus_free_samples(LocusSample* head)
{
    while (head) {
        LocusSample* next = head->next;
        std::free(head);
        head = next;
    }
}

int locus_pair_drawable(const LocusSample* s)
{
    return s && s->next && !s->invalid && !s->break_after && !s->next->invalid;
}
