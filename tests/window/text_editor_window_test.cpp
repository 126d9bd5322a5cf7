// Texts edited in place in the real window, as a new user would: the text
// zone tool makes a zone from what is typed, a click opens an existing
// zone over its place, Enter commits one undo step, the tool bar's bold,
// alignment and colour reach the stored markup, the menu's undo acts on
// the editor, and the frame shows what was typed.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QClipboard>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <string>

#include "main_window_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_layout.h"
#include "ui/panels/palette.h"
#include "ui/view/figure_text_edit.h"
#include "ui/view/graphic_view.h"
#include "ui/view/text_edit_host.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/menu_handler.h"

namespace {

// Helpers that read the results from the running program: the editor from the view, the markup
// from the figure's objects and the ink from the painted frame. Each looks its subject up anew,
// since an edit that ends takes its editor away.
class TextEditorWindowTest : public MainWindowFixture {
protected:
    // Null when the view has no text widget, which the tests use as the sign that editing has
    // ended.
    FigureTextEdit* editor() { return qobject_cast<FigureTextEdit*>(m_window->view()->textEditWidget()); }

    // A new free text opened with the text tool by a click on the page;
    // answers its editor (null when none opened).
    FigureTextEdit* openNewText(MainWindow* window)
    {
        window->document()->selectTool(QStringLiteral("text_tool"), false);
        click(widgetPixel({ -2.0, 1.0 }));
        return editor();
    }

    // The Edit menu's entry of that object name, made current as its menu
    // does when it opens; null when there is none.
    QAction* editEntry(MainWindow* window, const char* name)
    {
        QAction* found = nullptr;
        for (QAction* menu : window->menuBar()->actions())
            if (menu->objectName() == QLatin1String("edit_menu") && menu->menu()) {
                // The menu is never really opened, so its signal is sent by hand; whatever updates
                // the entries on opening runs before the caller looks at them.
                Q_EMIT menu->menu()->aboutToShow();
                for (QAction* item : menu->menu()->actions())
                    if (item->objectName() == QLatin1String(name))
                        found = item;
            }
        return found;
    }

    // Walks the figure's linked list from its first object and answers the first match, or null.
    // With several objects of one type, list order decides.
    template <typename Test>
    FigObject* firstObject(Test test)
    {
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
            if (test(obj))
                return obj;
        return nullptr;
    }

    // Returns a copy, so markup saved before an edit can still be compared after the object's own
    // content has changed. A missing text or content reads as empty.
    std::string content(FigObject* text)
    {
        const TextData* t = obj_text_data(text);
        return t && t->content ? t->content : "";
    }

    QImage frame()
    {
        // grabFrameBuffer only reads back what was painted last, so the view is painted first to
        // bring the document's current state into the picture.
        m_window->view()->updateGL();
        return m_window->view()->grabFrameBuffer();
    }

    // Dark pixels of the frame inside the rectangle.
    static int inkIn(const QImage& image, const QRect& area)
    {
        int ink = 0;
        // Cut to the image because pixel() needs coordinates inside it. QRect's right and bottom
        // are inclusive, hence the <= in the loops; an area wholly outside gives an empty
        // rectangle and no ink.
        const QRect r = area.intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    }

