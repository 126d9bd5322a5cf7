// Bringing a list up to date visits only the objects made out of date, in
// list order: the computations, their order and what stays out of date
// must be those of a scan over the whole list. Each scenario runs twice on
// fresh lists, once through the queue and once through a scan (a filter
// that accepts every object), and the two logs are compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"
#include "kernel/random15.h"
#include "kernel/walk_scratch.h"
#include "support/counting_family.h"
#include "support/queue_check.h"

namespace {

struct Scene {
    ObjectList* list = nullptr;
    std::vector<FigObject*> objects;  // by creation; null once deleted
    // Done once from inside the computation of object `acts_at`: deleting
    // object `deletes` (when not -1), then asking for the list to be
    // brought up to date (when `nests`).
    int acts_at = -1;
    int deletes = -1;
    bool nests = false;

    FigObject* add(std::initializer_list<int> parents = {})
    {
        std::vector<FigObject*> p;
        for (int i : parents)
            p.push_back(objects[i]);
        FigObject* obj = counting_new(list, static_cast<int32_t>(p.size()), p.empty() ? nullptr : p.data());
        objects.push_back(obj);
        return obj;
    }
    void pad(int count)
    {
        for (int i = 0; i < count; ++i)
            add();
    }
    void change(int i)
    {
        counting_data(objects[i])->offset += 1.0;
        obj_mark_changed(objects[i]);
    }
    // Deletes object i and forgets everything the cascade took.
    void remove(int i)
    {
        std::vector<FigObject*>* all = &objects;
        FigObject* obj = objects[i];
        obj_delete(list, &obj, [](FigObject* gone, void* ud) {
            auto* v = static_cast<std::vector<FigObject*>*>(ud);
            std::replace(v->begin(), v->end(), gone, static_cast<FigObject*>(nullptr));
        }, all);
    }
};

Scene* g_acting = nullptr;

void act_from_compute(FigObject* obj)
{
    Scene& f = *g_acting;
    if (f.acts_at < 0 || f.objects[f.acts_at] != obj)
        return;
    f.acts_at = -1;
    if (f.deletes >= 0)
        f.remove(f.deletes);
    if (f.nests)
        obj_list_recompute_all(f.list, nullptr);
}

struct Scenario {
    const char* name;
    std::function<void(Scene&)> build;
    std::vector<std::function<void(Scene&)>> steps;
};

int accept_all(FigObject*, void*)
{
    return 1;
}

// Per step: the creation indices of the objects computed, then the indices
// of the objects left out of date.
std::vector<std::vector<int>> run(const Scenario& s, bool through_queue)
{
    Scene f;
    f.list = obj_list_new();
    g_acting = &f;
    counting_set_compute_hook(act_from_compute);
    s.build(f);
    ObjFilter all = {accept_all, nullptr};
    std::vector<std::vector<int>> log;
    for (const auto& step : s.steps) {
        step(f);
        counting_clear_log();
        obj_list_recompute_all(f.list, through_queue ? nullptr : &all);
        EXPECT_TRUE(queue_sound(f.list)) << "after step " << log.size() / 2;
        std::vector<int> computed;
        for (FigObject* o : counting_log())
            computed.push_back(static_cast<int>(std::find(f.objects.begin(), f.objects.end(), o) - f.objects.begin()));
        log.push_back(computed);
        std::vector<int> stale;
        for (size_t i = 0; i < f.objects.size(); ++i)
            if (f.objects[i] && !f.objects[i]->up_to_date)
                stale.push_back(static_cast<int>(i));
        log.push_back(stale);
    }
    counting_set_compute_hook(nullptr);
    obj_list_free(&f.list);
    return log;
}

const int PAD = 100;  // unrelated objects, so that the queue is a small part of the list

std::vector<Scenario> scenarios()
{
    auto nothing = [](Scene&) {};
    return {
        {"diamond with a tail",
         [](Scene& f) {
             f.pad(PAD);
             f.add();                      // 100
             f.add({100});                 // 101
             f.add({100});                 // 102
             f.add({101, 102});            // 103
             f.add({103, 100});            // 104
             f.pad(PAD);
         },
         {nothing, [](Scene& f) { f.change(100); }, [](Scene& f) { f.change(102); }, nothing}},
        {"moves put a dependent before its parents",
         [](Scene& f) {
             f.pad(PAD);
             f.add();        // 100
             f.add({100});   // 101
             f.add({101});   // 102
             f.add({100});   // 103
             f.add();        // 104
             f.add();        // 105
             f.pad(PAD);
         },
         {nothing,
          [](Scene& f) {
              obj_list_move_before(f.objects[104], f.objects[105], f.list);
              f.change(104);
              f.change(105);
          },
          [](Scene& f) {
              obj_list_move_before(f.objects[0], f.objects[102], f.list);
              f.change(100);
          },
          [](Scene& f) {
              obj_list_move_after(f.list, f.objects[101], f.objects[150]);
              f.change(100);
          }}},
        {"deleting queued objects",
         [](Scene& f) {
             f.pad(PAD);
             f.add();             // 100
             f.add({100});        // 101
             f.add({101});        // 102
             f.add({100});        // 103
             f.add({102, 103});   // 104
             f.pad(PAD);
         },
         {nothing,
          [](Scene& f) {
              f.change(100);
              f.remove(101);
          },
          [](Scene& f) {
              f.change(100);
              f.remove(103);
              f.add({100});
          }}},
        {"objects marked changed during the pass",
         [](Scene& f) {
             f.pad(PAD);
             f.add();   // 100: a hub, behind the marking object
             for (int i = 0; i < 20; ++i)
                 f.add({100});  // 101-120, behind
             f.add();   // 121: marks the hub changed when computed
             for (int i = 0; i < 40; ++i)
                 f.add({100});  // 122-161, ahead: more than a short tail
             f.add();   // 162: a lone object ahead, also marked
             f.pad(PAD);
             counting_data(f.objects[121])->marks_changed = f.objects[100];
         },
         {nothing,
          [](Scene& f) { f.change(121); },
          nothing,
          [](Scene& f) {
              counting_data(f.objects[121])->marks_changed = f.objects[162];
              f.change(121);
          },
          nothing}},
        // Without padding most of the list is queued, and the list is
        // brought up to date by a scan that empties the queue as it goes.
        {"a list queued almost whole",
         [](Scene& f) {
             f.add();             // 0
             f.add({0});          // 1
             f.add({1});          // 2
             f.add({0, 2});       // 3
             f.add();             // 4: marks 0 changed, behind it, when computed
             f.add({0});          // 5
             f.add();             // 6: marks 7, ahead of it, when computed
             f.add({5});          // 7
             counting_data(f.objects[4])->marks_changed = f.objects[0];
             counting_data(f.objects[6])->marks_changed = f.objects[7];
         },
         {nothing,
          nothing,
          [](Scene& f) { f.change(0); },
          [](Scene& f) {
              f.change(4);
              f.change(6);
          },
          [](Scene& f) { f.remove(1); },
          nothing}},
        // The scan that empties the queue leaves it sound when what it
        // computes deletes an object it has passed or asks for the list to
        // be brought up to date from inside the scan.
        {"a list queued almost whole, deleting and asking again from inside",
         [](Scene& f) {
             f.add();             // 0
             f.add({0});          // 1
             f.add({1});          // 2
             f.add({0});          // 3
             f.add();             // 4: marks 0 changed, behind it, when computed
             f.add({3});          // 5
             f.add({0});          // 6
             counting_data(f.objects[4])->marks_changed = f.objects[0];
         },
         {nothing,
          [](Scene& f) {
              f.acts_at = 3;
              f.deletes = 2;
              f.change(0);
          },
          [](Scene& f) {
              f.acts_at = 5;
              f.nests = true;
              f.change(0);
          },
          [](Scene& f) {
              f.acts_at = 6;
              f.deletes = 1;
              f.nests = true;
              f.change(4);
              f.change(0);
          },
          nothing}},
        // Marking the hub changed again queues its 70 dependents anew, more
        // than the queue has room for, after an object the scan passed was
        // deleted: the entries the scan leaves behind must not be walked.
        {"the queue overflows from inside the scan after a deletion",
         [](Scene& f) {
             f.add();  // 0: a hub
             for (int i = 0; i < 70; ++i)
                 f.add({0});  // 1-70
             f.add();  // 71: marks the hub changed when computed
             counting_data(f.objects[71])->marks_changed = f.objects[0];
         },
         {nothing,
          [](Scene& f) {
              f.acts_at = 50;
              f.deletes = 10;
              f.change(0);
              f.change(71);
          },
          nothing}},
    };
}

TEST(RecomputeOrder, QueueMeetsObjectsAsAFullScanWould)
{
    counting_family_install();
    counting_set_logging(true);
    for (const Scenario& s : scenarios()) {
        auto scanned = run(s, false);
        auto queued = run(s, true);
        EXPECT_EQ(queued, scanned) << s.name;
    }
    counting_set_logging(false);
    counting_clear_log();
}

TEST(RecomputeOrder, OnlyQueuedObjectsAreVisited)
{
    // A drag in a large figure computes its few dependents and nothing else.
    counting_family_install();
    Scene f;
    f.list = obj_list_new();
    f.pad(1000);
    f.add();          // 1000
    f.add({1000});    // 1001
    f.add({1001});    // 1002
    f.pad(1000);
    obj_list_recompute_all(f.list, nullptr);
    counting_set_logging(true);
    counting_clear_log();
    f.change(1000);
    obj_list_recompute_all(f.list, nullptr);
    std::vector<FigObject*> expected = {f.objects[1000], f.objects[1001], f.objects[1002]};
    EXPECT_EQ(counting_log(), expected);
    EXPECT_EQ(f.list->queue_length, 0) << "nothing left queued";
    counting_set_logging(false);
    counting_clear_log();
    obj_list_free(&f.list);
}

// An object whose parents are all up to date is computed at once; one whose
// parent is not is brought up to date parents first. Both must find it
// undefined when any of its parents is, wherever that parent stands.
TEST(RecomputeOrder, UndefinedParentsCountAlikeOnBothPaths)
{
    counting_family_install();
    // Each number of parents, since the ready test may take some counts apart.
    for (int count = 1; count <= 3; ++count) {
        for (int failing = 0; failing < (1 << count); ++failing) {
            for (bool parents_first : {false, true}) {
                ObjectList* list = obj_list_new();
                FigObject* parents[3];
                for (int i = 0; i < count; ++i)
                    parents[i] =
                        counting_new(list, 0, nullptr, (failing >> i) & 1 ? KIND_COUNTING_FAILING : KIND_COUNTING);
                FigObject* child = counting_new(list, count, parents);
                obj_list_recompute_all(list, nullptr);
                if (parents_first)
                    obj_mark_changed(parents[count - 1]);
                else
                    obj_mark_changed(child);
                EXPECT_EQ(obj_recompute(child), 1);
                EXPECT_TRUE(child->up_to_date);
                EXPECT_EQ(child->defined, failing == 0 ? 1 : 0)
                    << count << " parents, failing " << failing << (parents_first ? ", parents first" : ", parents ready");
                obj_list_free(&list);
            }
        }
    }
}

// ---- The scan's shortcut against the step obj_recompute takes ---------------------------

// A figure of lines, segments, rays, circles, midpoints, bisectors,
// intersection points and points on lines, built and dragged at random on
// a coarse grid (so that points meet and lines fall undefined), with a
// value source, rare fields, a host that masks some objects and logs each
// question, and a chain of host kinds that marks a free point behind it
// and one ahead of it changed as it is computed. Per step: every object's
// flags, queue slot and stored geometry or value as bits, the list's
// queue, and the host's questions in order.
struct ShortcutTwin {
    ObjectList* list = nullptr;
    std::vector<FigObject*> objects;
    std::vector<uint64_t> asked;
    FigObject* counted = nullptr;
    FigObject* linker = nullptr;   // marks the first point changed as it computes
    FigObject* marker = nullptr;   // marks a point ahead of it changed as it computes
    FigObject* ahead = nullptr;
    // The corners of a triangle whose dependents mostly compute from their
    // parents' coordinates, as in the construction a drag meets most: a
    // scan that follows its plan computes them directly.
    std::vector<FigObject*> rich;

