// The attributes panel in a real window: it opens from its tab, shows the
// style of the selection and changes it one undo step at a time.
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

#include <cstring>

#include "document/doc_modify.h"
#include "document/doc_tools.h"
#include "document/style_applier.h"
#include "document/tool_table.h"
#include "kernel/constructors.h"
#include "kernel/history.h"
#include "kernel/polygon_constructors.h"
#include "objects/slider_kind.h"
#include "objects/text_kind.h"
#include "kernel/style_access.h"
#include "main_window_fixture.h"
#include "ui/panels/attributes_view.h"
#include "ui/panels/palette.h"

namespace {

// Drives the attributes panel as a user would and checks the outcome in the kernel's objects and
// the undo list. A test opens the dock with openPanel(), builds objects with point() and
// triangle(), and hands them to select(), which also refreshes the panel. It then works a widget
// found by its object name through child() and compares styleOf() and undoDepth() with their
// earlier values. The window must be open before child() or select() is called, since both look
// for the panel inside m_window.
class AttributesViewWindowTest : public MainWindowFixture {
protected:
    // The window with its attributes dock opened by a click on the tab.
    AttributesView* openPanel()
    {
        MainWindow* window = openWindow();
        QWidget* tab = window->findChild<QWidget*>(QStringLiteral("attributesTabButton"));
        EXPECT_NE(tab, nullptr);
        // EXPECT_NE records a failure but does not leave the method, so the click needs its own
        // check for null.
        if (tab)
            QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(tab->width() / 2, tab->height() / 2));
        QDockWidget* dock = window->findChild<QDockWidget*>(QStringLiteral("attributesDock"));
        EXPECT_TRUE(dock && dock->isVisible());
        return window->findChild<AttributesView*>();
    }