    // Opens the colour button's menu and presses the picture cell that
    // scores best; answers the cell's colour.
    template <typename Score>
    QRgb pickCell(QToolButton* button, Palette* palette, Score score)
    {
        auto* picture = palette->findChild<PaletteLabel*>(QStringLiteral("pictureLabel"));
        EXPECT_NE(picture, nullptr);
        // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a
        // value, so the null case needs its own way out.
        if (!picture)
            return 0;
        QPoint best(-1, -1);
        // Lower than any score the callers can give: red minus green minus blue runs from 255 down
        // to -510. The strict comparison below keeps the first of equal cells, row by row from the
        // top.
        int bestScore = -1000;
        for (int y = 0; y < picture->mask()->height(); ++y)
            for (int x = 0; x < picture->mask()->width(); ++x) {
                const QRgb m = picture->mask()->pixel(x, y);
                // Only fully opaque mask pixels count as cells, so a gap between them is never
                // pressed.
                if (qAlpha(m) == 255 && score(m) > bestScore) {
                    bestScore = score(m);
                    best = QPoint(x, y);
                }
            }
        EXPECT_GE(best.x(), 0);
        QMenu* menu = button->menu();
        // popup() returns at once, where exec() would block the test. The picture sits in this
        // menu, so the press waits until the menu is on screen.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mousePress(picture, Qt::LeftButton, {}, best);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, best);
        return picture->mask()->pixel(best);
    }

    // Builds the tag as the stored markup spells it: for white the attribute reads color="255 255
    // 255 255", the last number being a fixed full alpha. Spacing and order must match exactly, as
    // the tests search for it as plain text.
    static std::string colourTag(const char* tag, QRgb c)
    {
        return std::string("<") + tag + " color=\"" + std::to_string(qRed(c)) + " " + std::to_string(qGreen(c)) + " "
            + std::to_string(qBlue(c)) + " 255\">";
    }

    // The text's box in the view's pixels.
    QRect viewBox(FigObject* text)
    {
        // The box holds x, y, width and height on the page, so two opposite corners are converted.
        // toAlignedRect then rounds outwards: an extent from 10.4 to 20.2 becomes pixels 10 to 20,
        // and no edge of the text is lost to the ink count.
        double box[4];
        EXPECT_EQ(txt_screen_box(figure(), text, box), 1);
        const QPointF a = m_window->view()->pageToView(box[0], box[1]);
        const QPointF b = m_window->view()->pageToView(box[0] + box[2], box[1] + box[3]);
        return QRectF(a, b).toAlignedRect();
    }
};

TEST_F(TextEditorWindowTest, TheZoneToolMakesAZoneFromWhatIsTypedAsOneStep)
{
    MainWindow* window = openWindow();
    doc_clear_history(core());
    window->document()->selectTool(QStringLiteral("text_zone_tool"), false);
    // Two clicks give the zone's corners; the text tool then opens it.
    click(widgetPixel({ -3.0, 2.0 }));
    click(widgetPixel({ 1.0, 0.0 }));
    FigObject* made = firstObject(obj_is_text_zone);
    ASSERT_NE(made, nullptr);
    const std::string before = content(made);
    // Making the zone may have left steps of its own; they are dropped so that the undo checks at
    // the end see only the typing.
    doc_clear_history(core());
    // The tool may already have opened the new zone. Only if it has not is it opened by a click,
    // so the rest of the test starts from the same state either way.
    if (!fig_text_is_editing(figure())) {
        window->document()->selectTool(QStringLiteral("text_tool"), false);
        click(viewBox(made).center());
    }
    ASSERT_TRUE(fig_text_is_editing(figure()));
    FigureTextEdit* edit = editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->modes.zone);

    QTest::keyClicks(edit, QStringLiteral("Hello"));
    EXPECT_EQ(edit->document()->toPlainText(), QStringLiteral("Hello"));
    // Return commits a zone and closes its editor, so the edit pointer is not used after this
    // line.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(fig_text_is_editing(figure()));
    EXPECT_EQ(editor(), nullptr);
    FigObject* zone = firstObject(obj_is_text_zone);
    ASSERT_NE(zone, nullptr);
    EXPECT_NE(content(zone).find("Hello"), std::string::npos) << content(zone);
    EXPECT_GT(inkIn(frame(), viewBox(zone)), 20) << "the frame shows the typed text";

    // The history was empty before the five letters were typed. One undo that restores the old
    // markup and leaves nothing more to undo therefore proves a single step.
    ASSERT_EQ(doc_undo(core()), 1);
    EXPECT_EQ(content(zone), before) << "the typing is one step";
    EXPECT_EQ(doc_can_undo(core()), 0);
}