    static Vec2 grid()
    {
        return Vec2{(random15_next() % 7 - 3) * 0.5, (random15_next() % 7 - 3) * 0.5};
    }
    static int masks(ObjectList*, FigObject* obj, int* out_flag, void* ud)
    {
        auto* twin = static_cast<ShortcutTwin*>(ud);
        twin->asked.push_back(twin->index(obj));
        *out_flag = twin->index(obj) % 3 == 0;
        return 1;
    }
    uint64_t index(const FigObject* obj) const
    {
        return uint64_t(std::find(objects.begin(), objects.end(), obj) - objects.begin());
    }
    static void bits(std::vector<uint64_t>& out, std::initializer_list<double> values)
    {
        for (double v : values) {
            uint64_t b = 0;
            std::memcpy(&b, &v, sizeof b);
            out.push_back(b);
        }
    }
    FigObject* keep(FigObject* obj)
    {
        if (obj)
            objects.push_back(obj);
        return obj;
    }

    void build()
    {
        list = obj_list_new();
        list->callbacks.object_masked = masks;
        list->callbacks.user_data = this;
        std::vector<FigObject*> points, straight, curves;
        auto point = [&]() -> FigObject* {
            if (!points.empty() && random15_next() % 3 == 0)
                return points[size_t(random15_next()) % points.size()];
            Vec2 at = grid();
            FigObject* p = keep(obj_create_freepoint(list, at.x, at.y));
            points.push_back(p);
            return p;
        };
        FigObject* marks_ahead = nullptr;
        for (int i = 0; i < 30; ++i) {
            if (i == 15) {
                counted = keep(counting_new(list));
                FigObject* link = keep(counting_new(list, 1, &counted));
                FigObject* failing = keep(counting_new(list, 1, &link, KIND_COUNTING_FAILING));
                keep(counting_new(list, 1, &failing));
                // Undefined through its first parent only.
                FigObject* three[3] = {failing, link, counted};
                keep(counting_new(list, 3, three));
                counting_data(link)->marks_changed = points[0];
                linker = link;
                marks_ahead = failing;
            }
            FigObject *p = point(), *q = point();
            if (p == q)
                continue;
            FigObject* made = nullptr;
            switch (random15_next() % 8) {
            case 0: made = keep(obj_create_segment(list, p, q)); break;
            case 1: made = keep(obj_create_line2pts(list, p, q)); break;
            case 2: made = keep(obj_create_ray2pts(list, p, q)); break;
            case 3: made = keep(obj_create_ln_perpbis_2p(list, p, q)); break;
            case 4: curves.push_back(keep(obj_create_circle2pts(list, p, q))); break;
            case 5: points.push_back(keep(obj_create_pt_mid2pts(list, p, q))); break;
            case 6: {
                FigObject* r = point();
                if (r != p && r != q)
                    curves.push_back(keep(obj_create_circle3pts(list, p, q, r)));
                break;
            }
            default:
                if (!straight.empty())
                    points.push_back(keep(obj_create_pointon(list, straight[size_t(random15_next()) % straight.size()])));
            }
            if (made) {
                straight.push_back(made);
                curves.push_back(made);
            }
            if (curves.size() >= 2 && random15_next() % 3 == 0) {
                FigObject* a = curves[size_t(random15_next()) % curves.size()];
                FigObject* b = curves[size_t(random15_next()) % curves.size()];
                if (a != b)
                    points.push_back(keep(obj_create_pointinter(list, a, b, nullptr)));
            }
            obj_list_recompute_all(list, nullptr);
        }
        // Objects on two points relinked to one point given twice, or to a
        // line in place of their first point: what each kind answers for
        // those, refusal or not, is the same on both paths.
        int32_t relinked = 0;
        for (FigObject* o : objects) {
            if (o->parent_count != 2 || !obj_point_coords(o->parents[0]) || !obj_point_coords(o->parents[1]))
                continue;
            FigObject* twice[2] = {o->parents[0], o->parents[0]};
            FigObject* not_point[2] = {straight.empty() ? o->parents[0] : straight[0], o->parents[1]};
            if (++relinked % 6 == 0)
                obj_set_parents(o, twice, 2);
            else if (relinked % 6 == 3)
                obj_set_parents(o, not_point, 2);
            else
                continue;
            obj_mark_changed(o);
        }
        obj_list_recompute_all(list, nullptr);
        // A triangle with its sides, midpoints, perpendicular bisectors,
        // circles and the bisectors' meeting point, beside a segment to a
        // point of the figure above and a circle about a point on a line.
        FigObject* a = keep(obj_create_freepoint(list, -1.0, -0.5));
        FigObject* b = keep(obj_create_freepoint(list, 1.5, 0.0));
        FigObject* c = keep(obj_create_freepoint(list, 0.5, 2.0));
        rich = {a, b, c};
        FigObject* vertex[3] = {a, b, c};
        FigObject* bisector[3] = {};
        for (int i = 0; i < 3; ++i) {
            FigObject *p = vertex[i], *q = vertex[(i + 1) % 3];
            keep(obj_create_segment(list, p, q));
            FigObject* mid = keep(obj_create_pt_mid2pts(list, p, q));
            bisector[i] = keep(obj_create_ln_perpbis_2p(list, p, q));
            keep(obj_create_circle2pts(list, mid, p));
            keep(obj_create_segment(list, vertex[(i + 2) % 3], mid));
        }
        keep(obj_create_circle3pts(list, a, b, c));
        keep(obj_create_line2pts(list, a, c));
        keep(obj_create_ray2pts(list, c, b));
        obj_list_recompute_all(list, nullptr);
        // The meeting point is undefined while the corners stand in a row,
        // and so is the segment to it; the midpoint copies another point.
        FigObject* centre = keep(obj_create_pointinter(list, bisector[0], bisector[1], nullptr));
        keep(obj_create_segment(list, c, centre));
        obj_set_value_source(keep(obj_create_pt_mid2pts(list, a, c)), b);
        keep(obj_create_segment(list, a, points[0]));
        if (!straight.empty())
            keep(obj_create_circle2pts(list, b, keep(obj_create_pointon(list, straight[0]))));
        obj_list_recompute_all(list, nullptr);
        // A point that copies another, one with rare fields, and one that
        // copies itself, which stays out of date and queued.
        if (points.size() >= 2 && points[0] != points.back())
            obj_set_value_source(points.back(), points[0]);
        obj_set_pick_count(points[points.size() / 2], 2);
        FigObject* looped = keep(obj_create_freepoint(list, 1, 1));
        obj_set_value_source(looped, looped);
        obj_mark_changed(looped);
        marker = marks_ahead;
        ahead = keep(obj_create_freepoint(list, 0.5, 0.5));
        counting_data(marker)->marks_changed = ahead;
    }
    // What a queue that ran out of room leaves: an object out of date
    // without an entry, and the list told so.
    void lose_entry_of(FigObject* obj)
    {
        if (!obj->queue_slot)
            return;
        list->queue[obj->queue_slot - 1] = nullptr;
        obj->queue_slot = 0;
        list->queue_live--;
        list->queue_lost = 1;
    }