    template <typename T> T* child(const char* name) const
    {
        // Looks the panel up again on each call, so no pointer to it has to be kept. An unknown
        // name is reported with its text, and null is returned.
        T* w = m_window->findChild<AttributesView*>()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    FigObject* point(double x, double y, int shape)
    {
        FigObject* p = enter(obj_create_freepoint(figure()->objects, x, y));
        ObjectStyle style = {};
        // The style is read first and written back with one field changed, so the other fields
        // keep the values the object was created with.
        obj_get_style(p, &style);
        style.pointshape = shape;
        obj_set_style(p, &style);
        return p;
    }

    FigObject* triangle(double x, bool filled)
    {
        // A right angle at (x, 0) with legs of 2: triangle(5, ...) reaches to x = 7 and
        // triangle(9, ...) begins at 9, so the two do not touch.
        FigObject* corners[3] = {point(x, 0, 1), point(x + 2, 0, 1), point(x, 2, 1)};
        FigObject* polygon = enter(obj_create_polygon(figure()->objects, 3, corners));
        ObjectStyle style = {};
        obj_get_style(polygon, &style);
        style.filled = filled ? 1 : 0;
        obj_set_style(polygon, &style);
        return polygon;
    }

    void select(std::initializer_list<FigObject*> objects)
    {
        fig_select_all(figure(), 0, 0);
        for (FigObject* obj : objects)
            fig_select_object(figure(), obj, 1);
        // The kernel calls above bypass the document, so the change is flagged by hand before it
        // is dispatched. The panel is then refreshed directly, so its widgets are up to date on
        // return.
        core()->dirty |= DIRTY_SELECTION;
        m_window->document()->dispatchChanges();
        m_window->findChild<AttributesView*>()->updateView();
    }

    int undoDepth() const
    {
        int depth = 0;
        // Follows the undo list from its head to the end. Tests compare two depths taken around an
        // action, so steps made during setup do not matter.
        for (const HistoryNode* node = core()->undo_history->undo; node; node = node->next)
            ++depth;
        return depth;
    }

    static ObjectStyle styleOf(FigObject* obj)
    {
        ObjectStyle style = {};
        obj_get_style(obj, &style);
        return style;
    }
};

// A click on a point shape changes the point as one step that Ctrl+Z takes back.
TEST_F(AttributesViewWindowTest, APointShapeButtonChangesTheSelectedPointAsOneUndoStep)
{
    AttributesView* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    FigObject* p = point(1, 1, 2);
    select({p});
    // Shape 2, given to the point above, is the one this button stands for; 8 belongs to
    // pointSqlButton.
    auto* large = child<QToolButton>("pointDilButton");
    EXPECT_TRUE(large->isChecked());
    EXPECT_TRUE(child<QFrame>("pointStyleFrame")->isEnabled());
    const int before = undoDepth();
    QTest::mouseClick(child<QToolButton>("pointSqlButton"), Qt::LeftButton);
    EXPECT_EQ(styleOf(p).pointshape, 8);
    EXPECT_EQ(undoDepth(), before + 1);
    EXPECT_TRUE(child<QToolButton>("pointSqlButton")->isChecked());
    QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(styleOf(p).pointshape, 2);
}

// The edge cases of the refresh and of the changes, on one document.
TEST_F(AttributesViewWindowTest, MixedValuesShowAsNoneOrPartlyAndEachClickIsOneStep)
{
    openPanel();
    FigObject* a = point(1, 1, 2);
    FigObject* b = point(3, 1, 5);
    // Shapes 2 and 5 differ, so there is no common value to show and none of the eight buttons may
    // be checked, though the frame is enabled.
    select({a, b});
    EXPECT_TRUE(child<QFrame>("pointStyleFrame")->isEnabled());
    for (const char* name : {"pointDitButton", "pointDilButton", "pointVctButton", "pointVclButton", "pointDctButton",
             "pointDclButton", "pointSqtButton", "pointSqlButton"})
        EXPECT_FALSE(child<QToolButton>(name)->isChecked()) << name;
    int before = undoDepth();
    QTest::mouseClick(child<QToolButton>("pointSqlButton"), Qt::LeftButton);
    EXPECT_EQ(styleOf(a).pointshape, 8);
    EXPECT_EQ(styleOf(b).pointshape, 8);
    EXPECT_EQ(undoDepth(), before + 1);

    FigObject* full = triangle(5, true);
    FigObject* empty = triangle(9, false);
    select({full, empty});
    auto* filled = child<QCheckBox>("filledCheckBox");
    EXPECT_TRUE(filled->isEnabled());
    EXPECT_EQ(filled->checkState(), Qt::PartiallyChecked);
    before = undoDepth();
    filled->click();
    EXPECT_EQ(undoDepth(), before + 1);
    // The test leaves open which way a partly checked box goes, but both polygons must end up
    // alike.
    EXPECT_EQ(styleOf(full).filled, styleOf(empty).filled);
}

// Choosing a fill colour for an unfilled polygon fills it; with the
// picker's opening, both are one step.
TEST_F(AttributesViewWindowTest, AFillColourPickedWhileUnfilledFillsInTheSameStep)
{
    openPanel();
    FigObject* polygon = triangle(2, false);
    select({polygon});
    auto* filled = child<QCheckBox>("filledCheckBox");
    ASSERT_EQ(filled->checkState(), Qt::Unchecked);
    const int before = undoDepth();
    auto* button = child<QToolButton>("fillColorButton");
    QMenu* menu = button->menu();
    ASSERT_NE(menu, nullptr);
    // popup() returns at once, where exec() would block; the pending events are handled next so
    // that the menu is really shown before the palette is used.
    menu->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    auto* palette = menu->findChild<Palette*>();
    ASSERT_NE(palette, nullptr);
    palette->onRgbChanged(qRgb(255, 0, 0));
    // A drag of a channel slider brackets inside the opening.
    auto* red = palette->findChild<QSlider*>(QStringLiteral("RSlider"));
    ASSERT_NE(red, nullptr);
    // setSliderDown() emits sliderPressed and sliderReleased, so this nests a press and a release
    // inside the step that the open menu holds.
    red->setSliderDown(true);
    red->setSliderPosition(100);
    red->setSliderDown(false);
    palette->onRgbChanged(qRgb(0, 0, 255));
    menu->hide();
    QCoreApplication::processEvents();
    const ObjectStyle style = styleOf(polygon);
    EXPECT_EQ(style.filled, 1);
    EXPECT_DOUBLE_EQ(style.fillcolor[2], 1.0);
    // Two picked colours, a slider drag and the filling add up to one step, and the depth of open
    // modifications is back at 0 once the menu has closed.
    EXPECT_EQ(undoDepth(), before + 1);
    EXPECT_EQ(doc_modification_open(core()), 0);
    m_window->document()->undo();
    EXPECT_EQ(styleOf(polygon).filled, 0);
}

// A refresh reads and never writes: no step, no modified flag.
TEST_F(AttributesViewWindowTest, ARefreshSendsNothing)
{
    AttributesView* panel = openPanel();
    FigObject* a = point(1, 1, 2);
    FigObject* polygon = triangle(4, true);
    const bool modified = m_window->document()->isModified();
    const int before = undoDepth();
    for (int i = 0; i < 3; ++i) {
        // select() refreshes the panel too, so a pass of the loop refreshes it at least twice.
        select({a, polygon});
        panel->updateView();
    }
    EXPECT_EQ(undoDepth(), before);
    EXPECT_EQ(m_window->document()->isModified(), modified);
}

// A family with letters beyond ASCII reaches the text tool's default
// whole and shows selected.
TEST_F(AttributesViewWindowTest, AFontNameTravelsAsUtf8)
{
    AttributesView* panel = openPanel();
    m_window->document()->selectTool(QStringLiteral("text_zone_tool"), true);
    auto* fonts = child<QComboBox>("textFontComboBox");
    // The name mixes letters that Latin-1 has, such as é, with two it lacks, Ł and ź; a conversion
    // through Latin-1 would lose those two.
    const QString family = QStringLiteral("D\u00e9j\u00e0 Vu \u0141\u00f3d\u017a");
    fonts->addItem(family);
    // Qt sends textActivated for a choice made by the user, not for one set from code, so the
    // signal is emitted by hand.
    Q_EMIT fonts->textActivated(family);
    StyleAttribute a;
    std::memset(&a, 0, sizeof a);
    a.code = STYLE_CODE_FONT_FACE;
    ASSERT_TRUE(m_window->document()->textAttributes(&a));
    EXPECT_EQ(QString::fromUtf8(a.text ? a.text : ""), family);
    panel->updateView();
    EXPECT_EQ(fonts->currentText(), family);
}

// A speed set by keys is a step of its own; a drag makes one step; the
// label rounds half away from zero.
TEST_F(AttributesViewWindowTest, TheSpeedIsOneStepByKeysAndByDrag)
{
    openPanel();
    FigObject* a = point(0, 0, 1);
    FigObject* b = point(4, 0, 1);
    FigObject* segment = enter(obj_create_segment(figure()->objects, a, b));
    FigObject* mover = enter(obj_create_pointon(figure()->objects, segment));
    select({mover});
    auto* slider = child<QSlider>("animSlider");
    ASSERT_TRUE(child<QFrame>("animSpeedFrame")->isEnabled());
    int before = undoDepth();
    slider->setFocus();
    // A key changes the value without a press or release of the handle, so no drag is open to
    // collect it.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(undoDepth(), before + 1) << "a key's change is its own step";

    before = undoDepth();
    // Qt already emits sliderPressed from setSliderDown(), so with the explicit signal the panel
    // hears the press twice, and likewise the release below. The 24 values in between must still
    // make a single step.
    slider->setSliderDown(true);
    Q_EMIT slider->sliderPressed();
    for (int v = 2; v <= 25; ++v)
        slider->setValue(v);
    slider->setSliderDown(false);
    Q_EMIT slider->sliderReleased();
    EXPECT_EQ(undoDepth(), before + 1);
    // The slider counts in tenths: 25 reads as 2.5.
    EXPECT_EQ(child<QLabel>("animLabel")->text(), QStringLiteral("2.5 cm/s"));

    StyleAttribute s;
    std::memset(&s, 0, sizeof s);
    s.code = STYLE_CODE_ANIMATION_VALUE;
    // -0.25 is exact in binary, so it is a true tie: half away from zero gives -0.3, where
    // rounding half to even would give -0.2.
    s.reals[0] = -0.25;
    ASSERT_TRUE(m_window->document()->applyStyleChange(s, true));
    EXPECT_EQ(child<QLabel>("animLabel")->text(), QStringLiteral("-0.3 cm/s"));
}

// A reversed range is not sent; the profile hides the data views; a
// choose tool leaves every group disabled.
TEST_F(AttributesViewWindowTest, ReversedRangesProfilesAndChooseToolsSendOrShowNothing)
{
    AttributesView* panel = openPanel();
    FigObject* slider = enter(obj_create_freeslider(figure()->objects));
    select({slider});
    ASSERT_TRUE(child<QGroupBox>("slidersGroupBox")->isEnabled());
    const int before = undoDepth();
    auto* low = child<QDoubleSpinBox>("sliderMinSpinBox");
    auto* high = child<QDoubleSpinBox>("sliderMaxSpinBox");
    // With 3 here and 5 below, the minimum lies above the maximum. setValue() does not emit
    // editingFinished, so the signal that ends an edit is sent by hand.
    high->setValue(3);
    low->setValue(5);
    Q_EMIT low->editingFinished();
    EXPECT_EQ(undoDepth(), before);

    EXPECT_FALSE(child<QGroupBox>("dataviewsGroupBox")->isHidden());
    m_window->document()->setProfile(1);
    panel->updateView();
    EXPECT_TRUE(child<QGroupBox>("dataviewsGroupBox")->isHidden());
    m_window->document()->setProfile(0);

    FigObject* p = point(1, 1, 2);
    // With a point selected there is a style to show, so it is the choose tool that keeps the
    // groups disabled.
    select({p});
    m_window->document()->selectTool(QStringLiteral("choose_tool"), true);
    ASSERT_TRUE(m_window->document()->isChooseToolActive());
    panel->updateView();
    for (const char* group : {"colorsGroupBox", "styleGroupBox", "animGroupBox", "textsGroupBox"})
        EXPECT_FALSE(child<QGroupBox>(group)->isEnabled()) << group;
}

// Changing a text default re-arms the text zone tool; the font does not.
TEST_F(AttributesViewWindowTest, TheTextZoneToolIsArmedAgainAfterASizeChange)
{
    openPanel();
    Document* document = m_window->document();
    int rearmed = 0;
    QObject::connect(document, &Document::toolsChanged, [&] { ++rearmed; });
    document->selectTool(QStringLiteral("text_zone_tool"), true);
    ASSERT_EQ(doc_get_tool(core(), nullptr), 127);
    rearmed = 0;
    auto* sizes = child<QComboBox>("textSizeComboBox");
    Q_EMIT sizes->textActivated(QStringLiteral("24"));
    EXPECT_EQ(doc_get_tool(core(), nullptr), 127);
    EXPECT_GE(rearmed, 1);
    rearmed = 0;
    Q_EMIT child<QComboBox>("textFontComboBox")->textActivated(QStringLiteral("Arial"));
    EXPECT_EQ(rearmed, 0);
}

} // namespace