TEST_F(TextEditorWindowTest, AClickOpensAZoneWhereItLiesAndEnterCommitsOneStep)
{
    MainWindow* window = openWindow();
    FigObject* zone = enter(obj_create_freetext_zone(figure()->objects));
    ASSERT_EQ(txt_set_markup(zone, "<FONT face=\"Arial\" size=\"18\">old</FONT>"), 1);
    const Vec2 place { -3.0, 2.0 };
    txt_set_position(zone, &place);
    txt_set_size(zone, 3.0, 1.0);
    // Passes the changes on before the box is measured and the frame read.
    window->document()->dispatchChanges();
    const QRect box = viewBox(zone);
    const int inkBefore = inkIn(frame(), box);
    EXPECT_GT(inkBefore, 10) << "the zone's text is drawn";
    // Creating and placing the zone must not count as steps in the undo check below.
    doc_clear_history(core());
    window->document()->selectTool(QStringLiteral("text_tool"), false);

    click(box.center());
    ASSERT_TRUE(fig_text_is_editing(figure())) << "a click on a zone opens it";
    FigureTextEdit* edit = editor();
    ASSERT_NE(edit, nullptr);
    ViewTextHost* host = window->view()->textHost();
    const QPointF at = window->view()->pageToView(host->editX, host->editY);
    // Rounds to the nearest pixel with floor(x + 0.5), which also holds left of zero: -0.6 gives
    // -1, where a plain cast would give 0.
    EXPECT_EQ(edit->pos(), QPoint(int(std::floor(at.x() + 0.5)), int(std::floor(at.y() + 0.5))));
    EXPECT_LE(std::abs(edit->x() - box.left()), 2);

    // The click may have put the cursor anywhere in the word; End makes sure that "er" turns "old"
    // into "older".
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("er"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(fig_text_is_editing(figure()));
    EXPECT_NE(content(zone).find("older"), std::string::npos) << content(zone);
    EXPECT_GT(inkIn(frame(), viewBox(zone)), inkBefore) << "the frame shows the longer text";

    ASSERT_EQ(doc_undo(core()), 1);
    // The bracket after "old" is the start of the next tag. Searching for "old" alone would also
    // match "older" and prove nothing about the undo.
    EXPECT_NE(content(zone).find("old<"), std::string::npos) << content(zone);
    EXPECT_EQ(doc_can_undo(core()), 0) << "exactly one step";
}

TEST_F(TextEditorWindowTest, TheToolBarsBoldAlignmentAndColourReachTheMarkup)
{
    MainWindow* window = openWindow();
    FigureTextEdit* edit = openNewText(window);
    ASSERT_NE(edit, nullptr);
    ViewTextHost* host = window->view()->textHost();
    EXPECT_TRUE(host->toolBar->isVisible()) << "a free text shows the tool bar";
    QTest::keyClicks(edit, QStringLiteral("Hi"));
    // Bold, alignment and colour are all applied to this one selection.
    edit->selectAll();
    host->boldButton->click();
    host->alignCenterButton->click();
    // The colour button's menu holds the picker; a press on its reddest
    // cell chooses that colour.
    ASSERT_NE(host->textColorPalette, nullptr);
    EXPECT_EQ(host->textColorButton->menu()->actions().size(), 1);
    EXPECT_EQ(host->textColorPalette->parentWidget(), host->textColorButton->menu());
    // The score favours pure red: it gets 255, while white gets 255 - 255 - 255 = -255.
    const QRgb chosen = pickCell(host->textColorButton, host->textColorPalette,
        [](QRgb m) { return qRed(m) - qGreen(m) - qBlue(m); });
    EXPECT_EQ(host->textColorPalette->color().rgb(), chosen);
    EXPECT_EQ(host->textColorButton->palette().color(QPalette::Button).rgb(), chosen) << "the swatch shows it";
    EXPECT_TRUE(edit->hasFocus()) << "the tool bar gives the focus back";
    // Changing the tool ends the edit and stores the text, so the object is looked up only
    // afterwards.
    window->document()->selectTool(QStringLiteral("pointer_tool"), false);
    FigObject* text = firstObject(obj_is_free_text);
    ASSERT_NE(text, nullptr);
    const std::string markup = content(text);
    EXPECT_NE(markup.find("<B>"), std::string::npos) << markup;
    EXPECT_NE(markup.find("CENTER"), std::string::npos) << markup;
    EXPECT_NE(markup.find(colourTag("FC", chosen)), std::string::npos) << colourTag("FC", chosen) << " in " << markup;
    EXPECT_EQ(markup.find("face=\"\""), std::string::npos) << "a new text keeps a face: " << markup;
}

TEST_F(TextEditorWindowTest, TheMenusUndoActsOnTheEditorByWords)
{
    MainWindow* window = openWindow();
    FigureTextEdit* edit = openNewText(window);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("a b c"));
    ASSERT_EQ(edit->document()->toPlainText(), QStringLiteral("a b c"));
    ASSERT_TRUE(edit->hasFocus());
    // Found once and triggered four times. The editor needs the focus for this, or the entry would
    // not act on its text.
    QAction* undo = editEntry(window, "edit_undo_menu");
    ASSERT_NE(undo, nullptr);
    // Each undo takes back one word with the space typed after it: "a b c" becomes "a b ", then "a
    // ", then empty.
    undo->trigger();
    EXPECT_EQ(edit->document()->toPlainText(), QStringLiteral("a b "));
    undo->trigger();
    EXPECT_EQ(edit->document()->toPlainText(), QStringLiteral("a "));
    undo->trigger();
    EXPECT_EQ(edit->document()->toPlainText(), QString());
    EXPECT_TRUE(fig_text_is_editing(figure()));
    // With no typing left to take back, a further undo closes the editor, and no empty text object
    // stays in the figure.
    undo->trigger();
    EXPECT_FALSE(fig_text_is_editing(figure())) << "an empty new text's undo ends the editing";
    EXPECT_EQ(firstObject(obj_is_free_text), nullptr);
}

