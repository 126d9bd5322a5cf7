// A document holding a folded net, its facets and a prism's facets saves
// and reopens to the same XML.
#include "engine/docread/docread_fixture.h"

#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/prism.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"

// Builds one document with three squares, a net made from them with one face folded, a facet for
// each net face, and a prism on the first square with its six facets. It recomputes the figure,
// writes it, and then reads and writes twice, so that the last two texts can be compared whole.
TEST(NetDocument, SavedAndReopenedToTheSameXml)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 1);
    ObjectList* l = doc->figure->objects;
    std::vector<FigObject*> squares;
    for (const Vec2& c : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}}) {
        FigObject* p[] = {obj_create_freepoint(l, c.x, c.y), obj_create_freepoint(l, c.x + 1, c.y),
                          obj_create_freepoint(l, c.x + 1, c.y + 1), obj_create_freepoint(l, c.x, c.y + 1)};
        squares.push_back(obj_create_polygon(l, 4, p));
    }
    FigObject* net = obj_create_freenet(l);
    ASSERT_EQ(1, obj_net_attach_faces(net, 3, squares.data()));
    ASSERT_EQ(1, obj_set_net_fold_angle(1.1, net, 3));
    // Net facets are addressed by face id, which starts at 1, while the prism's below go by index
    // from 0: four sides and two bases over a square make 0 to 5.
    for (int32_t id = 1; id <= 3; ++id)
        ASSERT_NE(nullptr, obj_create_facet_net(l, net, id));
    FigObject* prism = obj_create_prism_pg_nb(l, squares[0], obj_create_freenumber(l, 2.0));
    for (int32_t i = 0; i < 6; ++i)
        ASSERT_NE(nullptr, obj_create_facet_polyhedron(l, prism, i));
    obj_list_recompute_all(l, nullptr);

    const std::string text = write_doc(doc.get());
    ASSERT_NE(std::string::npos, text.find("create_freenet(")) << text;
    ASSERT_NE(std::string::npos, text.find("create_facet_polyhedron(")) << text;
    // Objects read without an identifier are given one: from the first
    // reopening on, the text stays.
    ReadResult r = read_doc(text);
    ASSERT_EQ(1, r.ok) << r.key;
    const std::string reopened = write_doc(r.doc.get());
    ReadResult again = read_doc(reopened);
    ASSERT_EQ(1, again.ok) << again.key;
    EXPECT_EQ(reopened, write_doc(again.doc.get()));
    // The first text may differ in identifiers, so only the stretch from the net up to its first
    // facet must come back verbatim.
    const size_t net_at = text.find("create_freenet(");
    EXPECT_NE(std::string::npos, reopened.find(text.substr(net_at, text.find("create_facet_net(") - net_at)));
}
