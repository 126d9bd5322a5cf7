// The document's commands as the menus and panels send them: what each
// changes in the core and which signals tell the window; the tool modes
// (edit-buttons mode, choose tools); media placement and the export of the
// stored pictures.
#include "app_fixture.h"
#include "signal_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <functional>

#include "../engine/tds/tds_fixture.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/vkd_doc.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/media.h"
#include "kernel/setters.h"
#include "kernel/constructors.h"
#include "objects/text_kind.h"
#include <QBuffer>
#include "ui/models/action_script.h"
#include "ui/models/button_presets.h"
#include "ui/window/document.h"

namespace {

// Sends commands to a Document and then reads the core record under it, so that a test sees both
// the changed state and the signals announcing it. A test begins with open(), which starts the
// fixture, builds the Document and clears its dirty flags; core() and the small readers work only
// after that. Where signals matter, a SignalLog is attached after the preparation, so that it
// hears the tested command alone. Objects are made directly in the core, given a layer and
// registered; calls that take an object index need the object to be indexed first.
class DocumentCommandsTest : public AppFixture {
protected:
    // The fixture must be started before the Document is built. The dirty flags set while building
    // are taken here, so that they are not mistaken for the effect of the first command. A second
    // call would replace the document and leave earlier references dangling.
    Document& open(const QStringList& options = {})
    {
        start(options);
        m_document = std::make_unique<Document>(0, nullptr);
        doc_take_all_dirty_flags(core());
        return *m_document;
    }
    // Dereferences m_document without a test, so it must not be called before open().
    DocRecord* core() const { return m_document->record(); }
    QString currentTool() const { return QString::fromLatin1(tool_name_from_id(doc_get_tool(core(), nullptr))); }
    // The kept texts of the button placing tools: icon, script, caption.
    QString buttonText(int which) const
    {
        // An entry may be null; it is answered as an empty string, so a missing text and an empty
        // one compare alike in the tests.
        const char* text = core()->figure->tool_settings.button_texts[which];
        return text ? QString::fromUtf8(text) : QString();
    }
    // A PNG of a w × h picture of that colour.
    static QByteArray png(int w, int h, QRgb colour)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it must be filled. PNG is lossless: the colour
        // read back from a written file is exactly the one given here, which lets the export test
        // recognise a picture by one pixel.
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Being a member of the derived class, it is destroyed before the AppFixture part of the test
    // on which it was started.
    std::unique_ptr<Document> m_document;
};

// The doubles are written with at most six significant digits and no trailing zeros, so a width of
// 12.0 and a height of 9.0 give "12x9".
QString pageSize(DocRecord* core)
{
    double w = 0, h = 0;
    doc_get_page_size(core, &w, &h);
    return QStringLiteral("%1x%2").arg(w).arg(h);
}

// Azimuth first, then elevation, in the same short number format: 30 and 60 give "30/60", and a
// tiny rounding error in the core does not show.
QString angles(DocRecord* core)
{
    double azimuth = 0, elevation = 0;
    page_get_azimuth(core, &azimuth);
    page_get_elevation(core, &elevation);
    return QStringLiteral("%1/%2").arg(azimuth).arg(elevation);
}

// Switches, levels, page numbers and page differences all pass through here, so that every row of
// the table can compare its state as a string.
QString flag(int value)
{
    return QString::number(value);
}

// Texts compared as standard strings, so that a failure shows them.
std::string text(const QString& value)
{
    return value.toStdString();
}

// Each command as one row: the core's state it changes, read before and
// after, and the signal that must tell the window (empty: none at all).
TEST_F(DocumentCommandsTest, ForwardersChangeTheCoreAndTellTheWindow)
{
    Document& document = open();
    // Taken before any row runs; the "insert page" row compares with it and so goes from 0 to 1
    // whatever the number of pages at the start.
    const int pages = doc_page_count(core());
    // The rows share one document and run in order, so they cannot be moved freely: "reset view"
    // expects the 30/60 left by "turn view", "revealed unchanged" the 1 left by "revealed", and
    // "elevation locked" the 0 left by the unlocking. An empty "before" or "signal" leaves that
    // check out, as for moving the first page left, where just the resulting page number 1 counts.
    const struct {
        const char* name;
        std::function<void()> command;
        std::function<QString()> state;
        const char* before;
        const char* after;
        const char* signal;
    } rows[] = {
        { "level", [&] { document.setLevel(1); }, [&] { return flag(doc_get_level(core())); }, "0", "1",
            "textCache" },
        { "layout size", [&] { document.setLayoutSize(12, 9); }, [&] { return pageSize(core()); }, "", "12x9",
            "changed" },
        { "tooltips", [&] { document.setTooltipsEnabled(false); },
            [&] { return flag(doc_get_tooltips_enabled(core())); }, "1", "0", "" },
        { "bevel blocks", [&] { document.setBevelBlockRendering(false); },
            [&] { return flag(doc_get_blocks_realistic(core())); }, "1", "0", "" },
        { "revealed", [&] { document.setRevealed(true); }, [&] { return flag(document.isRevealed()); }, "0", "1",
            "" },
        { "revealed unchanged", [&] { document.setRevealedIfChanged(true); },
            [&] { return flag(document.isRevealed()); }, "1", "1", "" },
        { "locked", [&] { document.setLocked(true); }, [&] { return flag(document.isLocked()); }, "0", "1",
            "tools" },
        { "calculator settable", [&] { document.setCalculatorSettableMode(false); },
            [&] { return flag(page_get_calculator_settable(core())); }, "1", "0", "pageStates" },
        { "insert page", [&] { document.insertPage(); }, [&] { return flag(doc_page_count(core()) - pages); }, "0",
            "1", "pages" },
        { "move first page left", [&] { document.gotoPage(1), document.movePageLeft(); },
            [&] { return flag(doc_current_page(core())); }, "", "1", "" },
        { "turn view", [&] { document.animateView(30, 60, 0); }, [&] { return angles(core()); }, "0/90", "30/60",
            "changed" },
        { "reset view", [&] { document.resetOrientation(false); }, [&] { return angles(core()); }, "30/60", "0/90",
            "changed" },
        { "elevation unlocked", [&] { document.setPageElevationLocked(false); },
            [&] { return flag(document.isPageElevationLocked()); }, "1", "0", "" },
        { "page views unlocked", [&] {}, [&] { return flag(document.arePageViewsLocked()); }, "0", "0", "" },
        { "elevation locked", [&] { document.setPageElevationLocked(true); },
            [&] { return flag(document.arePageViewsLocked()); }, "0", "1", "" },
        };
    for (const auto& row : rows) {
        const QString before = row.state();
        if (*row.before) {
            EXPECT_EQ(text(before), row.before) << row.name;
        }
        // What earlier rows left dirty is taken before the log is attached, so a signal found
        // below belongs to this row's command.
        doc_take_all_dirty_flags(core());
        SignalLog log(&document);
        row.command();
        EXPECT_EQ(text(row.state()), row.after) << row.name;
        // Asks whether the expected signal is among those heard; others may come with it.
        if (*row.signal) {
            EXPECT_TRUE(log.names.contains(QString::fromLatin1(row.signal))) << row.name << ": " << qPrintable(log.text());
        }
    }
    // Another page unlocked is enough to answer false.
    document.gotoPage(2);
    // The last row left the answer at true. One unlocked azimuth is enough to turn it, although
    // the elevation lock has not been touched again.
    document.setPageAzimuthLocked(false);
    EXPECT_FALSE(document.arePageViewsLocked());
}

// A level change redraws every text: the cache empties before the change
// is dispatched, and the tool bar follows it.
TEST_F(DocumentCommandsTest, LevelEmptiesTheTextCacheBeforeTheToolBarHears)
{
    Document& document = open();
    // The log is limited to these two names, so its text shows their order and number exactly;
    // other signals of the level change do not disturb the comparison.
    SignalLog log(&document, { QStringLiteral("textCache"), QStringLiteral("toolbar") });
    document.setLevel(1);
    EXPECT_EQ(log.text(), QStringLiteral("textCache toolbar"));
}

TEST_F(DocumentCommandsTest, PageAppearanceGoesToTheCurrentPageOrEveryPage)
{
    Document& document = open();
    document.insertPage();
    PageAppearanceData red = Document::defaultPageForeground();
    red.colour = QColor(255, 0, 0);
    red.tiled = true;
    const PageAppearanceData back = Document::defaultPageBackground();
    // With false as the last argument the appearance goes to the page that is current after
    // insertPage, so page 1 must still show the default colour further down.
    ASSERT_TRUE(document.setPageAppearance(red, back, false));
    EXPECT_EQ(document.pageForeground().colour, QColor(255, 0, 0));
    EXPECT_TRUE(document.pageForeground().tiled);
    document.gotoPage(1);
    EXPECT_EQ(document.pageForeground().colour, Document::defaultPageForeground().colour);
    ASSERT_TRUE(document.setPageAppearance(red, back, true));
    document.gotoPage(2);
    EXPECT_EQ(document.pageForeground().colour, QColor(255, 0, 0));
    EXPECT_EQ(document.pageBackground().colour, back.colour);
}

// The strings the multiple-choice text form escapes come back unchanged.
TEST_F(DocumentCommandsTest, CommentsKeepTheirMarkupCharacters)
{
    Document& document = open();
    ObjectList* list = core()->figure->objects;
    FigObject* point = obj_create_freepoint(list, 0, 0);
    obj_add_layer(point, doc_current_layer(core()));
    // The point is given its layer and registered with the figure before the modification is
    // opened and closed; the lookup by identifier comes after that.
    fig_register_object(point, core()->figure);
    doc_begin_modification(core(), 0);
    doc_end_modification(core());
    int32_t id = point->id;
    // The comment calls take a position in the indexed set, not an identifier. After this call
    // index 0 is the point and index 5 is nothing.
    ASSERT_EQ(doc_index_objects_by_ids(core(), 1, &id), 1);

    bool visible = true;
    // A text that is not empty beforehand shows that the call really writes its output. The
    // failing call at index 5 is tested the same way: the text still holds the comment and must
    // come back empty.
    QString text = QStringLiteral("stale");
    ASSERT_TRUE(document.objectComment(0, &visible, &text));
    EXPECT_TRUE(text.isEmpty()) << "an object without a name answers an empty comment";
    // The last part would reveal a missing or doubled conversion: unescaped once too often,
    // "&amp;lt;" would come back as "&lt;".
    const QString comment = QStringLiteral("a<b & c>d &amp;lt;");
    ASSERT_TRUE(document.setObjectComment(0, comment));
    ASSERT_TRUE(document.objectComment(0, &visible, &text));
    EXPECT_EQ(text, comment);
    EXPECT_FALSE(document.objectComment(5, &visible, &text));
    EXPECT_TRUE(text.isEmpty());
}

// ---- Tool modes ---------------------------------------------------------------------------

// In the edit-buttons mode a tool chosen from a menu arms a button that
// will select it; the current tool stays until the button is placed.
TEST_F(DocumentCommandsTest, EditButtonsModeArmsButtonsForToolsAndPresets)
{
    Document& document = open();
    // This is the tool the mode has to remember; it is expected back at the end of the test, after
    // several other selections.
    document.selectTool(QStringLiteral("segment_tool"), false);
    SignalLog log(&document, { QStringLiteral("toolbar") });
    // Entering the mode makes the pointer current at once and announces it with a single toolbar
    // signal.
    document.setEditButtonsMode(true);
    EXPECT_TRUE(document.isEditButtonsMode());
    EXPECT_EQ(text(currentTool()), "pointer_tool");
    EXPECT_EQ(log.text(), QStringLiteral("toolbar"));

    // The two tool names expect tool 106 and a select_tool script, the two action names tool 107.
    // A null script or a presetMode of -1 means that the expected value is asked from the button
    // presets, so the table does not repeat their contents.
    const struct {
        const char* name;
        int tool;
        const char* script;
        const char* icon;
        int presetMode;
    } cases[] = {
        { "circle_tool", 106, "onClick(select_tool(circle_tool,1));", "circle_tool", 0 },
        { "pointer_tool", 106, "onClick(select_tool(pointer_tool,0));", "pointer_tool", 0 },
        { "generic_push_action", 107, nullptr, "", -1 },
        { "next_page_action", 107, nullptr, "next_page_action", -1 },
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // With false the selection goes through the mode: it arms a button and stores its icon in
        // text 0 and its script in text 1. With true, as after the loop, the tool itself is
        // selected.
        document.selectTool(name, false);
        EXPECT_EQ(doc_get_tool(core(), nullptr), c.tool) << c.name;
        EXPECT_EQ(document.lastButtonTool(), name);
        EXPECT_EQ(text(buttonText(0)), c.icon) << c.name;
        const QString script = c.script ? QString::fromLatin1(c.script) : buttonPresetScript(name).toText();
        EXPECT_EQ(text(buttonText(1)), text(script)) << c.name;
        const int mode = c.presetMode >= 0 ? c.presetMode : buttonPresetMode(name);
        EXPECT_EQ(document.presetMode(), mode) << c.name;
        EXPECT_TRUE(document.isButtonToolActive()) << c.name;
    }
    // A direct selection (the tool bar's own) still selects.
    document.selectTool(QStringLiteral("pointer_tool"), true);
    EXPECT_EQ(text(currentTool()), "pointer_tool");
    EXPECT_EQ(document.presetMode(), 0);
    // The pointer is current when the mode is switched on here, yet segment_tool must return.
    // Switching on again may therefore not replace the remembered tool with the current one.
    document.setEditButtonsMode(true);
    document.setEditButtonsMode(false);
    EXPECT_FALSE(document.isEditButtonsMode());
    EXPECT_EQ(text(currentTool()), "segment_tool") << "the tool of before the mode comes back";
}

// The pointer's own button ends the mode while the pointer is current.
TEST_F(DocumentCommandsTest, ThePointerToolEndsTheEditButtonsMode)
{
    Document& document = open();
    document.selectTool(QStringLiteral("line_tool"), false);
    document.setEditButtonsMode(true);
    // The pointer is already current because the mode selected it, so this call has no tool to
    // change and ends the mode instead. Unlike setEditButtonsMode(false), it does not bring
    // line_tool back.
    document.setPointerTool();
    EXPECT_FALSE(document.isEditButtonsMode());
    EXPECT_EQ(text(currentTool()), "pointer_tool");
}

// Every tool of the palette is reached by its name; those that need
// settings of their own (the media and model tools, armed with a name by
// the media panel) keep the tool of before.
TEST_F(DocumentCommandsTest, EveryToolOfThePaletteIsSelectedByName)
{
    Document& document = open();
    const ToolLayout* layout = tool_layout_tools();
    int reached = 0;
    for (int32_t g = 0; g < tool_layout_group_count(layout); ++g) {
        for (int32_t e = 0; e < tool_layout_entry_count(layout, g); ++e) {
            const char* name = tool_layout_entry_name(layout, g, e);
            const int32_t id = tool_id_from_name(name);
            // A palette entry whose name gives no positive identifier has nothing to compare the
            // current tool with and is passed over.
            if (id <= 0)
                continue;
            // Going back to the pointer first keeps the previous entry's tool from satisfying the
            // check, and gives the media and model tools a known tool to stay on.
            document.selectTool(QStringLiteral("pointer_tool"), true);
            document.selectTool(QString::fromLatin1(name), false);
            const bool needsSettings = id == TOOL_CMD_MEDIA || id == TOOL_CMD_MODEL;
            EXPECT_EQ(doc_get_tool(core(), nullptr), needsSettings ? TOOL_CMD_POINTER : id) << name;
            ++reached;
        }
    }
    // Without a lower bound the test would also pass if the layout were empty or its names were no
    // longer recognised, since the loops would then check nothing.
    EXPECT_GT(reached, 50);
}

TEST_F(DocumentCommandsTest, ChooseToolsFollowTheCommandAndPreselect)
{
    Document& document = open();
    // A command and its opposite share one choose tool, for example lock_objects and
    // unlock_objects. Commands without a special filter, and even an unknown name, fall back to
    // the plain choose_tool.
    const struct {
        const char* command;
        const char* tool;
    } cases[] = {
        { "animate_objects", "animated_choose_tool" },
        { "deanimate_objects", "animated_choose_tool" },
        { "edit_lock_objects", "editlock_choose_tool" },
        { "edit_unlock_objects", "editlock_choose_tool" },
        { "lock_objects", "movelock_choose_tool" },
        { "unlock_objects", "movelock_choose_tool" },
        { "locate_objects", "movable_choose_tool" },
        { "locate_objects_ex", "movable_choose_tool" },
        { "valuate_objects", "valuable_choose_tool" },
        { "increment_objects", "increment_choose_tool" },
        { "decrement_objects", "increment_choose_tool" },
        { "reset_objects", "resetable_choose_tool" },
        { "freeze_timers", "timer_choose_tool" },
        { "unfreeze_timers", "timer_choose_tool" },
        { "reset_timers", "timer_choose_tool" },
        { "trigger_object_action", "triggeraction_choose_tool" },
        { "pulse_objects", "pulse_choose_tool" },
        { "unpulse_objects", "pulse_choose_tool" },
        { "delete_container_tokens", "container_choose_tool" },
        { "set_container_state", "container_choose_tool" },
        { "hide_objects", "choose_tool" },
        { "show_objects", "choose_tool" },
        { "no_such_command", "choose_tool" },
    };
    for (const auto& c : cases) {
        // A value other than -1 is set so that the reset is visible. Since starting a choice
        // clears the pending object, a caller must set it after startChooseTool, not before.
        document.setPendingObject(3);
        document.startChooseTool(ActionCommand(QString::fromLatin1(c.command)));
        EXPECT_EQ(text(currentTool()), c.tool) << c.command;
        EXPECT_TRUE(document.isChooseToolActive()) << c.command;
        EXPECT_EQ(document.pendingObject(), -1) << c.command;
        // Starting a choice selects a tool and changes nothing in the document, so it must not
        // leave an undo step.
        EXPECT_FALSE(document.canUndo()) << c.command;
    }
}

// Confirming with nothing chosen still ends the choice: the editor hears
// an empty list and the pointer tool comes back.
TEST_F(DocumentCommandsTest, ConfirmingAnEmptyChoiceReturnsToThePointer)
{
    Document& document = open();
    QStringList heard;
    QObject::connect(&document, &Document::chooseToolEnded, [&](const QString& ids) { heard << ids; });
    document.startChooseTool(ActionCommand(QStringLiteral("hide_objects")));
    document.validChooseTool();
    // A list holding one empty string is not an empty list: the comparison shows that the signal
    // came exactly once and carried no identifiers.
    EXPECT_EQ(heard, QStringList { QString() });
    EXPECT_EQ(text(currentTool()), "pointer_tool");
}

// The view's choose action: the chosen identifiers replace the object list
// of the edited object's script, as one undo step, and only once.
TEST_F(DocumentCommandsTest, AChoiceIsWrittenIntoTheObjectsScriptAsOneUndoStep)
{
    Document& document = open();
    ObjectList* list = core()->figure->objects;
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 10, 0);
    FigObject* target = obj_create_freepoint(list, 20, 0);
    for (FigObject* obj : { a, b, target }) {
        obj_add_layer(obj, doc_current_layer(core()));
        fig_register_object(obj, core()->figure);
    }
    doc_begin_modification(core(), 0);
    doc_end_modification(core());
    int32_t id = target->id;
    ASSERT_EQ(doc_index_objects_by_ids(core(), 1, &id), 1);
    // A script names an object by "$" and its identifier, so an object with identifier 3 would
    // give hide_objects($3).
    const QString original = QStringLiteral("onClick(hide_objects($%1));").arg(a->id);
    ASSERT_TRUE(document.setObjectScript(0, ActionScript(document.objectEventKind(0), original)));
    ASSERT_EQ(text(document.objectScript(0)), text(original));
    // Making the objects and setting the first script may have left undo steps. With the history
    // emptied here, a single undo that exhausts it proves that the choice was one step.
    doc_clear_history(core());

