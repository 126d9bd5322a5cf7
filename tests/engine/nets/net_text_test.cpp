// The net's text: written, read and written again unchanged (also under a
// decimal-comma locale), damaged texts refused whole, and trees too long
// for any recursion.
#include <gtest/gtest.h>

#include <pthread.h>

#include <clocale>
#include <cmath>
#include <string>

#include "kernel/dispatch.h"
#include "kernel/kinds/net.h"
#include "net_fixture.h"

namespace {

// Checks the net's text form by writing nets, reading the text into new nets and comparing both
// the text and the folded geometry. Damaged texts must be refused and leave the net empty, with no
// tree. Nets of 100000 faces are then read, folded and followed to a leaf on a thread with a small
// stack. A net must be empty before it is read into, so a new one is created for each reading.
const double kPi = 3.141592653589793;

// A folded net of several shapes, built from polygon objects.
FigObject* folded_net(NetFigure& f)
{
    FigObject* n = f.net();
    // The pentagon touches only the second square, so it has to come after it: an attached face
    // needs a face to hang from. That gives the net a second level of hinges.
    FigObject* faces[] = {f.square(0, 0), f.square(1, 0), f.polygon({{0, 1}, {1, 1}, {0.5, 1.9}}),
                          f.polygon({{2, 0}, {3, 0}, {3.25, 0.5}, {3, 1}, {2, 1}})};
    EXPECT_EQ(1, obj_net_attach_faces(n, 4, faces));
    // Neither 1/3 nor pi/7 has a short decimal form, so the exact comparisons hold only if the
    // text keeps full double precision.
    EXPECT_EQ(1, obj_set_net_fold_angle(1.0 / 3.0, n, 2));
    EXPECT_EQ(1, obj_set_net_fold_angle(-kPi / 7, n, 4));
    EXPECT_EQ(1, obj_translate_net(Vec2{0.1, -1e-7}, n));
    return n;
}

}  // namespace

TEST(NetText, WrittenReadAndWrittenAgainUnchanged)
{
    NetFigure f;
    FigObject* n = folded_net(f);
    const std::string text = net_text(n);
    // The root's corner (0, 0) was moved by (0.1, -1e-7). The small value pins the exponent form:
    // a capital E and three digits.
    EXPECT_EQ(0u, text.find("node(1,4,(0.1,-9.9999999999999995E-008),")) << text;
    EXPECT_NE(std::string::npos, text.find(");link(2,1,0.3333333333333333,")) << text;
    FigObject* back = f.read(text);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(text, net_text(back));
    // A copy of the net writes the same text.
    FigObject* copy = f.net();
    ASSERT_EQ(1, obj_copy_data_by_kind(copy, n));
    EXPECT_EQ(text, net_text(copy));
    // Faces, ids, hinges and fold angles come back: so do the folded faces.
    ASSERT_EQ(1, obj_is_defined(n));
    ASSERT_EQ(1, obj_is_defined(back));
    // Face 1 is the root and has no hinge, so the hinge call returns 0 for it. Comparing the two
    // results, instead of asking for 1, lets the root take part in the loop.
    for (int32_t id = 1; id <= 4; ++id) {
        double a = 0, b = 0;
        EXPECT_EQ(obj_get_net_fold_angle(n, &a, id), obj_get_net_fold_angle(back, &b, id));
        EXPECT_EQ(a, b);
        Vec3 s1{}, e1{}, n1{}, s2{}, e2{}, n2{};
        EXPECT_EQ(obj_get_net_hinge(&s1, &e1, &n1, n, id), obj_get_net_hinge(&s2, &e2, &n2, back, id));
        EXPECT_EQ(0.0, distance3(e1, e2) + distance3(n1, n2));
    }
    // Under a decimal-comma locale nothing changes.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no fr_FR.UTF-8 locale";
    const std::string french = net_text(n);
    FigObject* again = f.read(french);
    const std::string french_again = again ? net_text(again) : "";
    // The locale is put back before anything is checked, so that a failure cannot carry it into
    // later tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, french);
    EXPECT_EQ(text, french_again);
}

