// Macros in a document driven through the C interface: applying one is a
// single undo step, and dragging an input moves its instances.
#include "engine/construction/construction_fixture.h"
#include "kernel/constructors.h"
#include "kernel/kinds/point.h"
#include "document/doc_xml_read.h"
#include "document/doc_xml_write.h"
#include "document/media_store.h"
#include "kernel/object_descriptor.h"
#include "objects/macro_kind.h"
#include "objects/object_describe.h"
#include "support/sample_figure.h"

namespace {

// Two routes into the same document meet here. place, point and apply work on the figure through
// kernel calls, while drag goes through the pointer functions of the C interface, as input from a
// host would arrive.
class MacroDocumentTest : public ConstructionDocTest {
protected:
    // Borrowed from the fixture's figure, never freed here. It stays in use after undo and redo,
    // whereas object pointers taken before them have to be looked up again.
    ObjectList* list = nullptr;

    void SetUp() override
    {
        // fig belongs to the base fixture, so its set-up has to run before fig is read.
        ConstructionDocTest::SetUp();
        list = fig->objects;
    }
    FigObject* place(FigObject* obj)
    {
        // An ASSERT cannot be used in a function that returns a value, so a null object is
        // reported here and still passed on.
        EXPECT_NE(obj, nullptr);
        return sample_figure_place(doc.get(), obj, sample_style(2, 0, 0, 0, 1, 1));
    }
    FigObject* point(double x, double y) { return place(obj_create_freepoint(list, x, y)); }
    void drag(Vec2 from, Vec2 to)
    {
        // from and to are figure coordinates. pixel converts them to view positions, which are
        // then rounded because the pointer functions take integers. A dragged point can therefore
        // land slightly off the target, and callers should read where it really ended.
        move(from.x, from.y);
        const Vec2 start = pixel(from.x, from.y), end = pixel(to.x, to.y);
        doc_pointer_press(doc.get(), 1, 0, int32_t(std::lround(start.x)), int32_t(std::lround(start.y)));
        // The steps are at t = 0.25, 0.5, 0.75 and 1, so the last move already stands at the end
        // position and the release adds no further travel.
        for (int i = 1; i <= 4; ++i) {
            const double t = i / 4.0;
            doc_pointer_move(doc.get(), 1, 0, int32_t(std::lround(start.x + t * (end.x - start.x))),
                             int32_t(std::lround(start.y + t * (end.y - start.y))));
        }
        doc_pointer_release(doc.get(), 1, 0, int32_t(std::lround(end.x)), int32_t(std::lround(end.y)));
    }
    // Static because MacroPlacement stores a plain function pointer; the fixture travels in data
    // instead. An instance that was already in the list is left with the style it has, and only a
    // new one is placed.
    static int place_instance(FigObject* obj, int is_new, void* data)
    {
        MacroDocumentTest* t = static_cast<MacroDocumentTest*>(data);
        if (is_new)
            t->place(obj);
        return 1;
    }
    // The macro applied as the user's one change.
    int apply(FigObject* macro, std::vector<FigObject*> inputs)
    {
        // The pair of calls encloses the application together with the placing of its instances,
        // which happens in the callback. The modification is closed even when the application
        // returns 0, so a refused macro does not leave it open for the next test step.
        doc_begin_modification(doc.get(), 0);
        MacroPlacement placement = {place_instance, this};
        int ok = obj_apply_macro(list, macro, static_cast<int32_t>(inputs.size()), inputs.data(), &placement);
        doc_end_modification(doc.get());
        return ok;
    }
    static Vec2 at(FigObject* p)
    {
        // If the read fails, NAN stays in place and makes later EXPECT_NEAR checks on the result
        // fail too, rather than comparing against a plausible zero.
        Vec2 v = {NAN, NAN};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }
};

TEST_F(MacroDocumentTest, ApplyingIsOneUndoStepAndInstancesFollowADraggedInput)
{
    // All the preparation sits in one modification that is closed before the undo depth is read,
    // so the difference measured later comes from the application alone.
    doc_begin_modification(doc.get(), 0);
    FigObject* a = point(-4, -2);
    FigObject* b = point(-2, -2);
    FigObject* mid = place(obj_create_pt_mid2pts(list, a, b));
    FigObject* in[] = {a, b};
    FigObject* macro = obj_create_macro_from_objects(list, 2, in, 1, &mid);
    ASSERT_NE(macro, nullptr);
    FigObject* c = point(1, 1);
    FigObject* d = point(3, 3);
    doc_end_modification(doc.get());
    const std::string before = figure_text(doc.get());
    const int32_t depth = undo_depth();

    ASSERT_EQ(apply(macro, {c, d}), 1);
    // The macro has a single result, so its instance is the object the application appended last.
    FigObject* inst = list->last;
    ASSERT_EQ(inst->kind, KIND_MACRO_POINT);
    const std::string after = figure_text(doc.get());
    // Without this check, an application that changed nothing would still satisfy the undo and
    // redo comparisons below.
    EXPECT_NE(after, before);
    EXPECT_EQ(undo_depth(), depth + 1);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
    ASSERT_EQ(doc_redo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), after);