    QObject::connect(&document, &Document::chooseToolEnded, &document, &Document::updateChosenObjectsForObjectVector);
    document.startChooseTool(ActionCommand(QStringLiteral("hide_objects")));
    // Must follow startChooseTool, which resets the pending object to -1. Index 0 is the target,
    // the object whose script receives the choice.
    document.setPendingObject(0);
    const QString chosen = QStringLiteral("$%1,$%2").arg(a->id).arg(b->id);
    // The signal is sent by hand with two identifiers in place of picking the points on the page;
    // the connected slot does the writing.
    Q_EMIT document.chooseToolEnded(chosen);
    const QString written = QStringLiteral("onClick(hide_objects($%1,$%2));").arg(a->id).arg(b->id);
    EXPECT_EQ(text(document.objectScript(0)), text(written));
    EXPECT_EQ(document.pendingObject(), -1);

    // The connection went with the choice: a later choice writes nothing.
    Q_EMIT document.chooseToolEnded(QStringLiteral("$%1").arg(b->id));
    EXPECT_EQ(text(document.objectScript(0)), text(written));

    document.setPointerTool();
    ASSERT_TRUE(document.canUndo());
    document.undo();
    // The object is looked up again after the undo by the identifier kept in a plain integer, so
    // the test relies neither on the old index nor on the old pointer.
    ASSERT_EQ(doc_index_objects_by_ids(core(), 1, &id), 1);
    EXPECT_EQ(text(document.objectScript(0)), text(original));
    EXPECT_FALSE(document.canUndo()) << "the choice was a single step";
}

