// Which containers take a dropped token: classes accepted exactly, limits
// per class and in total, closed containers, and limit entries that are
// malformed or out of range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/kinds/container_access.h"
#include "kernel/keyvalue.h"
#include "kernel/kinds/container.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "support/layered_figure.h"
#include "tools/families/container_drop.h"
#include "tools/tool_collect.h"

namespace {

class ContainerDrop : public LayeredFigureTest {
protected:
    FigObject* token(const char* classes)
    {
        FigObject* p = point(0, 0);
        EXPECT_EQ(kv_replace_text(obj_properties_holder(p), (std::string("class=\"") + classes + "\"").c_str()), 1);
        return p;
    }
    FigObject* container(const char* properties)
    {
        FigObject* c = placed(obj_create_freecontainer(list));
        EXPECT_NE(c, nullptr);
        EXPECT_EQ(obj_set_container_params(c, properties), 1);
        return c;
    }
    // Drops tokens of the class into the container while it takes them;
    // answers how many went in.
    int fill(FigObject* c, const char* classes, int tries)
    {
        int taken = 0;
        for (int i = 0; i < tries; ++i) {
            FigObject* t = token(classes);
            if (!container_accepts_token(fig, t, c))
                break;
            EXPECT_EQ(obj_container_add(c, t), 1);
            ++taken;
        }
        return taken;
    }
};

TEST_F(ContainerDrop, AcceptedClassesAreComparedExactly)
{
    const struct {
        const char* accept;
        const char* classes;
        bool taken;
    } cases[] = {
        {"accept=\"*\"", "a", true},
        {"accept=\"a,b\"", "c,b", true},
        {"accept=\"a\"", "A", false},
        {"accept=\"a b\"", "a", false},
        {"limit=\"a[3]\"", "a", false},  // no "accept": nothing is taken
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.accept) + " / " + c.classes);
        EXPECT_EQ(container_accepts_token(fig, token(c.classes), container(c.accept)), c.taken);
    }
    // A point without properties is no token; a container takes no token
    // into itself, and a token needs a class.
    FigObject* box = container("accept=\"*\"");
    EXPECT_FALSE(container_accepts_token(fig, point(1, 1), box));
    FigObject* other = point(2, 2);
    ASSERT_EQ(kv_replace_text(obj_properties_holder(other), "colour=\"red\""), 1);
    EXPECT_TRUE(obj_is_token(other, fig));
    EXPECT_FALSE(container_accepts_token(fig, other, box));
    EXPECT_FALSE(container_accepts_token(fig, nullptr, box));
    EXPECT_FALSE(container_accepts_token(fig, token("a"), nullptr));
}

TEST_F(ContainerDrop, LimitsPerClassAndInTotal)
{
    FigObject* per_class = container("accept=\"a,b\",limit=\"a[2]\"");
    EXPECT_EQ(fill(per_class, "a", 5), 2);
    EXPECT_EQ(fill(per_class, "b", 4), 4) << "the second class is not limited";
    int32_t count = -1;
    EXPECT_TRUE(container_count_class_tokens(per_class, "a", &count));
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(container_count_class_tokens(point(3, 3), "a", &count));
    EXPECT_EQ(count, 0);

    FigObject* total = container("accept=\"a,b\",limit=\"*[3]\"");
    EXPECT_EQ(fill(total, "a", 2) + fill(total, "b", 5), 3);
}

TEST_F(ContainerDrop, MalformedOrOutOfRangeLimitsAreIgnored)
{
    // Each of these entries is ignored, so the container takes any number.
    for (const char* limit : {"a[]", "a[x]", "a2]", "a[2", "a[99999999999999999999]", "a[4294967298]",
                              "a[-9223372036854775809]"}) {
        SCOPED_TRACE(limit);
        FigObject* c = container((std::string("accept=\"a\",limit=\"") + limit + "\"").c_str());
        EXPECT_EQ(fill(c, "a", 6), 6);
    }
    // A number with something after it counts, as it always did.
    EXPECT_EQ(fill(container("accept=\"a\",limit=\"a[2 tokens]\""), "a", 6), 2);
}

TEST_F(ContainerDrop, AClosedContainerTakesNothing)
{
    FigObject* c = container("accept=\"*\"");
    ASSERT_EQ(obj_set_container_state(c, 1, 0, 0), 1);
    EXPECT_FALSE(container_accepts_token(fig, token("a"), c));
    ASSERT_EQ(obj_set_container_state(c, 0, 0, 0), 1);
    EXPECT_TRUE(container_accepts_token(fig, token("a"), c));
}

TEST_F(ContainerDrop, TokenClassesAndPropertyNamesAreGathered)
{
    char* text = nullptr;
    ASSERT_EQ(fig_collect_token_classes(list, &text), 1);
    EXPECT_EQ(text, nullptr) << "no token yet";
    token("a,b");
    point(1, 1);
    token("c");
    container("accept=\"*\"");
    ASSERT_EQ(fig_collect_token_classes(list, &text), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "a,b,c");
    mem_free(text);
    FigObject* p = point(2, 2);
    ASSERT_EQ(kv_replace_text(obj_properties_holder(p), "colour=\"red\",class=\"d\""), 1);
    ASSERT_EQ(fig_collect_property_names(list, &text), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "class,class,colour,class") << "duplicates are kept";
    mem_free(text);
    EXPECT_EQ(fig_collect_token_classes(nullptr, &text), 0);
    EXPECT_EQ(text, nullptr);
}

}  // namespace