    // The redo rebuilt the figure: find the instance and the input again.
    inst = nullptr;
    for (FigObject* obj = list->first; obj; obj = obj->next)
        if (obj->kind == KIND_MACRO_POINT)
            inst = obj;
    ASSERT_NE(inst, nullptr);
    // The inputs are c (1, 1) and d (3, 3), so the replayed midpoint is (2, 2).
    Vec2 m = at(inst);
    EXPECT_NEAR(m.x, 2, 1e-9);
    EXPECT_NEAR(m.y, 2, 1e-9);
    // The tool is chosen before the pointer goes down at (3, 3), which is where the second input
    // stands.
    use("pointer_tool");
    drag({3, 3}, {5, 1});
    // An instance's parents are the macro first and then the inputs in order: parents[1] is c and
    // parents[2] is d. The earlier variable d cannot be used, since it predates the redo.
    FigObject* moved = inst->parents[2];
    Vec2 p = at(moved);
    m = at(inst);
    // The loose tolerance absorbs the rounding to whole pixels. The instance is then held to 1e-9
    // against the position the point actually reached; for exactly (5, 1) that would be (3, 1).
    EXPECT_NEAR(p.x, 5, 0.05);
    EXPECT_NEAR(m.x, (1 + p.x) / 2, 1e-9);
    EXPECT_NEAR(m.y, (1 + p.y) / 2, 1e-9);
}

std::string document_text(DocRecord* d)
{
    // The writer hands back a buffer that the caller must release, so the text is copied out by
    // its reported length first.
    int32_t length = 0;
    char* text = nullptr;
    EXPECT_EQ(io_write_document(d, &length, &text, 0, 0, 0, 0, 0, 0), 1);
    std::string out(text ? text : "", static_cast<size_t>(length));
    mem_free(text);
    return out;
}