// ---- Texts ---------------------------------------------------------------------------------

TEST_F(DocumentCommandsTest, AllTextsTurnRightToLeftOnce)
{
    Document& document = open();
    ObjectList* list = core()->figure->objects;
    FigObject* zone = obj_create_freetext(list);
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(txt_set_markup(zone, "<FONT face=\"Arial\" size=\"18\">abc</FONT>"));
    obj_add_layer(zone, doc_current_layer(core()));
    fig_register_object(zone, core()->figure);
    SignalLog log(&document);
    document.setAllTextsRtl(true);
    EXPECT_TRUE(log.names.contains(QStringLiteral("changed"))) << qPrintable(log.text());
    // Repeated on purpose: the text already runs right to left, and a second mark must not be
    // added.
    document.setAllTextsRtl(true);
    // There is one text in the document, so one mark is right; two would mean that the repeated
    // call had stacked another.
    const QByteArray written = documentText(core());
    EXPECT_EQ(written.count("<RTL/>"), 1) << written.constData();
    document.setAllTextsRtl(false);
    EXPECT_EQ(documentText(core()).count("<RTL/>"), 0);
}

// ---- Media ---------------------------------------------------------------------------------

// With the pointer tool the image is placed at once; any other tool is
// replaced by the media tool armed with it.
TEST_F(DocumentCommandsTest, InsertingAnImagePlacesItOrArmsTheMediaTool)
{
    Document& document = open();
    char name[33] = {};
    // The pixels stay unset because only the size of 40 by 20 matters here. The name buffer has
    // room for 32 characters and the closing zero, and receives the name under which the picture
    // is stored.
    ASSERT_TRUE(document.addMediaImage(QImage(40, 20, QImage::Format_RGB32), 1, name, QString()));
    const int before = core()->figure->objects->count;
    // At a scale of 1 a size wrongly taken through the zoom could not be told from the right one.
    // At 2 it would differ from 40 / px_per_unit_x.
    doc_set_view_scale(core(), 2.0);
    SignalLog log(&document, { QStringLiteral("media"), QStringLiteral("changed") });
    document.insertImage(QString::fromLatin1(name));
    EXPECT_EQ(core()->figure->objects->count, before + 1);
    double w = 0, h = 0;
    // A new object goes to the end of the list, so the last one is the picture just placed.
    ASSERT_EQ(obj_get_media_size(core()->figure->objects->last, &w, &h), 1);
    EXPECT_DOUBLE_EQ(w, 40 / core()->figure->px_per_unit_x) << "the zoom does not size the picture";
    EXPECT_DOUBLE_EQ(h, 20 / core()->figure->px_per_unit_y);
    EXPECT_TRUE(log.names.contains(QStringLiteral("media"))) << qPrintable(log.text());
    EXPECT_TRUE(document.canUndo());

    document.selectTool(QStringLiteral("segment_tool"), false);
    // The same call with another tool current adds no object; it leaves the media tool armed, and
    // the count stays at before + 1.
    document.insertImage(QString::fromLatin1(name));
    EXPECT_EQ(core()->figure->objects->count, before + 1);
    EXPECT_EQ(doc_get_tool(core(), nullptr), TOOL_CMD_MEDIA);
}