// While the editor has the focus, the Edit menu's select all, copy, cut,
// paste and delete act on its text, not on the figure's objects.
TEST_F(TextEditorWindowTest, TheEditMenuActsOnTheEditorWhileItHasTheFocus)
{
    MainWindow* window = openWindow();
    FigureTextEdit* edit = openNewText(window);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("hello"));
    ASSERT_TRUE(edit->hasFocus());
    // Looks the entry up again before each trigger, so its enabled state is refreshed for the
    // selection and clipboard of that moment.
    const auto entry = [&](const char* name) {
        // Each entry is enabled as its menu opens.
        QAction* found = editEntry(window, name);
        EXPECT_NE(found, nullptr) << name;
        EXPECT_TRUE(found && found->isEnabled()) << name;
        return found;
    };
    // Counted after the editor has opened, so anything made by opening it is already included and
    // only the menu actions could change the number.
    const int objects = figure()->objects->count;
    // Emptied so that the "hello" found later can only come from this test's copy.
    QApplication::clipboard()->clear();

    entry("edit_selectall_menu")->trigger();
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("hello"));
    entry("edit_copy_menu")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
    // Copying leaves the selection in place, so cut takes the whole word without selecting again.
    // It also fills the clipboard for the two pastes, the second of which goes in after the first.
    entry("edit_cut_menu")->trigger();
    EXPECT_EQ(edit->document()->toPlainText(), QString());
    entry("edit_paste_menu")->trigger();
    entry("edit_paste_menu")->trigger();
    EXPECT_EQ(edit->document()->toPlainText(), QStringLiteral("hellohello"));
    entry("edit_selectall_menu")->trigger();
    entry("edit_delete_menu")->trigger();
    EXPECT_EQ(edit->document()->toPlainText(), QString());
    EXPECT_TRUE(fig_text_is_editing(figure())) << "the edit goes on";
    EXPECT_EQ(figure()->objects->count, objects) << "no object was copied, pasted or deleted";
}

