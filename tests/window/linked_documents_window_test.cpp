// Tried as a player would: a button of a real window opens the next
// document, a button there brings the first back on the page it showed.
// And a window's layout saved with a document comes back in a new window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QLocale>
#include <QRegExp>
#include <QTest>

#include <cmath>
#include <memory>

#include "window_wait.h"

#include "../app/app_fixture.h"
#include "document/vkd_doc.h"
#include "document/doc_record.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/setters.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "objects/button_kind.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/view_scroll_area.h"

namespace {

class LinkedDocumentsWindowTest : public AppFixture {
protected:
    void TearDown() override
    {
        // Widgets must not outlive the application object. Left to the member's destructor, the
        // window would go only after the base class has torn down.
        m_window.reset();
        AppFixture::TearDown();
    }
    // A document of `pages` pages with a click button at the origin of
    // the last page running script; its path.
    QString buttonDocument(const QString& name, int pages, const char* script)
    {
        // Built in a bare record without a window, written out as text and deleted again, so only
        // the file is left for the tests to open.
        DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
        while (doc_page_count(doc) < pages)
            EXPECT_TRUE(doc_insert_page(doc));
        // Pages count from 1, so the number of pages is also the last page.
        EXPECT_TRUE(doc_goto_page(doc, pages, 0));
        FigObject* button = obj_create_button_icon(doc->figure->objects);
        EXPECT_NE(button, nullptr);
        btn_set_size(3.0, 1.5, button);
        btn_script_set(script, button);
        obj_add_layer(button, doc_current_layer(doc));
        fig_register_object(button, doc->figure);
        // Saved while on page 1. A test that later finds this document on page 2 therefore knows
        // that the page was remembered and not read from the file.
        EXPECT_TRUE(doc_goto_page(doc, 1, 0));
        const QString path = write(name, documentText(doc));
        doc_delete(doc);
        return path;
    }
    // The application is not read here; asking for it makes the caller start one before the window
    // is made.
    MainWindow* showWindow(Application&)
    {
        m_window = std::make_unique<MainWindow>(0);
        return showWindow();
    }
    MainWindow* showWindow()
    {
        // A fixed size and place keep the pixel layout the same from run to run. A test that needs
        // another geometry must lift the limits first.
        m_window->setFixedSize(900, 700);
        m_window->move(0, 0);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        return m_window.get();
    }
    // Clicks where the figure's origin is drawn, which is where buttonDocument puts its button:
    // world point to page, page to view, then rounded to a whole pixel. A failing ASSERT leaves
    // only this helper, not the test that called it.
    void clickOrigin()
    {
        MainWindow* window = m_window.get();
        // Draws at once, so that the conversion below works on the document and page now shown.
        window->view()->updateGL();
        QApplication::processEvents();
        Vec2 page = {};
        ASSERT_TRUE(fig_world_point_to_screen(0.0, 0.0, window->document()->record()->figure, &page));
        const QPointF at = window->view()->pageToView(page.x, page.y);
        QTest::mouseClick(window->view()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(int(std::lround(at.x())), int(std::lround(at.y()))));
        QApplication::processEvents();
    }
    static QString attribute(const QString& context, const char* name)
    {
        // Takes the first name="value" pair in the context string, so zoom_value="150" gives 150.
        // A missing attribute and an empty one both give an empty string, as the pattern wants at
        // least one character.
        QRegExp pattern(QLatin1String(name) + QStringLiteral("=\"([^\"]+)\""));
        return pattern.indexIn(context) >= 0 ? pattern.cap(1) : QString();
    }

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(LinkedDocumentsWindowTest, AButtonOpensTheNextDocumentAndAnotherBringsTheFirstBackOnItsPage)
{
    Application& app = start();
    const QString lesson = buttonDocument(QStringLiteral("lesson.vkdc"), 2, "onClick(open_document(next))");
    const QString next = buttonDocument(QStringLiteral("next.vkdc"), 1, "onClick(goto_page(latest_displayed))");
    showWindow(app);
    Document* document = m_window->document();
    ASSERT_TRUE(document->loadFile(lesson, 0));
    document->setProfile(3);
    document->dispatchChanges();
    QApplication::processEvents();
    // The button stands on the last page only, and this is also the page that has to come back at
    // the end.
    document->gotoPage(2);
    ASSERT_EQ(doc_current_page(document->record()), 2);

    clickOrigin();
    // Compared as files, so two spellings of the same path count as equal.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(document->fileName()) == QFileInfo(next); }))
        << qPrintable(document->fileName());
    EXPECT_EQ(doc_current_page(document->record()), 1);

    clickOrigin();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(document->fileName()) == QFileInfo(lesson); }))
        << qPrintable(document->fileName());
    // Waited for on its own, as the page may be set after the file name has changed.
    EXPECT_TRUE(waitUntil([&] { return doc_current_page(document->record()) == 2; }));
    EXPECT_TRUE(m_errors.isEmpty()) << qPrintable(m_errors.join('\n'));
}