// A model's largest extent is brought into 1 to 15; a model without extent
// is left at 0 instead of being divided by it.
TEST_F(DocumentCommandsTest, ModelsArePlacedAtAFittingSize)
{
    using namespace tds_test;
    Document& document = open();
    // One factor is applied to all three extents, so the proportions stay. For 40, 20, 10 it is 15
    // / 40 and gives 15, 7.5, 3.75; for 0.5, 0.25, 0.125 it is 2 and gives 1, 0.5, 0.25. A size of
    // 7 already fits and is kept.
    const struct {
        const char* what;
        float size;
        double expected;
    } cases[] = {
        { "large", 40, 15 },
        { "small", 0.5, 1 },
        { "fitting", 7, 7 },
        { "flat point", 0, 0 },
    };
    for (const auto& c : cases) {
        // Two vertices are enough: the extents run from the origin to the second one, whose
        // coordinates are the size, its half and its quarter.
        const std::string bytes = file_of({ object("o", { mesh({ vertices({ { 0, 0, 0 }, { c.size, c.size / 2, c.size / 4 } }) }) }) });
        char name[33] = {};
        ASSERT_EQ(media_import_3ds(core(), nullptr, 2, int32_t(bytes.size()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), name, 0, nullptr),
            1)
            << c.what;
        // Starting from -1 shows that each extent is written, even when the answer is 0.
        double extents[3] = { -1, -1, -1 };
        document.modelPlacementExtents(QString::fromLatin1(name), extents);
        EXPECT_DOUBLE_EQ(extents[0], c.expected) << c.what;
        EXPECT_DOUBLE_EQ(extents[1], c.expected / 2) << c.what;
        EXPECT_DOUBLE_EQ(extents[2], c.expected / 4) << c.what;
        for (double e : extents)
            EXPECT_TRUE(std::isfinite(e)) << c.what;
    }
    // A name that is not stored must still fill the array: left untouched, the three values would
    // add up to -3.
    double extents[3] = { -1, -1, -1 };
    document.modelPlacementExtents(QStringLiteral("0123456789abcdef0123456789abcdef"), extents);
    EXPECT_EQ(extents[0] + extents[1] + extents[2], 0.0) << "an unknown model";
}