    std::vector<uint64_t> state()
    {
        std::vector<uint64_t> out{uint64_t(list->queue_length), uint64_t(list->queue_live), uint64_t(list->queue_lost)};
        for (int32_t i = 0; i < list->queue_length; ++i)
            out.push_back(list->queue[i] ? index(list->queue[i]) : ~0ull);
        for (FigObject* o : objects) {
            out.insert(out.end(), {uint64_t(o->up_to_date), uint64_t(o->defined), uint64_t(o->queue_slot)});
            if (const Vec2* p = obj_point_coords(o))
                bits(out, {p->x, p->y});
            if (const LineData* l = obj_line_geometry(o))
                bits(out, {l->p0.x, l->p0.y, l->p1.x, l->p1.y, l->extent.start_length, l->extent.end_length,
                           double(l->extent.valid)});
            if (const CircleData* c = obj_circle_data(o))
                bits(out, {c->center.x, c->center.y, c->radius, c->ref_angle, double(c->ref_pending)});
            if (o->kind >= KIND_HOST_FIRST)
                bits(out, {counting_data(o)->value, double(counting_data(o)->computations)});
        }
        out.insert(out.end(), asked.begin(), asked.end());
        asked.clear();
        return out;
    }
};

// `held`: the same free point is dragged for six steps in a row (so that
// a scan can follow what it noted on the step before), else one or two
// points picked at random each step.
std::vector<std::vector<uint64_t>> drag_twin(bool shortcut, uint32_t seed, bool plan = false, bool held = false)
{
    counting_family_install();
    obj_use_scan_shortcut(shortcut ? 1 : 0);
    obj_use_scan_plan(plan ? 1 : 0);
    random15_seed(seed);
    ShortcutTwin twin;
    twin.build();
    std::vector<std::vector<uint64_t>> steps{twin.state()};
    FigObject* dragged = nullptr;
    for (int step = 0; step < 60; ++step) {
        // Midway through a hold, the last object built on the dragged point
        // takes its two parents the other way round: a link edit that
        // leaves the next step's queue as it was.
        if (held && dragged && step % 6 == 3 && dragged->dependent_count > 0) {
            FigObject* last = dragged->dependents[dragged->dependent_count - 1];
            if (last->parent_count == 2 && last->parents[0] != last->parents[1]) {
                FigObject* swapped[2] = {last->parents[1], last->parents[0]};
                obj_set_parents(last, swapped, 2);
            }
        }
        // One or two free points moved; now and then the whole list.
        for (int moved = 0; moved < (held ? 1 : 1 + step % 2); ++moved) {
            // Every other hold drags a point of the triangle.
            FigObject* f = held && dragged && step % 6 != 0 ? dragged
                           : held && (step / 6) % 2 == 0
                               ? twin.rich[size_t(random15_next()) % twin.rich.size()]
                               : twin.objects[size_t(random15_next()) % twin.objects.size()];
            if (f->kind != KIND_FREE_POINT)
                continue;
            dragged = f;
            Vec2 to = ShortcutTwin::grid();
            obj_set_free_point(&to, f, 0);
            obj_mark_changed(f);
        }
        // Held drags change the counted object on every step of every
        // other hold (its follower marks a point changed as it computes),
        // and mark the whole list or lose an entry on one step of a hold.
        if (held ? (step / 6) % 2 == 1 : step % 3 == 0) {
            counting_data(twin.counted)->offset += 1.0;
            obj_mark_changed(twin.counted);
        }
        // In a held drag the counting objects mark points only late in a
        // hold, once the scans follow a plan that does not expect it.
        if (held) {
            counting_data(twin.linker)->marks_changed = step % 6 >= 4 ? twin.objects[0] : nullptr;
            counting_data(twin.marker)->marks_changed = step % 6 >= 4 ? twin.ahead : nullptr;
        }
        if (held ? step % 12 == 4 : step % 7 == 0)
            for (FigObject* o : twin.objects)
                obj_mark_changed(o);
        if (held ? step % 18 == 9 : step % 5 == 0)
            twin.lose_entry_of(twin.objects[size_t(random15_next()) % twin.objects.size()]);
        // The scan that empties the queue, or the list's own choice (a
        // pass over the queue when little of the list is queued).
        if (held || step % 2 == 0)
            obj_recompute_from_dequeuing(twin.list->first);
        else
            obj_list_recompute_all(twin.list, nullptr);
        steps.push_back(twin.state());
        if (twin.list->queue_lost)
            obj_list_recompute_all(twin.list, nullptr);
        EXPECT_TRUE(queue_sound(twin.list)) << "seed " << seed << ", step " << step;
    }
    obj_list_free(&twin.list);
    obj_use_scan_shortcut(1);
    obj_use_scan_plan(1);
    return steps;
}

TEST(RecomputeOrder, ScanShortcutLeavesWhatThePlainStepLeaves)
{
    for (uint32_t seed : {5u, 404u, 9001u, 27182u}) {
        auto plain = drag_twin(false, seed);
        auto shortcut = drag_twin(true, seed);
        ASSERT_EQ(shortcut.size(), plain.size());
        for (size_t s = 0; s < plain.size(); ++s)
            ASSERT_EQ(shortcut[s], plain[s]) << "seed " << seed << ", step " << s;
    }
}

// A point dragged for several steps in a row, so that the scan goes over
// what it noted on the step before (every other time a corner of the
// triangle, whose plan is kept and computes its objects from their
// parents' coordinates); between and during its steps the whole
// list is marked, a queue entry is lost, a host object marks another
// changed as it computes (something queued while the plan runs), points
// are given twice or a line in place of a point: each step leaves what the
// scan over the whole list leaves.
TEST(RecomputeOrder, ScanPlanLeavesWhatTheWholeScanLeaves)
{
    for (uint32_t seed : {5u, 404u, 9001u, 27182u, 31337u}) {
        auto whole = drag_twin(true, seed, false, true);
        auto planned = drag_twin(true, seed, true, true);
        ASSERT_EQ(planned.size(), whole.size());
        for (size_t s = 0; s < whole.size(); ++s)
            ASSERT_EQ(planned[s], whole[s]) << "seed " << seed << ", step " << s;
    }
}

// A plan is stamped with the list's count of link edits; one noted before
// the count comes round again is dropped on the way, so that a count that
// matches again after a full turn cannot pass it as current.
TEST(RecomputeOrder, APlanLeftForAFullTurnOfLinkEditsIsDropped)
{
    ObjectList* list = obj_list_new();
    FigObject* a = obj_create_freepoint(list, 0.0, 0.0);
    FigObject* b = obj_create_freepoint(list, 4.0, 1.0);
    obj_create_segment(list, a, b);
    obj_create_pt_mid2pts(list, a, b);
    obj_create_circle2pts(list, a, b);
    obj_list_recompute_all(list, nullptr);
    for (int step = 1; step <= 3; ++step) {
        Vec2 to{0.1 * step, 0.0};
        obj_set_free_point(&to, a, 0);
        obj_mark_changed(a);
        obj_list_recompute_all(list, nullptr);
    }
    ASSERT_NE(list->walk_scratch, nullptr);
    const ScanPlan& plan = list->walk_scratch->plan;
    ASSERT_TRUE(plan.held && plan.followed) << "a drag's steps follow what the first one noted";
    const uint32_t stamped = list->graph_edits;
    list->graph_edits = ~0u;
    while (list->graph_edits != stamped)
        obj_list_note_graph_edit(list);
    EXPECT_FALSE(plan.held);
    obj_list_free(&list);
}

// A drag's plan computes an object from its parents' coordinates only
// while every parent is up to date and defined: a meeting point that falls
// undefined when its lines turn parallel leaves each object built on it
// undefined, in whichever place of the parents it stands, and defined
// again once the lines cross.
TEST(RecomputeOrder, APlanLeavesUndefinedWhatStandsOnAnUndefinedPoint)
{
    ObjectList* list = obj_list_new();
    FigObject* e = obj_create_freepoint(list, -1.0, 0.0);
    FigObject* f = obj_create_freepoint(list, 2.0, 0.0);
    FigObject* g = obj_create_freepoint(list, 0.0, -1.0);
    FigObject* h = obj_create_freepoint(list, 0.0, 3.0);
    FigObject* k = obj_create_freepoint(list, 1.0, 4.0);
    FigObject* dragged = obj_create_freepoint(list, 1.0, 1.0);
    // The free points first, so that the scan after the rest is made meets
    // mostly objects computed from their parents' coordinates.
    obj_list_recompute_all(list, nullptr);
    FigObject* meet = obj_create_pointinter(list, obj_create_line2pts(list, e, f), obj_create_line2pts(list, g, dragged),
                                            nullptr);
    FigObject* built[] = {obj_create_segment(list, meet, h), obj_create_segment(list, h, meet),
                          obj_create_circle3pts(list, meet, h, k), obj_create_circle3pts(list, h, meet, k),
                          obj_create_circle3pts(list, h, k, meet)};
    obj_list_recompute_all(list, nullptr);
    // The fourth step makes the second line parallel to the first.
    const Vec2 steps[] = {{1.5, 1.0}, {2.0, 1.0}, {2.5, 1.0}, {3.0, -1.0}, {3.5, 1.0}, {4.0, 1.0}};
    for (const Vec2& to : steps) {
        obj_set_free_point(&to, dragged, 0);
        obj_mark_changed(dragged);
        obj_list_recompute_all(list, nullptr);
        const bool crossing = to.y != -1.0;
        ASSERT_EQ(meet->defined, crossing ? 1 : 0);
        for (FigObject* o : built) {
            EXPECT_TRUE(o->up_to_date);
            EXPECT_EQ(o->defined, crossing ? 1 : 0) << "kind " << o->kind << ", dragged to " << to.x << ' ' << to.y;
        }
    }
    ASSERT_NE(list->walk_scratch, nullptr);
    const ScanPlan& plan = list->walk_scratch->plan;
    EXPECT_TRUE(plan.held && plan.followed) << "the steps follow what the first one noted";
    obj_list_free(&list);
}

}  // namespace