TEST_F(LinkedDocumentsWindowTest, ALayoutSavedWithTheDocumentComesBackInANewWindow)
{
    // Numbers in the string do not follow a decimal-comma locale (the
    // program keeps the C library's numbers in the C locale itself).
    const QLocale before;
    // French would write 0.25 and 0.75 as 0,25 and 0,75. As a comma also parts the two slider
    // values, splitting them would then give four pieces, not two.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    Application& app = start();
    const QString path = document(QStringLiteral("layout.vkdc"));
    MainWindow* window = showWindow(app);
    // Lifts the fixed 900 by 700 from showWindow, which would not let the geometry below take
    // effect.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ASSERT_TRUE(window->document()->loadFile(path, 0));
    window->setGeometry(30, 40, 640, 520);
    window->toggleAttributesView();
    ViewScrollArea* area = window->findChild<ViewScrollArea*>();
    ASSERT_NE(area, nullptr);
    area->setZoomValue(150);
    // Lets the zoom reach the layout before the sliders are set, since their fractions refer to
    // the ranges that the zoom brings.
    QApplication::processEvents();
    window->view()->updateGL();
    QApplication::processEvents();
    const double hv[2] = { 0.25, 0.75 };
    area->setSliderFractions(hv);
    // Taken just before saving, as the measure for the reopened window.
    const QString saved = window->windowContext();
    ASSERT_TRUE(window->document()->saveFile());
    const int profile = window->document()->profile();
    // The first window stays (hidden) while the second is made: the
    // software renderer does not take a view's context going while
    // another comes.
    window->hide();
    // Moved out of the member because showWindow assigns a new window to it, which would delete
    // the first one at that point.
    std::unique_ptr<MainWindow> first = std::move(m_window);

    window = showWindow(app);
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ASSERT_TRUE(window->document()->loadFile(path, LoadKeepContext));
    QApplication::processEvents();
    window->view()->updateGL();
    QApplication::processEvents();
    const QString reopened = window->windowContext();
    // Put back before the checks, as a failing ASSERT among them would leave the test early.
    QLocale::setDefault(before);

    // Ties the saved string to the zoom set above; otherwise two strings both lacking the
    // attribute would compare as equal.
    EXPECT_EQ(attribute(saved, "zoom_value"), QStringLiteral("150"));
    for (const char* name : { "zoom_adjust", "zoom_visible", "zoom_value", "window_geometry", "dock_view" })
        EXPECT_EQ(attribute(reopened, name), attribute(saved, name)) << name;
    const QStringList savedHv = attribute(saved, "zoom_sliders_hv").split(',');
    const QStringList reopenedHv = attribute(reopened, "zoom_sliders_hv").split(',');
    ASSERT_EQ(reopenedHv.size(), 2);
    // Scroll bars stand on whole numbers, so a fraction comes back only nearly the same.
    EXPECT_NEAR(reopenedHv[0].toDouble(), savedHv[0].toDouble(), 0.02);
    EXPECT_NEAR(reopenedHv[1].toDouble(), savedHv[1].toDouble(), 0.02);
    EXPECT_EQ(window->windowContexts().value(profile).isEmpty(), false);
    EXPECT_TRUE(m_errors.isEmpty()) << qPrintable(m_errors.join('\n'));
}

}  // namespace