TEST_F(DocumentCommandsTest, LibraryImagesLoseTheirWhiteBackgroundAndShareOneEntry)
{
    Document& document = open();
    QImage image(4, 4, QImage::Format_ARGB32);
    // Half transparent white tells the two treatments apart: it becomes fully transparent in the
    // library entry and keeps its alpha of 128 in the other. The one dark opaque pixel must
    // survive in the library entry.
    image.fill(qRgba(255, 255, 255, 128));
    image.setPixel(0, 0, qRgba(10, 20, 30, 255));
    char library[33] = {}, page[33] = {}, again[33] = {};
    ASSERT_TRUE(document.addMediaImage(image, 1, library, QStringLiteral("white.png")));
    ASSERT_TRUE(document.addMediaImage(image, 4, page, QString()));
    EXPECT_EQ(qAlpha(document.mediaImage(QString::fromLatin1(library)).pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(document.mediaImage(QString::fromLatin1(library)).pixel(0, 0)), 255);
    EXPECT_EQ(document.mediaImage(QString::fromLatin1(page)).pixel(1, 1), qRgba(255, 255, 255, 128));
    // A third insertion with both usage bits set brings no new bytes, so the count stays at 2,
    // while the differing bytes of the first two keep separate names.
    ASSERT_TRUE(document.addMediaImage(image, 4 | 1, again, QString()));
    EXPECT_STRNE(library, page);
    EXPECT_EQ(media_count(core(), 1, 0), 2) << "the same bytes make one entry";
    EXPECT_EQ(document.mediaOriginalName(QString::fromLatin1(library)), QStringLiteral("white.png"));
    // No object shows the picture, so it counts as unused and can be removed; the other entry
    // remains.
    EXPECT_TRUE(document.isMediaUnused(1, 1, QString::fromLatin1(library)));
    document.removeMedia(1, 1, QString::fromLatin1(library));
    EXPECT_EQ(media_count(core(), 1, 0), 1);
}

// Stored names come from the document: whatever folders or ".." they hold,
// each picture lands in the chosen folder under its bare name.
TEST_F(DocumentCommandsTest, ExportedImagesStayInTheChosenFolder)
{
    Document& document = open();
    // Repeated names get a number before the suffix: the second "photo.PNG" becomes "photo-1.png".
    // A backslash separates folders just as a slash does, "up" receives a suffix, and the two
    // entries that leave no usable name, ".." and null, become "Library.png" and "Library-1.png".
    const struct {
        const char* stored;
        QRgb colour;
        int usage;
    } entries[] = {
        { "photo.PNG", qRgb(1, 0, 0), 1 },
        { "photo.PNG", qRgb(2, 0, 0), 1 },
        { "../escape.png", qRgb(3, 0, 0), 1 },
        { "sub/dir/../../up", qRgb(4, 0, 0), 4 },
        { "..\\windows.png", qRgb(5, 0, 0), 1 },
        { "/tmp/absolute.png", qRgb(6, 0, 0), 1 },
        { "..", qRgb(7, 0, 0), 1 },
        { nullptr, qRgb(8, 0, 0), 1 },
    };
    for (const auto& e : entries) {
        // Each entry has its own colour, which keeps the bytes different and lets a written file
        // be traced back to its entry.
        const QByteArray bytes = png(2, 2, e.colour);
        ASSERT_EQ(media_register(core(), 1, e.usage, nullptr, e.stored, bytes.size(), bytes.constData(), nullptr), 1);
    }
    // The folder lies one level below "out", so a name that climbed with ".." would leave a file
    // in "out", where the test looks for one.
    const QString folder = path(QStringLiteral("out/inner"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(document.exportImages(folder));
    // Sorting by name is case-sensitive: capitals come first, and "-" comes before ".", which puts
    // "photo-1.png" ahead of "photo.PNG".
    QStringList written = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(text(written.join(QLatin1Char(' '))),
        "Library-1.png Library.png absolute.png escape.png photo-1.png photo.PNG up.png windows.png");
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QImage(QDir(folder).filePath(QStringLiteral("photo-1.png"))).pixel(0, 0), qRgb(2, 0, 0));
    EXPECT_TRUE(m_errors.isEmpty());

    // A folder that cannot be written: false, and the error names the file.
    EXPECT_FALSE(document.exportImages(path(QStringLiteral("missing/folder"))));
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors.first().contains(QStringLiteral("photo.PNG"))) << m_errors.first().toStdString();
}

TEST_F(DocumentCommandsTest, ExportAsksForTheFolderAndRemembersIt)
{
    Document& document = open();
    const QByteArray bytes = png(2, 2, qRgb(9, 9, 9));
    ASSERT_EQ(media_register(core(), 1, 1, nullptr, "one.png", bytes.size(), bytes.constData(), nullptr), 1);
    const QString folder = path(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList starts;
    // Stands in for the folder dialog and notes where it was asked to start. The first answer is
    // empty, which means cancelled; later answers give the folder.
    prompter().chooseFolder = [&](QWidget*, const QString&, const QString& start) {
        starts << start;
        return starts.size() == 1 ? QString() : folder;
    };
    EXPECT_FALSE(document.exportImages(QString()));
    EXPECT_TRUE(document.exportImages(QString()));
    EXPECT_TRUE(document.exportImages(QString()));
    ASSERT_EQ(starts.size(), 3);
    // The second request was the first to be answered with a folder, so the third is the first
    // that can start from it.
    EXPECT_EQ(starts[2], QDir(folder).absolutePath());
    // The second and the third export both went to this folder. The file of the earlier one is
    // kept and the later one takes the next free name.
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("one-1.png"))));
}

}  // namespace

