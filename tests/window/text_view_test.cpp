// The text view dock: the document's XML as rows, rebuilt at most once a
// second however many changes arrive, with tabs as spaces and empty lines
// kept.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QTimerEvent>

#include "main_window_fixture.h"
#include "ui/view/text_view.h"

namespace {

class TextViewTest : public MainWindowFixture {};

TEST_F(TextViewTest, TwoChangesWithinASecondRebuildTheListOnce)
{
    MainWindow* window = openWindow();
    Document* document = window->document();
    TextView* view = new TextView(document, window);
    Q_EMIT document->documentChanged();
    const int rows = view->list()->count();
    ASSERT_GT(rows, 1);
    EXPECT_TRUE(view->list()->item(0)->text().contains(QLatin1Char('<')));

    view->list()->addItem(QStringLiteral("marker"));
    Q_EMIT document->documentChanged();
    EXPECT_EQ(view->list()->count(), rows + 1) << "a second change within the second is not shown";

    QTimerEvent tick(view->refreshTimerId());
    QCoreApplication::sendEvent(view, &tick);
    Q_EMIT document->documentChanged();
    EXPECT_EQ(view->list()->count(), rows) << "after the second the next change rebuilds the list";
    view->close();
}

TEST_F(TextViewTest, TabsShowAsSpacesAndEmptyLinesStay)
{
    const QStringList rows = TextView::linesOf(QByteArray("<a>\n\t<b/>\n\n</a>"));
    EXPECT_EQ(rows, (QStringList { QStringLiteral("<a>"), QStringLiteral(" <b/>"), QString(), QStringLiteral("</a>") }));
}

}  // namespace
