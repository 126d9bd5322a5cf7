// The editors of commands that act on objects, layers, tools, container
// states and pulses: what each shows of a command and what it writes back,
// and the chosen list taken only by the editor whose choice runs.
#include "action_table_fixture.h"

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

#include "document/doc_record.h"
#include "document/vkd_doc.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/setters.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "ui/panels/container_state_editor.h"
#include "ui/panels/hide_show_editor.h"
#include "ui/panels/object_list_editor.h"
#include "ui/panels/pulse_editor.h"
#include "ui/panels/tool_editor.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

ActionCommand made(const char* name, const QStringList& parameters)
{
    ActionCommand command;
    command.name = QString::fromLatin1(name);
    command.parameters = parameters;
    return command;
}

class ActionObjectEditorsTest : public ActionTableFixture {
protected:
    // Three names are compared whole; after them a name containing "show" or "hide" gets
    // HideShowEditor, and what remains, such as lock_objects, falls to ObjectListEditor. The
    // editors get no parent, so the caller owns the result and must delete it.
    ActionItemEditor* editorFor(const QString& name)
    {
        Document* doc = m_document.get();
        if (name == QLatin1String("set_container_state"))
            return new ContainerStateEditor(doc, 1, nullptr);
        if (name == QLatin1String("pulse_objects"))
            return new PulseEditor(doc, 1, nullptr);
        if (name == QLatin1String("select_tool"))
            return new ToolEditor(doc, nullptr);
        if (name.contains(QLatin1String("show")) || name.contains(QLatin1String("hide")))
            return new HideShowEditor(doc, 1, nullptr);
        return new ObjectListEditor(doc, 1, nullptr);
    }
};

TEST_F(ActionObjectEditorsTest, EachEditorWritesBackWhatItShows)
{
    const int pageLayer = page_layer_at(m_document->record(), 1);
    ASSERT_GT(pageLayer, 0);
    const QString layerText = QString::number(pageLayer);
    // Where back differs from given, the editor has normalised the command. Container states: the
    // objects come first, the known states follow, and size or a state with the value "x" is
    // dropped. Pulses: missing or unreadable numbers become 1000 and 999, 50 is raised to 100,
    // 2000 is lowered to 999 and the extra "7" is lost. The pointer tool writes its second
    // parameter as 0 even when given 1.
    const struct {
        ActionCommand given;
        std::function<void(ActionItemEditor*)> change;  // the author's edit, or none
        ActionCommand back;
    } cases[] = {
        { made("set_container_state", { " $3", "reduced=\"1\"", "opaque=\"0\"", "$4", "size=\"2\"" }), nullptr,
            made("set_container_state", { "$3", "$4", "reduced=\"1\"", "opaque=\"0\"" }) },
        { made("set_container_state", { "$3", "closed=\"x\"" }), nullptr, made("set_container_state", { "$3" }) },
        { made("pulse_objects", { "$5" }), nullptr, made("pulse_objects", { "$5", "1000", "999" }) },
        { made("pulse_objects", { "$5", "50", "2000", "7" }), nullptr, made("pulse_objects", { "$5", "100", "999" }) },
        { made("pulse_objects", { "$5", "x", "3" }), nullptr, made("pulse_objects", { "$5", "1000", "3" }) },
        { made("show_objects", { "$3", "300" }), nullptr, made("show_objects", { "$3", "300" }) },
        { made("hide_objects", { "$3" }), nullptr, made("hide_objects", { "$3", "300" }) },
        { made("show_objects", { "$3", "300" }),
            [](ActionItemEditor* e) {
                auto* h = static_cast<HideShowEditor*>(e);
                // Setting the index from code does not emit QComboBox::activated, so
                // targetSelected is called by hand with the same row. The switch to layers keeps
                // neither "$3" nor "300": what comes back is a lone "0".
                h->targetList()->setCurrentIndex(1);
                h->targetSelected(1);
            },
            made("show_layers", { "0" }) },
        { made("show_layers", { "0" }),
            [](ActionItemEditor* e) {
                auto* h = static_cast<HideShowEditor*>(e);
                // The opposite switch drops the "0" and names no object, which leaves just the 300
                // that hide_objects also gets when it is given none.
                h->targetList()->setCurrentIndex(0);
                h->targetSelected(0);
            },
            made("show_objects", { "300" }) },
        { made("toggle_layers_visibility", { layerText }), nullptr, made("toggle_layers_visibility", { layerText }) },
        { made("hide_layers", { "zz" }), nullptr, made("hide_layers", { "0" }) },
        { made("select_tool", { "pointer_tool", "1" }), nullptr, made("select_tool", { "pointer_tool", "0" }) },
        { made("lock_objects", { "$1", "$2" }), nullptr, made("lock_objects", { "$1", "$2" }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.name.toStdString() + " " + c.given.parameters.join(QLatin1Char(',')).toStdString());
        std::unique_ptr<ActionItemEditor> editor(editorFor(c.given.name));
        editor->setCommand(c.given);
        if (c.change)
            c.change(editor.get());
        const ActionCommand back = editor->command();
        EXPECT_EQ(back.name.toStdString(), c.back.name.toStdString());
        EXPECT_EQ(back.parameters.join(QLatin1Char('|')).toStdString(),
            c.back.parameters.join(QLatin1Char('|')).toStdString());
    }
}

TEST_F(ActionObjectEditorsTest, ContainerBoxesShowTheirStates)
{
    ContainerStateEditor editor(m_document.get(), 1, nullptr);
    // The command names two states, with 1 and 0, and leaves out the third. That one is expected
    // partially checked, which keeps "not mentioned" apart from "off".
    editor.setCommand(made("set_container_state", { "$3", "reduced=\"1\"", "opaque=\"0\"" }));
    const QList<QCheckBox*> boxes = editor.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0]->checkState(), Qt::Checked);
    EXPECT_EQ(boxes[1]->checkState(), Qt::Unchecked);
    EXPECT_EQ(boxes[2]->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(boxes[2]->toolTip().isEmpty());
    EXPECT_NE(boxes[0]->toolTip(), boxes[2]->toolTip());
}