namespace {

// A collection's documents are the ".vkdc" files under the document's
// folder, whatever the case of the suffix, without the private and system
// entries a walk passes over.
TEST_F(DocumentCommandsTest, FolderDocumentsAreTheCollectionsDocuments)
{
    Document& document = open();
    // Before a file is loaded the document has no folder, and the list is empty instead of coming
    // from some default place.
    EXPECT_TRUE(document.directoryPath().isEmpty());
    EXPECT_TRUE(document.folderDocumentFiles().isEmpty());
    // The class name is needed because the local variable hides the inherited function of the same
    // name.
    const QString own = AppFixture::document(QStringLiteral("col/main.vkdc"));
    // Two of these belong to the collection: the one with the capital suffix and the one in
    // ".hidden", since a single leading dot does not exclude a folder. Names starting with "__" or
    // "._" are passed over, for folders as for files. The content is just "x", so files are listed
    // by name without having to be readable documents.
    for (const char* name : { "col/sub/b.VKDC", "col/.hidden/c.vkdc", "col/__private/d.vkdc", "col/._e.vkdc",
             "col/f.vkd", "col/Thumbs.db", "col/sub/__g.vkdc" })
        write(QString::fromLatin1(name), "x");
    ASSERT_TRUE(document.loadFile(own, 0));
    EXPECT_EQ(text(document.directoryPath()), text(path(QStringLiteral("col"))));
    QStringList found;
    for (const QFileInfo& info : document.folderDocumentFiles())
        found << QDir(path(QStringLiteral("col"))).relativeFilePath(info.filePath());
    // Sorted so that the order in which the folders are walked does not matter.
    found.sort();
    EXPECT_EQ(text(found.join(QLatin1Char(' '))), ".hidden/c.vkdc main.vkdc sub/b.VKDC");
}

}  // namespace