TEST_F(MacroDocumentTest, ADocumentWithNestedMacrosAndInstancesReadsBackUnchanged)
{
    doc_begin_modification(doc.get(), 0);
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 2);
    FigObject* mid = place(obj_create_pt_mid2pts(list, a, b));
    FigObject* in[] = {a, b};
    FigObject* inner = obj_create_macro_from_objects(list, 2, in, 1, &mid);
    ASSERT_NE(inner, nullptr);
    FigObject* c = point(1, 5);
    FigObject* d = point(-3, 4);
    // The macro leads the parent array, followed by one object per input. The index 0 passed below
    // selects the macro's first result, the midpoint, which falls at (-1, 4.5) for these inputs.
    FigObject* parents[] = {inner, c, d};
    FigObject* inst = place(obj_create_macroinst(list, 3, parents, 0, 0));
    FigObject* circle = place(obj_create_circle2pts(list, inst, c));
    FigObject* seg = place(obj_create_segment(list, inst, d));
    // Both results are built on inst, so recording them draws the inner macro and its instance
    // into the outer macro's construction. That is what makes the macros nested.
    FigObject* outs[] = {circle, seg};
    FigObject* ins[] = {c, d};
    FigObject* outer = obj_create_macro_from_objects(list, 2, ins, 2, outs);
    ASSERT_NE(outer, nullptr);
    FigObject* e = point(6, -1);
    FigObject* f = point(7, 2);
    doc_end_modification(doc.get());
    ASSERT_EQ(apply(outer, {e, f}), 1);
    const std::string first = document_text(doc.get());
    // Guards the comparison below: a text without any instance command could read back unchanged
    // and prove nothing about macros.
    ASSERT_NE(first.find("create_macroinst"), std::string::npos);

    // Reading into a second document means nothing of the first can help the result; only what the
    // text carries is there to be written again.
    std::unique_ptr<DocRecord, DocDeleter> again(doc_create(DOC_PROFILE_CREATOR));
    const char* error = nullptr;
    ASSERT_EQ(io_read_document(again.get(), static_cast<int32_t>(first.size()), first.c_str(), &error), 1) << error;
    EXPECT_EQ(document_text(again.get()), first);
}

// A construction that holds a button with a picture, as a stored macro.
const char kPictureMacro[] =
    "<rn_figure version=\"1.0.1.240\" format=\"1.0\">\ncreate_freepoint(1,0,0);\ncreate_freepoint(2,1,1);\n"
    "create_button_icon(3,0,0,1,\"pic.png\");\n</rn_figure>\n";

TEST_F(MacroDocumentTest, MediaUsedOnlyInsideAMacroAreInUse)
{
    // The numbers are serials from the stored text: point 1 is the input and point 2 the result.
    // Button 3 is neither, so its picture can be found only by looking through the macro's whole
    // construction.
    const int32_t in[] = {1}, out[] = {2};
    FigObject* macro = obj_create_macro(list, kPictureMacro, 1, in, 1, out);
    ASSERT_NE(macro, nullptr);
    // The mask passed to objdesc_init selects what is filled in, here including the media names.
    // They are read before objdesc_free releases the descriptor.
    ObjectDescriptor desc;
    objdesc_init(&desc, DESC_IDENTITY | DESC_MEDIA_NAMES);
    ASSERT_EQ(fig_describe_object(fig, macro, &desc), 1);
    ASSERT_EQ(desc.media_name_count, 1);
    EXPECT_STREQ(desc.media_names[0], "pic.png");
    objdesc_free(&desc);

    const unsigned char bytes[] = {1, 2, 3};
    // Two pictures are registered so that the answers can differ: other.png is named by nothing
    // and shows that the check does not simply call every medium used.
    ASSERT_EQ(media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, "pic.png", "pic.png", 3, bytes, nullptr), 1);
    ASSERT_EQ(media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, "other.png", "other.png", 3, bytes, nullptr),
              1);
    EXPECT_EQ(media_is_unused(doc.get(), 0, 0, "pic.png"), 0);
    EXPECT_EQ(media_is_unused(doc.get(), 0, 0, "other.png"), 1);
    // A macro inside another macro's construction hands its media up.
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 1);
    FigObject* parents[] = {macro, a};
    FigObject* inst = obj_create_macroinst(list, 2, parents, 0, 0);
    ASSERT_NE(inst, nullptr);
    // Building on inst makes the outer recording depend on the first macro, so its construction,
    // picture included, has to be carried along.
    FigObject* mid = obj_create_pt_mid2pts(list, inst, b);
    FigObject* ins[] = {a, b};
    FigObject* outer = obj_create_macro_from_objects(list, 2, ins, 1, &mid);
    ASSERT_NE(outer, nullptr);
    // With the first macro deleted, the picture's name is left to the copy held inside outer.
    obj_delete(list, &macro, nullptr, nullptr);
    EXPECT_EQ(media_is_unused(doc.get(), 0, 0, "pic.png"), 0);
}

}  // namespace