TEST_F(TextEditorWindowTest, ADoubleClickOnAFreeTextOpensItForEditing)
{
    MainWindow* window = openWindow();
    FigObject* text = enter(obj_create_freetext(figure()->objects));
    ASSERT_EQ(txt_set_markup(text, "<FONT face=\"Arial\" size=\"18\">free</FONT>"), 1);
    const Vec2 place { -2.0, 1.0 };
    txt_set_position(text, &place);
    // The text's position has to be taken in before its box is measured, as both the click and the
    // double click aim at the box's centre.
    settle();
    window->document()->selectTool(QStringLiteral("pointer_tool"), false);
    const QRect box = viewBox(text);
    ASSERT_FALSE(box.isEmpty());

    click(box.center());
    ASSERT_FALSE(fig_text_is_editing(figure())) << "one click only selects";
    QTest::mouseDClick(viewWindow(), Qt::LeftButton, {}, box.center());
    ASSERT_TRUE(fig_text_is_editing(figure())) << "a double click opens the text";
    FigureTextEdit* edit = editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->document()->toPlainText(), QStringLiteral("free"));
    EXPECT_LE(std::abs(edit->x() - box.left()), 2) << "the editor lies over the text";

    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("dom"));
    // For a free text, choosing another tool is what commits here, unlike the zone tests, which
    // press Return.
    window->document()->selectTool(QStringLiteral("pointer_tool"), false);
    EXPECT_FALSE(fig_text_is_editing(figure()));
    EXPECT_NE(content(text).find("freedom"), std::string::npos) << content(text);
    ASSERT_EQ(doc_undo(core()), 1);
    // The bracket keeps "freedom" from matching, so this holds only once "dom" is gone again.
    EXPECT_NE(content(text).find("free<"), std::string::npos) << "the edit is one step: " << content(text);
}

// The background picker colours the selection; the filled box takes the
// background off and puts the picker's colour back, which is white once
// the text has none.
TEST_F(TextEditorWindowTest, TheBackgroundPickerAndTheFilledBoxReachTheMarkup)
{
    MainWindow* window = openWindow();
    FigureTextEdit* edit = openNewText(window);
    ASSERT_NE(edit, nullptr);
    ViewTextHost* host = window->view()->textHost();
    QTest::keyClicks(edit, QStringLiteral("Hi"));
    edit->selectAll();
    const QRgb blue = pickCell(host->backgroundButton, host->backgroundPalette,
        [](QRgb m) { return qBlue(m) - qRed(m) - qGreen(m); });
    EXPECT_EQ(host->backgroundButton->palette().color(QPalette::Button).rgb(), blue) << "the swatch shows it";
    EXPECT_TRUE(host->filledCheckBox->isChecked());
    edit->selectAll();
    // What committing now would store.
    const auto markupNow = [&] {
        TextTree* tree = rtf_new();
        textHostCommitEdit(host, tree);
        char* markup = nullptr;
        std::string out = rtf_write(tree, &markup) && markup ? markup : "";
        mem_free(markup);
        rtf_free(tree);
        return out;
    };
    EXPECT_NE(markupNow().find(colourTag("BC", blue)), std::string::npos) << markupNow();
    host->filledCheckBox->click();
    EXPECT_EQ(markupNow().find("<BC"), std::string::npos) << markupNow();
    // Ticking the box again must give white and not the blue picked earlier, because the text has
    // had no background since the box was cleared.
    host->filledCheckBox->click();
    EXPECT_NE(markupNow().find(colourTag("BC", qRgb(255, 255, 255))), std::string::npos) << markupNow();
}

}  // namespace