namespace {

// A goto-page button shows which way it turns from the current page; the
// generic presets show no icon.
TEST_F(DocumentCommandsTest, ButtonIconsFollowTheTargetPage)
{
    Document& document = open();
    while (doc_page_count(core()) < 3)
        document.insertPage();
    // Page 2 of 3 has a neighbour on both sides, so one document shows all directions: target 3
    // lies ahead, 1 behind, and 2 is the page itself and gets the neutral icon.
    document.gotoPage(2);
    const struct {
        const char* script;
        const char* icon;
    } cases[] = {
        { "onClick(goto_page(3));", "next_page_action" },
        { "onClick(goto_page(1));", "previous_page_action" },
        { "onClick(goto_page(2));", "goto_page_action" },
        { "onClick(goto_page(next));", "next_page_action" },
        { "onClick();", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(document.buttonIconForScript(ActionScript(2, QString::fromLatin1(c.script)))), c.icon)
            << c.script;
}

// Grouping toggles: a selection that is a group is ungrouped.
TEST_F(DocumentCommandsTest, GroupingToggles)
{
    Document& document = open();
    ObjectList* list = core()->figure->objects;
    FigObject* points[] = { obj_create_freepoint(list, 0, 0), obj_create_freepoint(list, 40, 0),
        obj_create_freepoint(list, 0, 40) };
    for (FigObject* point : points) {
        obj_add_layer(point, doc_current_layer(core()));
        fig_register_object(point, core()->figure);
        // The points are added to the selection one after the other, since group() works on what
        // is selected.
        fig_select_object(core()->figure, point, 1);
    }
    ASSERT_TRUE(doc_can_group(core()));
    document.group();
    EXPECT_TRUE(doc_can_ungroup(core())) << "the selection is a group";
    // The first call left the new group selected, so the same command now dissolves it. Its
    // members stay selected and could be grouped again at once.
    document.group();
    EXPECT_FALSE(doc_can_ungroup(core()));
    EXPECT_TRUE(doc_can_group(core()));
}

}  // namespace

namespace {

// The core's immediate placement refuses what it cannot place and leaves
// nothing behind; what it places is one undo step.
TEST_F(DocumentCommandsTest, MediaObjectsArePlacedWholeOrNotAtAll)
{
    open();
    const int before = core()->figure->objects->count;
    const double nan = std::nan("");
    // A size that is not a number needs a row of its own because every ordered comparison with it
    // is false, so a plain test for "zero or less" would let it through.
    const struct {
        const char* what;
        DocRecord* doc;
        int kind;
        const char* name;
        double w, h;
    } refused[] = {
        { "no document", nullptr, 1, "a", 1, 1 },
        { "another kind", core(), 3, "a", 1, 1 },
        { "no name", core(), 1, nullptr, 1, 1 },
        { "no width", core(), 1, "a", 0, 1 },
        { "negative height", core(), 2, "a", 1, -2 },
        { "width not a number", core(), 1, "a", nan, 1 },
        { "infinite height", core(), 2, "a", 1, INFINITY },
    };
    for (const auto& r : refused) {
        EXPECT_EQ(doc_insert_media_object(r.doc, r.kind, r.name, r.w, r.h, 1), 0) << r.what;
        EXPECT_EQ(core()->figure->objects->count, before) << r.what;
    }
    // The refused calls must not have left an empty step in the history either.
    EXPECT_FALSE(doc_can_undo(core()));
    // The name is not registered as a medium, yet the placement succeeds: a name has to be given,
    // but it is not looked up here.
    ASSERT_EQ(doc_insert_media_object(core(), 2, "model", 3, 2, 1), 1);
    EXPECT_EQ(core()->figure->objects->count, before + 1);
    EXPECT_FALSE(doc_selection_is_empty(core())) << "the placed object is selected";
    doc_undo(core());
    EXPECT_EQ(core()->figure->objects->count, before);
}

}  // namespace

namespace {

// The recording entry of the tool menus arms a recording, then ends it.
TEST_F(DocumentCommandsTest, TheRecordingToolStartsAndStopsARecording)
{
    Document& document = open();
    SignalLog log(&document, { QStringLiteral("recording") });
    // This name stands for an action, not a tool: the pointer stays current, and selecting the
    // name again ends the recording.
    document.selectTool(QStringLiteral("sequence_recording_action"), false);
    EXPECT_NE(doc_get_sequence_record_state(core()), 0u);
    EXPECT_EQ(text(currentTool()), "pointer_tool");
    document.selectTool(QStringLiteral("sequence_recording_action"), false);
    EXPECT_EQ(doc_get_sequence_record_state(core()), 0u);
    EXPECT_EQ(log.text(), QStringLiteral("recording recording"));
    // With no recording running the call does nothing and sends no signal, so the log still holds
    // one entry for the start and one for the stop.
    document.stopSequenceRecording();
    EXPECT_EQ(log.text(), QStringLiteral("recording recording")) << "nothing to stop";
}

}  // namespace

namespace {

// A button keeps a picture of its own that no skin knows; otherwise its
// content follows the script it is given.
TEST_F(DocumentCommandsTest, ButtonsKeepTheirOwnPictureOrTakeTheScriptsIcon)
{
    Document& document = open();
    document.setEditButtonsMode(true);
    document.selectTool(QStringLiteral("next_page_action"), false);
    ASSERT_EQ(doc_get_tool(core(), nullptr), TOOL_CMD_TOGGLE_BUTTON);
    // A press and a release at the same point place the armed button, which is then found again at
    // that point and becomes index 0.
    doc_pointer_press(core(), 1, 0, 200, 200);
    doc_pointer_release(core(), 1, 0, 200, 200);
    ASSERT_EQ(doc_index_objects_at(core(), 200, 200), 1);
    ASSERT_EQ(document.objectEventKind(0), 2);
    const ActionScript previous(2, QStringLiteral("onClick(goto_page(previous));"));
    // The first content is no known icon and is therefore kept. The third is a known icon that
    // does not even match the script before it, and is still replaced; going to the last page
    // shows the "next" icon.
    const struct {
        const char* content;  // the button's content before
        const char* script;
        const char* after;
    } cases[] = {
        { "my_own_picture", "onClick(goto_page(previous));", "my_own_picture" },
        { "next_page_action", "onClick(goto_page(previous));", "previous_page_action" },
        { "previous_page_action", "onClick(goto_page(last));", "next_page_action" },
    };
    for (const auto& c : cases) {
        // Sets script and content together at the start of each row, so that nothing from the
        // previous row decides the result.
        ASSERT_EQ(doc_set_indexed_object_actions(core(), 0, "onClick(goto_page(next));", c.content, -1), 1);
        ASSERT_EQ(text(document.buttonContent(0)), c.content);
        ASSERT_TRUE(document.setObjectScript(0, ActionScript(2, QString::fromLatin1(c.script)))) << c.content;
        EXPECT_EQ(text(document.buttonContent(0)), c.after) << c.content;
        // The script is replaced in every case, also where the button keeps its own picture.
        EXPECT_EQ(text(document.objectScript(0)), c.script) << c.content;
    }
}

}  // namespace