TEST_F(ActionObjectEditorsTest, LayerCommandSelectsTheRowAndFreezesTheForm)
{
    HideShowEditor editor(m_document.get(), 1, nullptr);
    const int layer = page_layer_at(m_document->record(), 1);
    editor.setCommand(made("show_layers", { QString::number(layer) }));
    // page_layer_at counts from 1 and the list's rows from 0, so the page's layer 1 belongs in row
    // 0.
    EXPECT_EQ(editor.layerList()->currentIndex(), 0);
    // The editor is never shown here, so isVisible would be false for list and label alike;
    // isHidden tells whether the widget itself was hidden.
    EXPECT_TRUE(editor.targetList()->isHidden());
    EXPECT_FALSE(editor.targetLabel()->isHidden());
    EXPECT_EQ(editor.layerList()->count(), page_layer_count(m_document->record()));
}

TEST_F(ActionObjectEditorsTest, OneShotBoxFollowsTheToolTable)
{
    ToolEditor editor(m_document.get(), nullptr);
    editor.setCommand(made("select_tool", { "pointer_tool", "1" }));
    EXPECT_FALSE(editor.oneShotBox()->isEnabled());
    // The disabled box still shows the 1 it was given, although command() writes 0 for this tool,
    // as the pointer_tool case above expects.
    EXPECT_TRUE(editor.oneShotBox()->isChecked());
    // The first tool after the pointer that the table marks as offering the
    // one-shot option.
    int offered = -1;
    for (int row = 0; row < editor.toolList()->count() && offered < 0; ++row) {
        const QString name = editor.toolList()->itemData(row).toString();
        if (!name.isEmpty() && tool_option_offered(tool_id_from_name(name.toLatin1().constData())) == 1)
            offered = row;
    }
    ASSERT_GE(offered, 0);
    // Cleared first, so that the checked box further down has to come from the change of tool. The
    // spy is created afterwards and does not count a signal from this line.
    editor.oneShotBox()->setChecked(false);
    QSignalSpy modified(&editor, &ActionItemEditor::dataModified);
    editor.toolList()->setCurrentIndex(offered);
    editor.toolSelected(offered);
    // The index change and the call after it must together report one modification, not two.
    EXPECT_EQ(modified.count(), 1);
    EXPECT_TRUE(editor.oneShotBox()->isEnabled());
    EXPECT_TRUE(editor.oneShotBox()->isChecked());
    EXPECT_EQ(editor.command().parameters.value(1).toStdString(), "1");
}