namespace {

// Justify has no visible button: a justified text shows none checked, and
// clicking the checked left button again sends left once more.
TEST_F(AttributesViewWindowTest, JustifyChecksNoVisibleButton)
{
    AttributesView* panel = openPanel();
    m_window->document()->selectTool(QStringLiteral("text_zone_tool"), true);
    StyleAttribute a;
    std::memset(&a, 0, sizeof a);
    a.code = STYLE_CODE_ALIGNMENT;
    a.integer = 3;
    // Nothing is selected, so the change goes to the default of the text zone tool; 3 is the
    // justified value, and 0, read back at the end, is left.
    ASSERT_TRUE(m_window->document()->applyStyleChange(a, true));
    panel->updateView();
    for (const char* name : {"alignLeftButton", "alignCenterButton", "alignRightButton"})
        EXPECT_FALSE(child<QToolButton>(name)->isChecked()) << name;
    EXPECT_TRUE(child<QToolButton>("alignJustifyButton")->isHidden());

    QTest::mouseClick(child<QToolButton>("alignLeftButton"), Qt::LeftButton);
    EXPECT_TRUE(child<QToolButton>("alignLeftButton")->isChecked());
    // The button is checked already; this second click must neither uncheck it nor change the
    // alignment.
    QTest::mouseClick(child<QToolButton>("alignLeftButton"), Qt::LeftButton);
    std::memset(&a, 0, sizeof a);
    a.code = STYLE_CODE_ALIGNMENT;
    ASSERT_TRUE(m_window->document()->textAttributes(&a));
    EXPECT_EQ(a.integer, 0);
    EXPECT_TRUE(child<QToolButton>("alignLeftButton")->isChecked());
}

// While the in-place editor is open it has the text: the panel leaves the
// colour and text groups disabled, and opens them again once it closes.
TEST_F(AttributesViewWindowTest, AnOpenTextEditorKeepsTheColourAndTextGroupsDisabled)
{
    AttributesView* panel = openPanel();
    m_window->document()->selectTool(QStringLiteral("text_tool"), false);
    panel->updateView();
    ASSERT_TRUE(child<QGroupBox>("textsGroupBox")->isEnabled()) << "the tool's defaults show";
    ASSERT_TRUE(child<QGroupBox>("colorsGroupBox")->isEnabled());

    click(widgetPixel({ -2.0, 1.0 }));
    QWidget* editor = m_window->textEditWidget();
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("Hi"));
    panel->updateView();
    EXPECT_FALSE(child<QGroupBox>("textsGroupBox")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>("colorsGroupBox")->isEnabled());
    EXPECT_TRUE(child<QToolButton>("alignJustifyButton")->isHidden());

    // Leaving the text tool closes the editor and keeps what was typed as an object of the figure.
    m_window->document()->selectTool(QStringLiteral("pointer_tool"), false);
    ASSERT_EQ(m_window->textEditWidget(), nullptr);
    FigObject* text = nullptr;
    // The test has no pointer to the object that came out of the editor, so it searches the list;
    // with several free texts the last would be taken.
    for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
        if (obj_is_free_text(obj))
            text = obj;
    ASSERT_NE(text, nullptr);
    select({text});
    EXPECT_TRUE(child<QGroupBox>("textsGroupBox")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>("colorsGroupBox")->isEnabled());
}

} // namespace
