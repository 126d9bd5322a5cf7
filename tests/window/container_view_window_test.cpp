// The tokens panel in its dock, driven through its fields and buttons on
// the window's real document: the texts each button writes, the rows a
// selection shows, and what the panel leaves alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include "main_window_fixture.h"
#include "window_wait.h"
#include "document/doc_tools.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/history.h"
#include "kernel/kinds/container.h"
#include "kernel/params.h"
#include "kernel/util.h"
#include "ui/panels/container_view.h"

namespace {

// Drives the tokens panel through its own widgets and checks the outcome in three places: the
// parameter text or grid of the figure's objects, the rows and boxes the panel shows, and the
// length of the undo list. Each test calls openPanel first, because the other helpers look widgets
// up in the window it makes. Objects, parameters and selection are set straight on the figure, so
// the panel has to be refreshed before its widgets are read. Edits go the other way: a typed text
// and a pressed button change the objects, and the test reads them back from the kernel.
class ContainerViewWindowTest : public MainWindowFixture {
protected:
    ContainerView* openPanel()
    {
        openWindow();
        m_window->toggleAttributesView();
        QDockWidget* dock = m_window->findChild<QDockWidget*>("tokensDock");
        EXPECT_NE(dock, nullptr);
        dock->show();
        // Brings the dock to the front where it shares a tab area with other docks.
        dock->raise();
        ContainerView* panel = m_window->findChild<ContainerView*>("containerView");
        // Showing takes effect through the event loop, so the panel is polled until it is really
        // visible before a test clicks in it.
        EXPECT_TRUE(waitUntil([panel] { return panel->isVisible(); }));
        return panel;
    }
    ContainerView* panel() const { return m_window->findChild<ContainerView*>("containerView"); }
    // Both the object name and the widget class must match, at any depth below the panel. A widget
    // that is renamed or given another class has to be changed in the tests too.
    template <typename T> T* field(const char* name) const { return panel()->findChild<T*>(name); }
    // Drops the old selection first, so that the listed objects are the whole selection, then
    // refreshes the panel.
    void select(std::initializer_list<FigObject*> objects)
    {
        fig_select_all(figure(), 0, 0);
        for (FigObject* obj : objects)
            fig_select_object(figure(), obj, 1);
        panel()->updateView();
    }
    // The kernel hands over an allocated text that the caller must release with mem_free; the
    // QString holds its own copy by then.
    static QString params(const FigObject* obj)
    {
        char* text = nullptr;
        obj_get_params_text(obj, &text);
        const QString answer = QString::fromUtf8(text);
        mem_free(text);
        return answer;
    }
    void press(const char* button) { QTest::mouseClick(field<QToolButton>(button), Qt::LeftButton); }
    // Replaces only the text in the edit field, without choosing an entry of the list, so names
    // that the list does not hold can be entered as well.
    void type(const char* box, const QString& text) { field<QComboBox>(box)->setEditText(text); }
    QStringList rows(const char* tree, int column) const
    {
        QStringList texts;
        QTreeWidget* widget = field<QTreeWidget>(tree);
        for (int i = 0; i < widget->topLevelItemCount(); ++i)
            texts.append(widget->topLevelItem(i)->text(column));
        return texts;
    }
    // Walks the linked undo list. Tests compare the result with an earlier count, so steps left by
    // their own setup do not matter.
    int undoSteps() const
    {
        int steps = 0;
        for (HistoryNode* node = core()->undo_history->undo; node; node = node->next)
            ++steps;
        return steps;
    }
};

TEST_F(ContainerViewWindowTest, TokenButtonsWriteClassesFirstAndNumbersExactly)
{
    openPanel();
    FigObject* token = enter(obj_create_freepoint(figure()->objects, 0, 0));
    // The values cover the number handling: 1234567 has more digits than a six-digit format keeps,
    // 2.50 has a trailing zero, and "x" is no number, so odd gets no row below.
    ASSERT_EQ(obj_set_params("class=\"a\",speed=\"1234567\",w=\"2.50\",odd=\"x\",tiny=\"0.1\"", token), 1);
    select({ token });
    EXPECT_TRUE(field<QGroupBox>("classesGroupBox")->isEnabled());
    ASSERT_EQ(field<QListWidget>("classesListWidget")->count(), 1);
    EXPECT_EQ(rows("propertiesTreeWidget", 0), QStringList({ "speed", "w", "tiny" }));
    EXPECT_EQ(rows("propertiesTreeWidget", 1), QStringList({ "1234567", "2.5", "0.1" }));

    // The steps build on each other, each starting from the text the one before left, so their
    // order matters. The first already rewrites the properties along with the class: 2.50 becomes
    // 2.5 and odd disappears.
    const struct {
        const char* step;
        std::function<void()> act;
        const char* text;
    } steps[] = {
        { "add a class", [&] { type("classesComboBox", "b"); press("addClassButton"); },
            "class=\"a,b\",speed=\"1234567\",w=\"2.5\",tiny=\"0.1\"" },
        { "add a property", [&] {
             type("propertiesComboBox", "size");
             field<QLineEdit>("propertyValueEdit")->setText("3");
             press("addPropertyButton");
         }, "class=\"a,b\",speed=\"1234567\",w=\"2.5\",tiny=\"0.1\",size=\"3\"" },
        { "change a property in place", [&] {
             // Return in the value field acts like the add button. A name already present keeps
             // its place: w stays second and only its value turns from 2.5 to 7.
             type("propertiesComboBox", "w");
             field<QLineEdit>("propertyValueEdit")->setText("7");
             QTest::keyClick(field<QLineEdit>("propertyValueEdit"), Qt::Key_Return);
         }, "class=\"a,b\",speed=\"1234567\",w=\"7\",tiny=\"0.1\",size=\"3\"" },
        { "remove a property", [&] { type("propertiesComboBox", "speed"); press("removePropertyButton"); },
            "class=\"a,b\",w=\"7\",tiny=\"0.1\",size=\"3\"" },
        { "remove a class", [&] { type("classesComboBox", "a"); press("removeClassButton"); },
            "class=\"b\",w=\"7\",tiny=\"0.1\",size=\"3\"" },
        { "remove the last class", [&] { type("classesComboBox", "b"); press("removeClassButton"); },
            "w=\"7\",tiny=\"0.1\",size=\"3\"" },
        { "an empty name does nothing", [&] { type("classesComboBox", ""); press("addClassButton"); },
            "w=\"7\",tiny=\"0.1\",size=\"3\"" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        EXPECT_EQ(params(token), QString::fromLatin1(step.text));
    }
    // The token has lost class b by now, yet both boxes still offer the name.
    EXPECT_NE(field<QComboBox>("classesComboBox")->findText("b"), -1);
    EXPECT_NE(field<QComboBox>("acceptComboBox")->findText("b"), -1);
}

TEST_F(ContainerViewWindowTest, MixedTokensShowThePlaceholderAndTakeOnlyTheNewProperty)
{
    openPanel();
    FigObject* p = enter(obj_create_freepoint(figure()->objects, 0, 0));
    FigObject* q = enter(obj_create_freepoint(figure()->objects, 1, 0));
    ASSERT_EQ(obj_set_params("class=\"a\"", p), 1);
    ASSERT_EQ(obj_set_params("class=\"c\",v=\"2\"", q), 1);
    select({ p, q });
    QListWidget* classes = field<QListWidget>("classesListWidget");
    ASSERT_EQ(classes->count(), 1);
    // The classes a and c differ, so one placeholder row stands for them in a disabled list. The
    // properties do the same, since only q has one.
    EXPECT_EQ(classes->item(0)->text(), QStringLiteral("<xxxxx>"));
    EXPECT_FALSE(classes->isEnabled());
    EXPECT_EQ(rows("propertiesTreeWidget", 0), QStringList("<xxxxx>"));
    EXPECT_FALSE(field<QTreeWidget>("propertiesTreeWidget")->isEnabled());

    // A refresh writes nothing.
    const int steps = undoSteps();
    panel()->updateView();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(params(p), QStringLiteral("class=\"a\""));

    type("propertiesComboBox", "x");
    field<QLineEdit>("propertyValueEdit")->setText("1");
    press("addPropertyButton");
    // Adding to a mixed selection replaces everything: p loses class a, q loses class c and v, and
    // both end with x alone. The two objects change in a single undo step.
    EXPECT_EQ(params(p), QStringLiteral("x=\"1\""));
    EXPECT_EQ(params(q), QStringLiteral("x=\"1\""));
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(ContainerViewWindowTest, ContainerButtonsWriteAcceptAndLimitEntries)
{
    openPanel();
    FigObject* box = enter(obj_create_freecontainer(figure()->objects));
    ASSERT_EQ(obj_set_params("accept=\"a\",limit=\"b[2]\"", box), 1);
    select({ box });
    // The wildcard is stored as * but shown under this catalogue text, which is also what gets
    // typed into the box.
    const QString all = WindowShell::text("panel_tokens_all");
    // A limit of a class not accepted is a row of its own.
    EXPECT_EQ(rows("acceptTreeWidget", 0), QStringList({ "a", "" }));
    EXPECT_EQ(rows("acceptTreeWidget", 1), QStringList({ "", "b <= 2" }));

    // Cumulative again. Adding c with limit 3 drops the limit of b, which was never accepted. The
    // limit of a is later written ahead of that of c although it was set after it, and removing c
    // takes its limit along.
    const struct {
        const char* step;
        QString name, limit;
        bool add;
        const char* text;
    } steps[] = {
        { "add with a limit, dropping the lone limit", "c", "3", true, "accept=\"a,c\",limit=\"c[3]\"" },
        { "the wildcard", all, "", true, "accept=\"a,c,*\",limit=\"c[3]\"" },
        { "a limit for an accepted class", "a", "9999", true, "accept=\"a,c,*\",limit=\"a[9999],c[3]\"" },
        { "remove", "c", "", false, "accept=\"a,*\",limit=\"a[9999]\"" },
        { "remove the wildcard by its shown name", all, "", false, "accept=\"a\",limit=\"a[9999]\"" },
        { "remove a class not listed", "zz", "", false, "accept=\"a\",limit=\"a[9999]\"" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        type("acceptComboBox", step.name);
        // Set on removals too, so that the number of an earlier step does not stay in the field.
        field<QLineEdit>("limitEdit")->setText(step.limit);
        press(step.add ? "addAcceptButton" : "removeAcceptButton");
        EXPECT_EQ(params(box), QString::fromLatin1(step.text));
    }
    ASSERT_EQ(obj_set_params("accept=\"*\"", box), 1);
    panel()->updateView();
    EXPECT_EQ(rows("acceptTreeWidget", 0), QStringList(all));
    // The classes box offers the wildcard as a bare *, unlike the accept tree with its catalogue
    // text.
    EXPECT_NE(field<QComboBox>("classesComboBox")->findText("*"), -1);
}

TEST_F(ContainerViewWindowTest, GridOffUnticksAndTickingSendsTheSpinBoxes)
{
    openPanel();
    FigObject* box = enter(obj_create_freecontainer(figure()->objects));
    // Zero columns and rows mean that the grid is off.
    ASSERT_EQ(obj_set_container_grid(box, 0, 0), 1);
    select({ box });
    QCheckBox* grid = field<QCheckBox>("gridCheckbox");
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(grid->isChecked());
    EXPECT_FALSE(field<QSpinBox>("gridWidthSpinBox")->isEnabled());
    const int steps = undoSteps();
    // Clicks near the left edge, on the tick box itself: the middle of a wide check box can lie
    // beyond its label, where a click does nothing.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(5, grid->height() / 2));
    int32_t columns = 0, rowsCount = 0;
    ASSERT_EQ(obj_get_container_grid(box, &columns, &rowsCount), 1);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(rowsCount, 1);
    EXPECT_EQ(undoSteps(), steps + 1);
    // The refresh that followed filled the spin boxes without writing.
    EXPECT_TRUE(grid->isChecked());
    // A changed spin box writes at once, as an undo step of its own, and the refresh after it adds
    // none.
    field<QSpinBox>("gridWidthSpinBox")->setValue(4);
    ASSERT_EQ(obj_get_container_grid(box, &columns, &rowsCount), 1);
    EXPECT_EQ(undoSteps(), steps + 2);
    panel()->updateView();
    EXPECT_EQ(undoSteps(), steps + 2);
}

TEST_F(ContainerViewWindowTest, LoadsGiveDefaultNamesAndKeepPropertyNames)
{
    openPanel();
    QComboBox* classes = field<QComboBox>("classesComboBox");
    QComboBox* properties = field<QComboBox>("propertiesComboBox");
    ASSERT_GE(classes->count(), 3);
    EXPECT_EQ(classes->itemText(0), WindowShell::text("panel_tokens_default_class").arg(1));
    EXPECT_EQ(field<QComboBox>("acceptComboBox")->itemText(0), WindowShell::text("panel_tokens_all"));
    // The default property names come as one catalogue text separated by semicolons.
    const QStringList defaults = WindowShell::text("panel_tokens_default_properties").split(';');
    EXPECT_EQ(properties->count(), defaults.size());

    // A document with its own names: classes rebuilt, property names kept.
    FigObject* token = enter(obj_create_freepoint(figure()->objects, 0, 0));
    ASSERT_EQ(obj_set_params("class=\"own\",mass=\"1\"", token), 1);
    // Called by hand in place of a real load. The classes shrink to the document's single "own",
    // while the property names keep the defaults and gain mass.
    panel()->onDocumentLoaded();
    EXPECT_EQ(classes->count(), 1);
    EXPECT_EQ(classes->itemText(0), QStringLiteral("own"));
    EXPECT_EQ(properties->count(), defaults.size() + 1);
    EXPECT_NE(properties->findText("mass"), -1);
}

TEST_F(ContainerViewWindowTest, ChooseToolBlanksThePanel)
{
    openPanel();
    FigObject* token = enter(obj_create_freepoint(figure()->objects, 0, 0));
    ASSERT_EQ(obj_set_params("class=\"a\"", token), 1);
    select({ token });
    // Makes sure the class was listed, so that the empty list below is the tool's doing.
    ASSERT_EQ(field<QListWidget>("classesListWidget")->count(), 1);
    m_window->document()->selectTool(QStringLiteral("choose_tool"), true);
    ASSERT_TRUE(m_window->document()->isChooseToolActive());
    panel()->updateView();
    EXPECT_EQ(field<QListWidget>("classesListWidget")->count(), 0);
    EXPECT_FALSE(field<QGroupBox>("classesGroupBox")->isEnabled());
    EXPECT_FALSE(field<QCheckBox>("gridCheckbox")->isEnabled());
}

} // namespace