TEST_F(ActionObjectEditorsTest, OnlyTheChoosingEditorTakesTheList)
{
    ObjectListEditor choosing(m_document.get(), 1, nullptr);
    ObjectListEditor other(m_document.get(), 1, nullptr);
    choosing.setCommand(made("locate_objects", { "$9" }));
    other.setCommand(made("locate_objects", { "$8" }));
    // An empty command shows the plain tooltip in the ordinary colour.
    EXPECT_NE(choosing.chooseButton()->palette().color(QPalette::ButtonText), QColor(Qt::red));

    // Before any choice the list is ignored and the name stays.
    Q_EMIT m_document->chooseToolEnded(QStringLiteral("$1,$2,$3"));
    EXPECT_EQ(choosing.command().name.toStdString(), "locate_objects");

    // A shown OK button marks this editor as the one whose choice runs: it is the sole difference
    // between the emission ignored above and the same one taken below.
    choosing.okButton()->show();
    QSignalSpy modified(&choosing, &ActionItemEditor::dataModified);
    Q_EMIT m_document->chooseToolEnded(QStringLiteral("$1,$2,$3"));
    EXPECT_EQ(modified.count(), 1);
    // The text is split at its commas. Three references turn locate_objects into
    // locate_objects_ex, while the single "$9" had kept the plain name.
    EXPECT_EQ(choosing.command().name.toStdString(), "locate_objects_ex");
    EXPECT_EQ(choosing.command().parameters.join(QLatin1Char('|')).toStdString(), "$1|$2|$3");
    EXPECT_EQ(other.command().parameters.join(QLatin1Char('|')).toStdString(), "$8");

    Q_EMIT m_document->chooseToolEnded(QString());
    // An empty choice leaves one empty parameter, not an empty list. Joined text would look the
    // same for both, so size and value are checked apart.
    EXPECT_EQ(choosing.command().parameters.size(), 1);
    EXPECT_TRUE(choosing.command().parameters.value(0).isEmpty());
}

// Pages 2 and up, each showing a layer of its own that page 1 does not
// show; `shared` makes page 3 show page 2's layer as well.
class OffPageEditorsTest : public ActionTableFixture {
protected:
    // A new layer shown by the pages listed; answers its id.
    int32_t layerOnPages(std::initializer_list<int> pages)
    {
        DocRecord* core = m_document->record();
        // Layer positions count from 1. The new layer goes after the last one, so the raised count
        // read on the next line is its position.
        EXPECT_EQ(doc_add_layer(core, doc_layer_count(core), 1), 1);
        const int32_t layer = doc_layer_at(core, doc_layer_count(core));
        for (int page : pages) {
            // Pages are appended until the number exists: on a one-page document { 2, 5 } adds
            // four pages, and a later { 3 } adds none.
            while (doc_page_count(core) < page)
                EXPECT_EQ(doc_append_page(core), 1);
            // page_append_layer takes no page number and works on the current page, so the page
            // has to be set first.
            EXPECT_EQ(doc_set_current_page_number(core, page), 1);
            EXPECT_TRUE(page_append_layer(core, layer, 0));
        }
        // page_layer_at takes no page number either; without this step the tests would read the
        // layers of the last page listed instead of page 1.
        EXPECT_EQ(doc_set_current_page_number(core, 1), 1);
        return layer;
    }
    // A point on the layer; answers its reference.
    QString pointOn(int32_t layer)
    {
        Figure* figure = m_document->record()->figure;
        FigObject* point = obj_create_freepoint(figure->objects, 1.0, 2.0);
        EXPECT_NE(point, nullptr);
        obj_add_layer(point, layer);
        fig_register_object(point, figure);
        // The reference returned below is built from the id, so the id has to be assigned before
        // that.
        obj_assign_id(figure->objects, point);
        return QStringLiteral("$%1").arg(point->id);
    }
};

