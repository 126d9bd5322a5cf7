// The pages browser of the status bar, driven through its own buttons, list
// and shortcuts on the window's real document.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>

#include "main_window_fixture.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "ui/panels/pages_browser.h"

namespace {

// Checks the page bar in both directions: page changes made on the document must reach the label,
// list and buttons, and clicks, keys and list choices must move the document's current page.
// openWith comes first in each test, because the lookups go through the window it creates. Results
// are read right after each action, so the bar has to update within the call. The label reads
// "/12" beside the list, but "3/12" in the player, where the list is hidden.
class PagesBrowserWindowTest : public MainWindowFixture {
protected:
    MainWindow* openWith(int pages, const QStringList& arguments = {})
    {
        // The application is started with its arguments before the window is built, so that the
        // window comes up in the mode they ask for.
        start(arguments);
        m_window = std::make_unique<MainWindow>(0);
        // The player's window fills the screen: its page bar is read
        // without showing it.
        if (arguments.isEmpty()) {
            m_window->setFixedSize(900, 700);
            m_window->move(0, 0);
            m_window->show();
            // Qt fires a window's shortcuts only while it is active, so the Page Up and Page Down
            // keys depend on this wait.
            QApplication::setActiveWindow(m_window.get());
            m_window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        }
        Document* document = m_window->document();
        // At most one of the two loops runs, whatever page count the window opened with.
        while (doc_page_count(core()) < pages)
            document->insertPage();
        while (doc_page_count(core()) > pages)
            document->removePage();
        return m_window.get();
    }
    PagesBrowser* browser() const { return m_window->findChild<PagesBrowser*>("pagesBrowser"); }
    QComboBox* list() const { return browser()->findChild<QComboBox*>("comboBox"); }
    QLabel* label() const { return browser()->findChild<QLabel*>("label"); }
    QToolButton* button(const char* name) const { return browser()->findChild<QToolButton*>(name); }
};

TEST_F(PagesBrowserWindowTest, PlayerReadsThePageAsText)
{
    openWith(12, { "?mode=player" });
    m_window->document()->gotoPage(3);
    EXPECT_EQ(label()->text(), QStringLiteral("3/12"));
    // isHidden, not isVisible: the player's window is never shown here, so isVisible would be
    // false for the list in any case.
    EXPECT_TRUE(list()->isHidden());
}

TEST_F(PagesBrowserWindowTest, ListFollowsThePageAndButtonsTheEnds)
{
    openWith(12);
    Document* document = m_window->document();
    document->gotoPage(3);
    EXPECT_EQ(list()->currentText(), QStringLiteral("3"));
    EXPECT_EQ(list()->count(), 12);
    EXPECT_EQ(label()->text(), QStringLiteral("/12"));

    // Both ends and a middle page. The middle one comes last because the turns below start from
    // page 6.
    struct {
        int page;
        bool previous, next;
    } const ends[] = { { 1, false, true }, { 12, true, false }, { 6, true, true } };
    for (const auto& end : ends) {
        document->gotoPage(end.page);
        EXPECT_EQ(button("leftButton")->isEnabled(), end.previous) << end.page;
        EXPECT_EQ(button("rightButton")->isEnabled(), end.next) << end.page;
    }

    // The buttons and the shortcuts turn the page; the list follows without
    // asking for a page again.
    // Each turn ends the edition once: a second request for the page would
    // end it again.
    QSignalSpy asked(document, &Document::stopEdition);
    // The turns go 6 to 7 by the button, then 6 and 5 by Page Up, then back to 6 by Page Down:
    // four in all, matching the four signals expected below.
    QTest::mouseClick(button("rightButton"), Qt::LeftButton);
    EXPECT_EQ(doc_current_page(core()), 7);
    EXPECT_EQ(list()->currentText(), QStringLiteral("7"));
    QTest::keyClick(m_window.get(), Qt::Key_PageUp);
    QTest::keyClick(m_window.get(), Qt::Key_PageUp);
    EXPECT_EQ(doc_current_page(core()), 5);
    QTest::keyClick(m_window.get(), Qt::Key_PageDown);
    EXPECT_EQ(doc_current_page(core()), 6);
    EXPECT_EQ(list()->currentText(), QStringLiteral("6"));
    EXPECT_EQ(asked.size(), 4);

    // Choosing a number goes there; choosing the shown one sends nothing.
    QSignalSpy pages(document, &Document::documentPagesChanged);
    // Index 9 is page 10, as the list counts from 0.
    list()->setCurrentIndex(9);
    EXPECT_EQ(doc_current_page(core()), 10);
    EXPECT_EQ(pages.size(), 1);
    // QComboBox reports no change when the index stays the same, so the signal count remains 1.
    list()->setCurrentIndex(9);
    EXPECT_EQ(pages.size(), 1);
}

TEST_F(PagesBrowserWindowTest, OnePageDisablesBothButtons)
{
    openWith(1);
    EXPECT_EQ(doc_page_count(core()), 1);
    // A single page is first and last at once, so there is nowhere to turn.
    EXPECT_FALSE(button("leftButton")->isEnabled());
    EXPECT_FALSE(button("rightButton")->isEnabled());
    EXPECT_EQ(label()->text(), QStringLiteral("/1"));
}

TEST_F(PagesBrowserWindowTest, ListWidthFollowsTheDigitsOfTheCount)
{
    openWith(1);
    const struct {
        int pages, length;
    } counts[] = { { 9, 1 }, { 10, 2 }, { 99, 2 }, { 100, 3 } };
    // The counts must rise, since the loop only inserts. They sit on both sides of each step: 9
    // needs one character and 10 two, 99 two and 100 three.
    for (const auto& c : counts) {
        while (doc_page_count(core()) < c.pages)
            m_window->document()->insertPage();
        EXPECT_EQ(list()->minimumContentsLength(), c.length) << c.pages;
        EXPECT_EQ(list()->count(), c.pages);
    }
}

TEST_F(PagesBrowserWindowTest, NoPagesShowAnEmptyList)
{
    openWith(1);
    // The pages are cleared on the record itself and the browser is then told by hand, so the test
    // does not rely on a change notice.
    doc_clear_pages(core());
    browser()->onPagesChanged();
    EXPECT_EQ(list()->count(), 0);
    // -1 is QComboBox's index for no current item.
    EXPECT_EQ(list()->currentIndex(), -1);
    EXPECT_EQ(label()->text(), QStringLiteral("/0"));
    EXPECT_FALSE(button("leftButton")->isEnabled());
    EXPECT_FALSE(button("rightButton")->isEnabled());
}

TEST_F(PagesBrowserWindowTest, PlayerWithoutPagesReadsZeroOfZero)
{
    openWith(1, { "?mode=player" });
    doc_clear_pages(core());
    browser()->onPagesChanged();
    // With no page left the current number also reads 0, not 1.
    EXPECT_EQ(label()->text(), QStringLiteral("0/0"));
}

} // namespace
