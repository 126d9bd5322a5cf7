// The properties panel of the view: it shows how the selected object is
// built, walks into its parts and back, and changes its states and comment.
#include <QCheckBox>
#include <QTextEdit>
#include <QTreeWidget>

#include "document/vkd_doc.h"
#include "kernel/constructors.h"
#include "kernel/object.h"
#include "main_window_fixture.h"
#include "ui/panels/properties_view.h"

namespace {

class PropertiesViewWindowTest : public MainWindowFixture {
protected:
    // A segment between two free points, the segment selected and the
    // panel shown as the context menu's properties entry shows it.
    PropertiesView* showOnSegment()
    {
        openWindow();
        m_a = enter(obj_create_freepoint(figure()->objects, 0, 0));
        m_b = enter(obj_create_freepoint(figure()->objects, 3, 1));
        m_segment = enter(obj_create_segment(figure()->objects, m_a, m_b));
        fig_select_all(figure(), 0, 0);
        fig_select_object(figure(), m_segment, 1);
        m_window->view()->showProperties();
        auto* panel = m_window->view()->findChild<PropertiesView*>();
        EXPECT_TRUE(panel && panel->isVisible());
        return panel;
    }

    QTreeWidget* tree() const { return m_window->view()->findChild<QTreeWidget*>(QStringLiteral("treeWidget")); }
    QCheckBox* box(const char* name) const
    {
        return m_window->view()->findChild<PropertiesView*>()->findChild<QCheckBox*>(QLatin1String(name));
    }
    static int rootId(QTreeWidget* t, int row)
    {
        return t->topLevelItem(row)->data(0, Qt::UserRole).value<QVector<int>>().value(0);
    }

    FigObject* m_a = nullptr;
    FigObject* m_b = nullptr;
    FigObject* m_segment = nullptr;
};

TEST_F(PropertiesViewWindowTest, TheTreeWalksIntoAPartAndBack)
{
    ASSERT_NE(showOnSegment(), nullptr);
    QTreeWidget* t = tree();
    ASSERT_EQ(t->topLevelItemCount(), 1) << "no \"..\" without history";
    QTreeWidgetItem* root = t->topLevelItem(0);
    EXPECT_EQ(rootId(t, 0), m_segment->id);
    EXPECT_FALSE(root->text(0).isEmpty()) << "a translated construction key";
    EXPECT_FALSE(root->text(0).startsWith(QLatin1String("relation_")));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_TRUE(t->isEnabled());

    t->itemDoubleClicked(root->child(0), 0);
    ASSERT_EQ(t->topLevelItemCount(), 2);
    EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral(".."));
    EXPECT_EQ(rootId(t, 1), m_a->id);
    EXPECT_EQ(t->topLevelItem(1)->childCount(), 0) << "a free point has no parts";

    t->itemDoubleClicked(t->topLevelItem(0), 0);
    ASSERT_EQ(t->topLevelItemCount(), 1);
    EXPECT_EQ(rootId(t, 0), m_segment->id);
}

// Unchecking hidden shows the object again and selects it; the translator
// profile disables the four boxes.
TEST_F(PropertiesViewWindowTest, StatesChangeTheObjectAndFollowTheProfile)
{
    ASSERT_NE(showOnSegment(), nullptr);
    QCheckBox* hidden = box("hiddenState");
    ASSERT_TRUE(hidden->isEnabled());
    hidden->click();
    uint mask = 0, values = 0;
    const int32_t id = m_segment->id;
    ASSERT_EQ(doc_index_objects_by_ids(core(), 1, &id), 1);
    ASSERT_TRUE(m_window->document()->objectStates(0, &mask, &values));
    EXPECT_TRUE(values & 0x1);
    hidden->click();
    ASSERT_EQ(doc_index_objects_by_ids(core(), 1, &id), 1);
    ASSERT_TRUE(m_window->document()->objectStates(0, &mask, &values));
    EXPECT_FALSE(values & 0x1);
    EXPECT_TRUE(obj_is_selected(figure(), m_segment));

    auto* panel = m_window->view()->findChild<PropertiesView*>();
    m_window->document()->setProfile(2);
    panel->updateValues();
    for (const char* name : {"hiddenState", "animatedState", "lockedEditState", "lockedMoveState"})
        EXPECT_FALSE(box(name)->isEnabled()) << name;
}

// The panel's own selection changes do not rebuild the tree; the comment
// is written as typed; another tool hides the panel.
TEST_F(PropertiesViewWindowTest, OwnChangesKeepTheTreeAndAnotherToolHidesThePanel)
{
    PropertiesView* panel = showOnSegment();
    ASSERT_NE(panel, nullptr);
    {
        const int32_t id = m_b->id;
        ASSERT_EQ(doc_index_objects_by_ids(core(), 1, &id), 1);
        ASSERT_TRUE(m_window->document()->setObjectComment(0, QStringLiteral("first")));
    }
    QTreeWidget* t = tree();
    t->itemDoubleClicked(t->topLevelItem(0)->child(1), 0);
    ASSERT_EQ(t->topLevelItemCount(), 2);
    EXPECT_EQ(rootId(t, 1), m_b->id) << "its own selection of the part left the history whole";

    auto* comment = panel->findChild<QTextEdit*>(QStringLiteral("textEdit"));
    ASSERT_TRUE(comment->isEnabled());
    comment->setPlainText(QStringLiteral("a < b & c"));
    QString stored;
    bool editable = false;
    const int32_t id = m_b->id;
    ASSERT_EQ(doc_index_objects_by_ids(core(), 1, &id), 1);
    ASSERT_TRUE(m_window->document()->objectComment(0, &editable, &stored));
    EXPECT_EQ(stored, QStringLiteral("a < b & c"));

    m_window->document()->selectTool(QStringLiteral("point_middle_tool"), true);
    EXPECT_FALSE(panel->isVisible());
}

// An object without a comment can be given one: the box is open and what
// is typed is stored as the object's name.
TEST_F(PropertiesViewWindowTest, AnObjectWithoutACommentCanBeGivenOne)
{
    PropertiesView* panel = showOnSegment();
    ASSERT_NE(panel, nullptr);
    auto* comment = panel->findChild<QTextEdit*>(QStringLiteral("textEdit"));
    ASSERT_NE(comment, nullptr);
    EXPECT_TRUE(comment->toPlainText().isEmpty());
    ASSERT_TRUE(comment->isEnabled()) << "a segment without a name takes a comment";
    QTest::keyClicks(comment, QStringLiteral("side"));
    QString stored;
    bool editable = false;
    const int32_t id = m_segment->id;
    ASSERT_EQ(doc_index_objects_by_ids(core(), 1, &id), 1);
    ASSERT_TRUE(m_window->document()->objectComment(0, &editable, &stored));
    EXPECT_TRUE(editable);
    EXPECT_EQ(stored, QStringLiteral("side"));
}

} // namespace