TEST_F(OffPageEditorsTest, ObjectsOnLayersThisPageDoesNotShowTurnTheButtonRed)
{
    // Page 1 shows neither layer. The tooltip names the first page that shows a layer and puts
    // dots for further ones: shared gives page 2 with dots, single gives page 3 alone.
    const int32_t shared = layerOnPages({ 2, 5 });
    const int32_t single = layerOnPages({ 3 });
    ObjectListEditor editor(m_document.get(), 1, nullptr);
    editor.setCommand(made("lock_objects", { pointOn(shared), pointOn(single) }));
    EXPECT_EQ(editor.chooseButton()->palette().color(QPalette::ButtonText), QColor(Qt::red));
    const QString tooltip = editor.chooseButton()->toolTip();
    const QString first = WindowShell::text("page_number").arg(2);
    const QString second = WindowShell::text("page_number").arg(3);
    EXPECT_TRUE(tooltip.contains(QStringLiteral("(%1, ...)").arg(first))) << tooltip.toStdString();
    EXPECT_TRUE(tooltip.contains(QStringLiteral("(%1)").arg(second))) << tooltip.toStdString();
    EXPECT_TRUE(tooltip.startsWith(WindowShell::text("action_select_objects_tooltip") + QStringLiteral("\n\n")));

    // Back to objects of this page only: the ordinary colour and tooltip.
    editor.setCommand(made("lock_objects", { pointOn(page_layer_at(m_document->record(), 1)) }));
    EXPECT_NE(editor.chooseButton()->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(editor.chooseButton()->toolTip(), WindowShell::text("action_select_objects_tooltip"));
}

TEST_F(OffPageEditorsTest, MoreThanTenOffPageLayersEndTheListWithDots)
{
    QStringList references;
    // Eleven points, each on a new layer of its own: ten layers are listed and the eleventh
    // becomes the closing dots.
    for (int i = 0; i < 11; ++i)
        references.append(pointOn(layerOnPages({ 2 })));
    ObjectListEditor editor(m_document.get(), 1, nullptr);
    editor.setCommand(made("lock_objects", references));
    const QString tooltip = editor.chooseButton()->toolTip();
    EXPECT_TRUE(tooltip.endsWith(QStringLiteral(", ..."))) << tooltip.toStdString();
    EXPECT_EQ(tooltip.count(QStringLiteral("(") + WindowShell::text("page_number").arg(2)), 10);
}

TEST_F(OffPageEditorsTest, ALayerOnlyOtherPagesShowGetsOneRedRow)
{
    const int32_t other = layerOnPages({ 2 });
    HideShowEditor editor(m_document.get(), 1, nullptr);
    const int rows = editor.layerList()->count();
    // The second pass gives the same command again: the extra row must not be added twice. Rows
    // count from 0, so the old row count is the index of that row.
    for (int i = 0; i < 2; ++i) {
        editor.setCommand(made("show_layers", { QString::number(other) }));
        EXPECT_EQ(editor.layerList()->count(), rows + 1);
        EXPECT_EQ(editor.layerList()->currentIndex(), rows);
    }
    EXPECT_EQ(editor.layerList()->itemData(rows, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(editor.command().parameters.join(QLatin1Char('|')).toStdString(), QString::number(other).toStdString());
    EXPECT_TRUE(editor.targetList()->isHidden());
}

} // namespace
