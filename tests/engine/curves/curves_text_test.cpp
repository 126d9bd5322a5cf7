// Loci, angle marks, sectors and their images in the figure text: written,
// read and written again, byte for byte.
#include "curves_fixture.h"
#include "engine/figtext/figtext_fixture.h"
#include "kernel/kinds/point.h"

namespace {

// Builds a figure with loci, angle marks, sectors, their images and the numbers and points derived
// from them, then sends it through writer, reader and writer again. Both texts must be equal, so
// whatever the first text holds has to survive reading. The sources come first, since the images
// take them as parents, and the axis, angle, ratio and vector are shared by the images of all
// three kinds.
void build_curves(Figure* fig)
{
    ObjectList* l = fig->objects;
    auto pt = [l](double x, double y) { return obj_create_freepoint(l, x, y); };
    FigObject* o = pt(0, 0);
    FigObject* c = obj_create_circle2pts(l, o, pt(2, 0));
    FigObject* d = obj_create_pointon(l, c);
    FigObject* m = obj_create_pt_mid2pts(l, pt(4, 1), d);
    FigObject* locus = obj_create_locus(l, m, d);
    FigObject* axis = obj_create_line2pts(l, pt(-3, -1), pt(-3, 1));
    FigObject* angle = obj_create_freenumber(l, 35);
    FigObject* ratio = obj_create_freenumber(l, -0.5);
    FigObject* v = obj_create_vector2pts(l, pt(1, 1), pt(2, 3));
    FigObject* a = pt(3, 0), *b = pt(1, 2);
    obj_create_lc_ctrsym(l, locus, a);
    obj_create_lc_axisym(l, locus, axis);
    obj_create_lc_transl_v(l, locus, v);
    obj_create_lc_transl_2p(l, locus, a, b);
    obj_create_lc_rotate(l, locus, o, angle);
    obj_create_lc_dilate(l, locus, o, ratio);
    // A point on the locus makes the locus a carrier as well as a source of images.
    obj_create_pointon(l, locus);

    FigObject* mark = obj_create_anglemark_3pts(l, a, o, b);
    // Both settings differ from a new mark's 0.4 and 1, so the text has to carry them; the test
    // looks for these very values.
    obj_set_anglemark_radius(mark, 0.75);
    obj_set_anglemark_smaller_angle(mark, 0);
    // The same three points in reverse order make a second mark, which keeps its default settings.
    obj_create_anglemark_3pts(l, b, o, a);
    obj_create_am_ctrsym(l, mark, b);
    obj_create_am_axisym(l, mark, axis);
    obj_create_am_transl_v(l, mark, v);
    obj_create_am_transl_2p(l, mark, a, b);
    obj_create_am_rotate(l, mark, o, angle);
    obj_create_am_dilate(l, mark, o, ratio);
    obj_create_nb_angle_anglemark(l, mark);

    FigObject* sector = obj_create_circlesector_cc2pts(l, c, a, b);
    FigObject* by_angle = obj_create_circlesector_ccptnb(l, c, b, angle);
    obj_create_cs_ctrsym(l, sector, a);
    obj_create_cs_axisym(l, sector, axis);
    obj_create_cs_transl_v(l, by_angle, v);
    obj_create_cs_transl_2p(l, sector, a, b);
    obj_create_cs_rotate(l, sector, o, angle);
    obj_create_cs_dilate(l, by_angle, o, ratio);
    obj_create_vertex_circlesector(l, sector, 2);
    obj_create_nb_angle_circlesector(l, sector);
    obj_create_nb_length(l, sector);
    obj_create_nb_area(l, by_angle);
}

// Frees the figure on leaving the scope, also when a failed ASSERT returns from the test early.
struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

TEST(CurvesText, WrittenReadAndWrittenAgainIsTheSameText)
{
    // Each round builds a fresh figure, so nothing carries over from long names to short codes.
    for (int short_codes : {0, 1}) {
        SCOPED_TRACE(short_codes ? "short codes" : "long names");
        FigureHolder original;
        build_curves(original.fig);
        const int32_t objects = object_count(original.fig);
        ASSERT_GT(objects, 40);
        const std::string first = figure_text(original.fig, short_codes, 1);
        ASSERT_FALSE(first.empty());
        for (const char* name : {"create_locus", "create_lc_dilate", "create_anglemark_3pts", "create_am_axisym",
                                 "create_circlesector_cc2pts", "create_circlesector_ccptnb", "create_cs_dilate",
                                 "anglemarksize=\"0.75\"", "anglemarkis180=\"0\""}) {
            // The names looked for are the long ones, so this check applies only to the round
            // without short codes.
            if (!short_codes) {
                EXPECT_NE(first.find(name), std::string::npos) << name << "\n" << first;
            }
        }
        FigureHolder copy;
        ASSERT_EQ(read_into(copy.fig, first), 1) << first;
        // A count that differs points to lost or extra objects before the texts are compared.
        EXPECT_EQ(object_count(copy.fig), objects);
        EXPECT_EQ(figure_text(copy.fig, short_codes), first);
    }
}

}  // namespace
