// Saving a document of 10,000 objects as its XML text, and one undo
// bracket around a one-object change in it. The save is printed beside a
// plain Expat parse of the same bytes (a pass over the text that builds
// nothing), the bracket beside two captures of the figure text, which is
// what a bracket's comparison costs at least.
#include "bench_document.h"

#include <benchmark/benchmark.h>

#include <expat.h>

#include "bench_halves.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_xml_write.h"
#include "document/page_lists.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

const int32_t kObjects = 10000;
const int32_t kExtraPages = 3;

// Two layers per page: the page's own and one shared by every page.
bool add_layers(DocRecord* doc)
{
    for (int32_t i = 0; i < kExtraPages; ++i)
        if (!doc_append_page(doc))
            return false;
    if (!doc_add_layer(doc, doc_layer_count(doc), 0))
        return false;
    int32_t shared = doc_layer_at(doc, doc_layer_count(doc));
    doc_set_layer_shared(doc, doc_layer_count(doc), 1);
    for (int32_t n = 1; n <= doc_page_count(doc); ++n) {
        doc_set_current_page_number(doc, n);
        if (page_layer_count(doc) == 0) {
            if (!doc_add_layer(doc, doc_layer_count(doc), 0) ||
                !page_append_layer(doc, doc_layer_at(doc, doc_layer_count(doc)), 0x7))
                return false;
        }
        if (!page_append_layer(doc, shared, 0x7))
            return false;
    }
    doc_set_current_page_number(doc, 1);
    return true;
}

void put_on_layer(DocRecord* doc, FigObject* obj, int32_t index)
{
    if (obj)
        obj_add_layer(obj, doc_layer_at(doc, 1 + index % doc_layer_count(doc)));
}

// Eight objects per round: two free points, a free number, a segment, a
// midpoint, a distance, and a point and a number left free for the next
// round to lean on.
bool add_objects(DocRecord* doc, int32_t objects)
{
    ObjectList* l = doc->figure->objects;
    FigObject* previous = obj_create_freepoint(l, 0, 0);
    for (int32_t i = 0; l->count < objects; ++i) {
        double x = i * 0.37, y = (i % 17) * 0.21;
        FigObject* a = obj_create_freepoint(l, x, y);
        FigObject* b = obj_create_freepoint(l, x + 1.5, y - 0.75);
        FigObject* created[] = {a,
                                b,
                                obj_create_freenumber(l, x * 0.5),
                                obj_create_segment(l, a, b),
                                obj_create_pt_mid2pts(l, a, previous),
                                obj_create_nb_distance(l, a, b),
                                obj_create_freenumber(l, y)};
        for (FigObject* obj : created) {
            if (!obj)
                return false;
            put_on_layer(doc, obj, i);
        }
        previous = obj_create_freepoint(l, x, y + 1);
        if (!previous)
            return false;
        put_on_layer(doc, previous, i + 1);
    }
    obj_list_recompute_all(l, nullptr);
    return true;
}

void count_element(void* user, const XML_Char*, const XML_Char**)
{
    ++*static_cast<int64_t*>(user);
}

void end_element(void*, const XML_Char*) {}

int64_t text_length(const char* text, int32_t length)
{
    return text ? length : 0;
}

bool write_document(DocRecord* doc, int32_t* length, char** text)
{
    return io_write_document(doc, length, text, 0, 0, 0, 0, 1, 0) == 1;
}

void BM_DocumentSave(benchmark::State& state)
{
    DocRecord* doc = bench_document_build(kObjects);
    int32_t length = 0;
    char* text = nullptr;
    if (!doc || !write_document(doc, &length, &text)) {
        state.SkipWithError("document not built");
        doc_delete(doc);
        return;
    }
    int64_t elements = 0;
    HalfTotals t = run_halves(
        state, [] {},
        [&] {
            int32_t again_length = 0;
            char* again = nullptr;
            if (!write_document(doc, &again_length, &again))
                state.SkipWithError("write failed");
            mem_free(again);
        },
        [&] { elements = bench_expat_count_elements(text, length); });
    double steps = static_cast<double>(state.iterations());
    double mb = static_cast<double>(text_length(text, length)) / 1e6;
    state.counters["objects"] = static_cast<double>(doc->figure->objects->count);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["text_MB"] = mb;
    state.counters["save_MB_per_s"] = t.measured > 0 ? mb * steps / t.measured : 0;
    state.counters["expat_MB_per_s"] = t.baseline > 0 ? mb * steps / t.baseline : 0;
    report_halves(state, t);
    mem_free(text);
    doc_delete(doc);
}

// One bracket around the move of one point: two captures of the figure,
// the document and the view, compared byte by byte, and the step pushed.
void BM_UndoBracket(benchmark::State& state)
{
    DocRecord* doc = bench_document_build(kObjects);
    FigObject* point = doc ? doc->figure->objects->first : nullptr;
    if (!point || point->kind != KIND_FREE_POINT) {
        state.SkipWithError("document not built");
        doc_delete(doc);
        return;
    }
    double x = 0.0;
    int recorded = 1;
    HalfTotals t = run_halves(
        state, [&] { doc_clear_history(doc); },
        [&] {
            doc_begin_modification(doc, 0);
            x += 1.0;
            obj_move_point_to(point, x, 0.5);
            recorded &= doc_end_modification(doc);
        },
        [&] {
            for (int i = 0; i < 2; ++i) {
                int32_t length = 0;
                mem_free(hist_capture_figure(doc->figure, &length, 0));
            }
        });
    if (!recorded)
        state.SkipWithError("a bracket recorded no step");
    double steps = static_cast<double>(state.iterations());
    double objects = static_cast<double>(doc->figure->objects->count);
    state.counters["objects"] = objects;
    state.counters["ns_per_object"] = steps > 0 ? t.measured / steps / objects * 1e9 : 0;
    report_halves(state, t);
    doc_delete(doc);
}

}  // namespace

DocRecord* bench_document_build(int32_t objects)
{
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    if (!doc)
        return nullptr;
    if (!add_layers(doc) || !add_objects(doc, objects)) {
        doc_delete(doc);
        return nullptr;
    }
    doc_clear_history(doc);
    return doc;
}

int64_t bench_expat_count_elements(const char* text, int32_t length)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return -1;
    int64_t elements = 0;
    XML_SetUserData(parser, &elements);
    XML_SetElementHandler(parser, count_element, end_element);
    bool ok = XML_Parse(parser, text, length, 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok ? elements : -1;
}

BENCHMARK(BM_DocumentSave)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoBracket)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