TEST(NetText, AnEmptyNetWritesNothingAndReadsBack)
{
    NetFigure f;
    FigObject* n = f.net();
    EXPECT_EQ("", net_text(n));
    EXPECT_NE(nullptr, f.read(""));
    EXPECT_EQ(1, net_read_text(obj_net_data(f.net()), nullptr));
    // Only an empty net is read into: one with faces is emptied and refused.
    FigObject* full = f.read(chain_text(2));
    ASSERT_NE(nullptr, full);
    EXPECT_EQ(0, net_read_text(obj_net_data(full), chain_text(2).c_str()));
    EXPECT_EQ(nullptr, obj_net_data(full)->tree);
}

TEST(NetText, DamagedTextsLeaveAnEmptyNet)
{
    // The squares share the edges x = 1 and x = 2. A link names the child, then its parent, the
    // angle and the two ends of the hinge.
    const std::string sq1 = "node(1,4,(0,0),(1,0),(1,1),(0,1));";
    const std::string sq2 = "node(2,4,(1,0),(2,0),(2,1),(1,1));";
    const std::string sq3 = "node(3,4,(2,0),(3,0),(3,1),(2,1));";
    const std::string l21 = "link(2,1,0.5,(1,0),(1,1));";
    const std::string l32 = "link(3,2,0.5,(2,0),(2,1));";
    // The first case has one root and one parent for each other face, as a good tree would, yet 2
    // and 3 form a loop that the root never reaches. Counting roots and links alone would let it
    // through.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"faces beside the root hang from each other", sq1 + sq2 + sq3 + "link(2,3,0,(2,0),(2,1));link(3,2,0,(2,1),(2,0));"},
        {"two roots", sq1 + sq2 + sq3 + l21},
        {"a face hung twice", sq1 + sq2 + sq3 + l21 + "link(2,3,0,(2,0),(2,1));"},
        {"a face hangs from itself", sq1 + sq2 + l21 + "link(1,1,0,(0,0),(0,1));"},
        {"unknown parent", sq1 + sq2 + "link(2,9,0.5,(1,0),(1,1));"},
        {"unknown child", sq1 + sq2 + "link(7,1,0.5,(1,0),(1,1));"},
        {"one id twice", sq1 + sq2 + "node(2,4,(2,0),(3,0),(3,1),(2,1));" + l21},
        {"id 0", "node(0,3,(0,0),(1,0),(0,1));"},
        {"negative id", "node(-4,3,(0,0),(1,0),(0,1));"},
        {"id past 32 bits", "node(2147483648,3,(0,0),(1,0),(0,1));"},
        {"huge count", "node(1,2147483647,(0,0),(1,0),(0,1));"},
        {"count past 32 bits", "node(1,99999999999999,(0,0),(1,0),(0,1));"},
        {"count short of the points", "node(1,4,(0,0),(1,0),(0,1));"},
        {"more points than the count", "node(1,3,(0,0),(1,0),(0,1),(2,2));"},
        {"two corners", "node(1,2,(0,0),(1,0));"},
        {"not a number", sq1 + sq2 + "link(2,1,x,(1,0),(1,1));"},
        {"infinite corner", "node(1,3,(0,0),(inf,0),(0,1));"},
        {"corner out of range", "node(1,3,(0,0),(1e999,0),(0,1));"},
        {"NaN angle", sq1 + sq2 + "link(2,1,nan,(1,0),(1,1));"},
        {"NaN hinge", sq1 + sq2 + "link(2,1,0.5,(1,0),(1,NAN));"},
        {"unclosed face", sq1 + "node(2,4,(1,0),(2,0),(2,1),(1,1)"},
        {"unclosed hinge", sq1 + sq2 + "link(2,1,0.5,(1,0),(1,1)"},
        {"point without its parenthesis", "node(1,3,(0,0),1,0),(0,1));"},
        {"hinge with one point", sq1 + sq2 + "link(2,1,0.5,(1,0));"},
        {"a fourth face adrift in a chain", sq1 + sq2 + sq3 + l21 + l32 + "node(4,3,(9,9),(10,9),(9,10));"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NetFigure f;
        FigObject* n = f.net();
        EXPECT_EQ(0, net_read_text(obj_net_data(n), c.text.c_str()));
        EXPECT_EQ(nullptr, obj_net_data(n)->tree);
        // An empty net still counts as defined, so a refused text does not make the object
        // undefined.
        EXPECT_EQ(1, obj_is_defined(n));
        EXPECT_EQ("", net_text(n));
    }
    // The same pieces put together right are read.
    NetFigure f;
    EXPECT_NE(nullptr, f.read(sq1 + sq2 + sq3 + l21 + l32));
}

