// A question tried as a student would, in a real main window under the
// player profile: clicks on two answers of a several-answers question tick
// both and change the score that a result number reads; one undo takes
// back the last tick.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "main_window_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/page_layers.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "objects/mcq_kind.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

class QuestionClicksTest : public MainWindowFixture {
protected:
    // A several-answers question at the page's top left with a result
    // number, made before the student comes.
    void addQuestion()
    {
        ObjectList* list = figure()->objects;
        doc_begin_modification(core(), 0);
        FigObject* q = obj_create_freemcq(list);
        ASSERT_NE(q, nullptr);
        ASSERT_EQ(obj_set_mcq_from_text(q, "config(type=\"multiple\");question(text=\"Which are even?\");"
                                           "response(text=\"2\",correct=\"on\");response(text=\"3\");"
                                           "response(text=\"4\",correct=\"on\");"),
                  1);
        const Vec2 corner = {-3, 3};
        ASSERT_EQ(obj_set_mcq_position(q, &corner), 1);
        FigObject* number = obj_create_nb_mcq_result(list, q);
        ASSERT_NE(number, nullptr);
        for (FigObject* obj : {q, number}) {
            obj_add_layer(obj, doc_current_layer(core()));
            fig_register_object(obj, figure());
        }
        doc_end_modification(core());
        obj_list_recompute_all(list, nullptr);
        m_window->document()->setProfile(3);
        m_window->document()->dispatchChanges();
        findObjects();
    }

    // The question and its number as the figure holds them now: a profile
    // change or an undo may give the figure new objects.
    void findObjects()
    {
        m_question = m_score = nullptr;
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next) {
            if (obj_mcq_data(obj))
                m_question = obj;
            else if (obj_get_build_subtype(obj) == SUB_MCQ_RESULT)
                m_score = obj;
        }
        ASSERT_NE(m_question, nullptr);
        ASSERT_NE(m_score, nullptr);
    }

    QPoint boxPixel(int32_t answer) const
    {
        int32_t count = 0;
        const McqArea* areas = obj_get_mcq_areas(m_question, &count);
        Vec2 world = {};
        for (int32_t i = 0; areas && i < count; ++i)
            if (areas[i].kind == MCQ_AREA_BOX && areas[i].answer_index == answer)
                world = {(areas[i].left + areas[i].right) / 2, (areas[i].bottom + areas[i].top) / 2};
        Vec2 page = {};
        EXPECT_TRUE(fig_world_point_to_screen(world.x, world.y, figure(), &page));
        const QPointF at = m_window->view()->pageToView(page.x, page.y);
        return QPoint(int(std::lround(at.x())), int(std::lround(at.y())));
    }

    void clickAnswer(int32_t answer)
    {
        QTest::mouseClick(m_window->view()->windowHandle(), Qt::LeftButton, Qt::NoModifier, boxPixel(answer));
        QApplication::processEvents();
    }

    std::string ticks() const
    {
        std::string s;
        int32_t n = 0;
        const McqAnswer* answers = obj_get_mcq_answers(m_question, &n);
        for (int32_t i = 0; i < n; ++i)
            s += answers[i].checked ? '1' : '0';
        return s;
    }

    double score() const
    {
        obj_is_defined(m_score);
        const NumberValue* v = obj_number_value(m_score);
        return v && v->status == NUMBER_ORDINARY ? v->value : -1;
    }

    // Pixels within `reach` of an answer's box centre that are within 40
    // of the colour in every channel.
    int pixelsNearBox(const QImage& frame, int32_t answer, int reach, QRgb colour) const
    {
        const QPoint centre = boxPixel(answer);
        int n = 0;
        for (int y = centre.y() - reach; y <= centre.y() + reach; ++y)
            for (int x = centre.x() - reach; x <= centre.x() + reach; ++x) {
                if (!frame.valid(x, y))
                    continue;
                const QRgb p = frame.pixel(x, y);
                n += std::abs(qRed(p) - qRed(colour)) <= 40 && std::abs(qGreen(p) - qGreen(colour)) <= 40
                    && std::abs(qBlue(p) - qBlue(colour)) <= 40;
            }
        return n;
    }

    QImage frame() const
    {
        m_window->view()->updateGL();
        return m_window->view()->grabFrameBuffer();
    }

    FigObject* m_question = nullptr;
    FigObject* m_score = nullptr;
};

// The boxes show where the clicks find them, each in the image of its
// state: the dark rim of an empty box, the green tick once it is ticked.
TEST_F(QuestionClicksTest, EachBoxShowsWhereItIsClickedInTheImageOfItsState)
{
    openWindow();
    addQuestion();
    const QRgb rim = qRgb(0x4a, 0x5a, 0x78), tick = qRgb(0x2f, 0x7d, 0x32);
    const QImage before = frame();
    for (int32_t answer = 0; answer < 3; ++answer) {
        EXPECT_GT(pixelsNearBox(before, answer, 12, rim), 20) << answer;
        EXPECT_EQ(pixelsNearBox(before, answer, 6, tick), 0) << answer;
    }
    clickAnswer(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks() == "010"; }, 2000)) << ticks();
    const QImage after = frame();
    EXPECT_GT(pixelsNearBox(after, 1, 6, tick), 4);
    EXPECT_EQ(pixelsNearBox(after, 0, 6, tick), 0);
    EXPECT_EQ(pixelsNearBox(after, 2, 6, tick), 0);
}

TEST_F(QuestionClicksTest, TwoClicksTickTwoAnswersAndUndoTakesBackTheLast)
{
    openWindow();
    addQuestion();
    ASSERT_EQ(score(), -1);
    clickAnswer(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks() == "100"; }, 2000)) << ticks();
    EXPECT_EQ(score(), 1);
    clickAnswer(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks() == "101"; }, 2000)) << ticks();
    EXPECT_EQ(score(), 2);
    ASSERT_EQ(doc_undo(core()), 1);
    m_window->document()->dispatchChanges();
    findObjects();
    EXPECT_EQ(ticks(), "100");
    EXPECT_EQ(score(), 1);
}

}  // namespace