namespace {

// Runs the work on a thread whose stack is small: a walk that recursed once
// per face would overflow it long before the end of a long chain.
template <class Work>
void on_small_stack(Work work)
{
    pthread_attr_t attr;
    ASSERT_EQ(0, pthread_attr_init(&attr));
    // 256 KiB shared among 100000 faces is under 3 bytes a face, far less than any call frame.
    ASSERT_EQ(0, pthread_attr_setstacksize(&attr, 256 * 1024));
    pthread_t thread;
    auto run = [](void* w) -> void* {
        (*static_cast<Work*>(w))();
        return nullptr;
    };
    // The thread gets the address of the local work object, which stays valid because the join
    // comes before this function returns. If creation fails, the assertion leaves only this
    // helper, and the caller notices by its net still being null.
    ASSERT_EQ(0, pthread_create(&thread, &attr, run, &work));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

}  // namespace

TEST(NetText, LongChainsAndTreesArePlacedWithoutRecursion)
{
    // The chain is as deep as it has faces; the tree is only 17 levels deep but wide, so going
    // down and moving between siblings are both exercised.
    for (const bool chain : {true, false}) {
        SCOPED_TRACE(chain ? "chain" : "tree");
        NetFigure f;
        const int32_t faces = 100000;
        const std::string text = chain ? chain_text(faces) : tree_text(faces);
        FigObject* n = nullptr;
        int32_t leaf = 0, defined = 0, folded = 0;
        // The work only stores its results; they are checked after the join, on the test's own
        // thread.
        on_small_stack([&] {
            n = f.read(text);
            defined = n ? obj_is_defined(n) : 0;
            // Folding a face near the root places everything below it again.
            folded = n && obj_set_net_fold_angle(kPi / 2, n, 2) && obj_is_defined(n);
            if (n)
                obj_net_leaf_value(n, &leaf);
        });
        ASSERT_NE(nullptr, n);
        ASSERT_EQ(1, defined);
        ASSERT_EQ(1, folded);
        // The leaf is found by following first children. In the tree the first child of face i is
        // 2i, so the path runs 1, 2, 4 up to 65536; 131072 would be past the last face.
        EXPECT_EQ(chain ? faces : 65536, leaf);
        Vec3 normal{};
        Vec3* corners = nullptr;
        int32_t count = 0, convex = 0;
        ASSERT_EQ(1, obj_net_get_face(n, faces, &normal, &count, &corners, &convex));
        if (chain) {
            // Everything past the fold stands straight up from x = 1.
            EXPECT_NEAR(1.0, corners[0].x, 1e-6);
            // The last face of the chain starts at x = 99999 when flat, 99998 from the hinge at x
            // = 1, and the right angle turns that distance into height.
            EXPECT_NEAR(faces - 2.0, corners[0].z, 1e-6);
        }
        mem_free(corners);
        // This copy belongs to no figure, so the figure's destructor does not free it and
        // net_clear has to.
        NetData copy{};
        ASSERT_EQ(1, net_copy(obj_net_data(n), &copy));
        net_clear(&copy);
    }
}
