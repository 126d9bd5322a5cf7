// The action table's model driven through its own interface: its shape for
// one, two and three events, what each cell answers, and every change with
// the exact ranges it announces.
#include "action_table_fixture.h"

#include <functional>
#include <memory>

#include <QSignalSpy>

#include "ui/panels/action_model.h"
#include "ui/panels/command_editor.h"
#include "ui/window/document.h"

namespace {

// The model's announcements, one line each, in order.
class Announcements {
public:
    // The lambdas hold this object's address, so it must not be moved and must live for as long as
    // the model can still emit. Other signals, such as a model reset, are not recorded. In
    // "changed 1,0-2,6" the rectangle runs from row 1, column 0 to row 2, column 6, both ends
    // included.
    explicit Announcements(ActionModel* model)
    {
        QObject::connect(model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
            lines << QStringLiteral("changed %1,%2-%3,%4").arg(a.row()).arg(a.column()).arg(b.row()).arg(b.column());
        });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            lines << QStringLiteral("inserted %1-%2").arg(first).arg(last);
        });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            lines << QStringLiteral("removed %1-%2").arg(first).arg(last);
        });
    }
    QStringList lines;
};

// The command is wrapped as CommandType, the type the model accepts; a plain string in the variant
// is refused. An empty list leaves the parameters as the constructor set them, so this helper
// cannot be used to ask for a command without parameters.
QVariant commandValue(const char* name, const QStringList& parameters = {})
{
    ActionCommand command(QString::fromLatin1(name));
    if (!parameters.isEmpty())
        command.parameters = parameters;
    return QVariant::fromValue<CommandType>(command);
}

// Serves the cells where writing is itself the action, removing or linking, and stands for no
// choice in a command cell.
QVariant blank()
{
    return QVariant::fromValue<CommandType>(ActionCommand());
}

class ActionModelTest : public ActionTableFixture {};

// Scripts of the cases: kind 2 has one event (onClick), kind 4 two (onDown,
// onUp).
const char kOneOfTwo[] = "onClick(goto_page(next);close_document());";
// The number words in these names give the command counts of the first and the second event. The
// cases rely on them, because the longer event decides the number of rows.
const char kTwoAndThree[] =
    "onDown(play_beep();open_url(\"a\"));onUp(play_beep();play_beep();print_page(orientation=\"portrait\"));";
// The first event is strictly the longer here, which lets the cases remove from or append to
// either side and see whether the row count follows.
const char kThreeAndOne[] = "onDown(play_beep();play_beep();play_beep());onUp(close_document());";
// With equal counts, removing from one event leaves the other still needing all the rows, while
// appending to either one needs a new row.
const char kTwoAndTwo[] = "onDown(play_beep();play_beep());onUp(play_beep();play_beep());";
// Row 0 linked (same objects), row 1 complementary only, row 2 no pair.
const char kLinks[] = "onDown(show_objects($1);play_sound(\"a.wav\",1);play_beep());"
                      "onUp(hide_objects($1);stop_sound(\"b.wav\");goto_page(next));";

TEST_F(ActionModelTest, ShapeAndCellsFollowTheEventsAndTheEditableFlag)
{
    // Rows are the longer event's count, plus one for adding when the table is editable: counts of
    // 2 and 3 give 4 rows, or 3 when fixed, and an empty editable script still has 1. One event
    // takes three columns; two take 3 + 1 + 3 = 7, with the link column in the middle.
    const struct {
        int kind;
        const char* text;
        bool editable;
        int rows;
        int columns;
    } shapes[] = {
        { 4, kTwoAndThree, true, 4, 7 },
        { 4, kTwoAndThree, false, 3, 7 },
        { 2, kOneOfTwo, true, 3, 3 },
        { 2, kOneOfTwo, false, 2, 3 },
        { 2, "", true, 1, 3 },
    };
    for (const auto& c : shapes) {
        ActionScript script(c.kind, QString::fromLatin1(c.text));
        ActionModel model(&script, c.editable, m_document.get(), 1);
        EXPECT_EQ(model.rowCount(), c.rows) << c.text << c.editable;
        EXPECT_EQ(model.columnCount(), c.columns) << c.text << c.editable;
    }

    // Three events: an empty table.
    ActionScript three(0);
    // The events are assigned by hand to get three of them. The table must stay empty even though
    // it is editable and the first event has a command, so the extra row for adding is left out as
    // well.
    three.events = { ActionEvent(QStringLiteral("onDown")), ActionEvent(QStringLiteral("onUp")),
        ActionEvent(QStringLiteral("onClick")) };
    three.events[0].commands << ActionCommand(QStringLiteral("play_beep"));
    ActionModel empty(&three, true, m_document.get(), 1);
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_EQ(empty.columnCount(), 0);

    ActionScript script(4, QString::fromLatin1(kTwoAndThree));
    ActionModel model(&script, true, m_document.get(), 1);
    // Columns 0 to 2 are remove, command and parameters of the first event, 3 is the link, and 4
    // to 6 repeat the three for the second event. Each event's new-command cell sits right below
    // its own last command, so the two can be in different rows.
    const auto display = [&](int r, int c) { return model.index(r, c).data(Qt::DisplayRole); };
    // The new-command cells: the first event's in row 2, the second's in row 3.
    EXPECT_EQ(display(2, 1), QVariant(QString()));
    EXPECT_EQ(display(3, 5), QVariant(QString()));
    EXPECT_TRUE(model.index(2, 1).data(Qt::EditRole).value<CommandType>().name.isEmpty());
    // Nothing below them, nor in the other cells of row 2 of the first event.
    for (int column : { 0, 1, 2, 3 })
        EXPECT_FALSE(display(3, column).isValid()) << column;
    EXPECT_FALSE(display(2, 0).isValid());
    EXPECT_FALSE(display(2, 2).isValid());
    EXPECT_EQ(display(0, 0), QVariant(QStringLiteral("remove")));
    // The command cell displays a readable label, whereas the parameter cell hands the whole
    // command to whoever draws it, even for the display role.
    EXPECT_EQ(display(1, 1), QVariant(QStringLiteral("Open a web address")));
    EXPECT_EQ(display(2, 6).value<CommandType>().name, QStringLiteral("print_page"));
    EXPECT_FALSE(model.index(0, 1).data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal), QVariant(QStringLiteral("Command")));
    EXPECT_EQ(model.headerData(6, Qt::Horizontal), QVariant(QStringLiteral("Parameters")));
    EXPECT_FALSE(model.headerData(3, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(1, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());

    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsEnabled);
    EXPECT_EQ(model.flags(model.index(0, 0)), base | Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(model.index(0, 1)), base | Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(model.index(0, 2)), base | Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(model.index(0, 3)), base);  // no opposites: no link
    // The new-command cell lacks the editable flag, yet setData() does append through such a cell,
    // as the append cases in the next test show. The flag alone therefore does not tell which
    // writes the model takes.
    EXPECT_EQ(model.flags(model.index(2, 1)), base);  // the new-command cell
    EXPECT_EQ(model.flags(model.index(2, 6)), base | Qt::ItemIsEditable);

    // In a fixed model only the parameter cells stay editable, and the remove cell has nothing to
    // display.
    ActionModel fixed(&script, false, m_document.get(), 1);
    EXPECT_FALSE(fixed.index(0, 0).data().isValid());
    EXPECT_EQ(fixed.flags(fixed.index(0, 0)), base);
    EXPECT_EQ(fixed.flags(fixed.index(0, 1)), base);
    EXPECT_EQ(fixed.flags(fixed.index(0, 2)), base | Qt::ItemIsEditable);
}

TEST_F(ActionModelTest, EveryChangeAnnouncesItsExactRanges)
{
    const struct {
        // Besides labelling failures, this text selects the role: the case called "another role"
        // is written with the display role, so renaming it would change what is tested.
        const char* what;
        int kind;
        const char* text;
        // The column decides what the write means: 0 and 4 remove, 1 and 5 choose or append a
        // command, 2 and 6 set parameters, and 3 flips the link.
        int row, column;
        std::function<QVariant()> value;
        // Accepted does not mean changed. Appending a blank, or choosing the command a row already
        // has, returns true but announces nothing and leaves the script alone.
        bool accepted;
        // Row changes come before the data change, and rows come and go at the end of the table.
        // Removing row 1 of 3+1 drops the last row, 3, and then repaints rows 1 to 2, since later
        // commands moved up. Appending at row 3 inserts row 4 and repaints 3 to 4, covering the
        // new command and the moved new-command cell. A linked edit first announces its own cell,
        // then the row up to its partner.
        QStringList announced;
        const char* after;  // the script text afterwards; null: unchanged
    } cases[] = {
        // Removals: the table shrinks only when the event has strictly the most commands.
        { "remove first of 3+1", 4, kThreeAndOne, 1, 0, blank, true, { "removed 3-3", "changed 1,0-2,6" },
            "onDown(play_beep();play_beep());onUp(close_document());" },
        { "remove second of 3+1", 4, kThreeAndOne, 0, 4, blank, true, { "changed 0,0-1,6" },
            "onDown(play_beep();play_beep();play_beep());onUp();" },
        { "remove of 2+2", 4, kTwoAndTwo, 0, 0, blank, true, { "changed 0,0-2,6" },
            "onDown(play_beep());onUp(play_beep();play_beep());" },
        { "remove of 2+2, second", 4, kTwoAndTwo, 1, 4, blank, true, { "changed 1,0-2,6" },
            "onDown(play_beep();play_beep());onUp(play_beep());" },
        { "remove, one event", 2, kOneOfTwo, 0, 0, blank, true, { "removed 2-2", "changed 0,0-1,2" },
            "onClick(close_document());" },
        // Appends: a new row only for the longer event or either of two equal ones.
        { "append to the shorter", 4, kThreeAndOne, 1, 5, [] { return commandValue("play_beep"); }, true,
            { "changed 1,3-2,6" }, "onDown(play_beep();play_beep();play_beep());onUp(close_document();play_beep());" },
        { "append to the longer", 4, kThreeAndOne, 3, 1, [] { return commandValue("play_beep"); }, true,
            { "inserted 4-4", "changed 3,0-4,6" },
            "onDown(play_beep();play_beep();play_beep();play_beep());onUp(close_document());" },
        { "append to equals", 4, kTwoAndTwo, 2, 5, [] { return commandValue("close_document"); }, true,
            { "inserted 3-3", "changed 2,3-3,6" }, "onDown(play_beep();play_beep());onUp(play_beep();play_beep();close_document());" },
        { "append, one event", 2, kOneOfTwo, 2, 1, [] { return commandValue("play_beep"); }, true,
            { "inserted 3-3", "changed 2,0-3,2" }, "onClick(goto_page(next);close_document();play_beep());" },
        { "append a blank", 2, kOneOfTwo, 2, 1, blank, true, {}, nullptr },
        // Choosing a command on an existing row.
        { "same command keeps parameters", 2, kOneOfTwo, 0, 1, [] { return commandValue("goto_page", { "3" }); }, true,
            {}, nullptr },
        { "another command", 2, kOneOfTwo, 0, 1, [] { return commandValue("open_url", { "\"x\"" }); }, true,
            { "changed 0,0-0,2" }, "onClick(open_url(\"http://\");close_document());" },
        { "parameters", 2, kOneOfTwo, 0, 2, [] { return commandValue("goto_page", { "3" }); }, true,
            { "changed 0,2-0,2" }, "onClick(goto_page(3);close_document());" },
        // Links.
        { "unlink", 4, kLinks, 0, 3, blank, true, { "changed 0,0-0,6" }, nullptr },
        { "link", 4, kLinks, 1, 3, blank, true, { "changed 1,0-1,6" }, nullptr },
        { "link without opposites", 4, kLinks, 2, 3, blank, false, {}, nullptr },
        { "linked partner mirrored", 4, kLinks, 0, 2, [] { return commandValue("show_objects", { "$7" }); }, true,
            { "changed 0,2-0,2", "changed 0,2-0,6" },
            "onDown(show_objects($7);play_sound(\"a.wav\",1);play_beep());"
            "onUp(hide_objects($7);stop_sound(\"b.wav\");goto_page(next));" },
        { "unlinked partner left", 4, kLinks, 1, 2, [] { return commandValue("play_sound", { "\"c.wav\"", "1" }); }, true,
            { "changed 1,2-1,2" },
            "onDown(show_objects($1);play_sound(\"c.wav\",1);play_beep());"
            "onUp(hide_objects($1);stop_sound(\"b.wav\");goto_page(next));" },
        // Calls no editor makes.
        { "another role", 2, kOneOfTwo, 0, 2, [] { return commandValue("goto_page", { "3" }); }, false, {}, nullptr },
        { "no command", 2, kOneOfTwo, 0, 2, [] { return QVariant(QStringLiteral("goto_page")); }, false, {}, nullptr },
        { "parameters past the commands", 4, kTwoAndThree, 2, 2, [] { return commandValue("goto_page"); }, false, {},
            nullptr },
        { "remove past the commands", 4, kTwoAndThree, 2, 0, blank, false, {}, nullptr },
        { "command past the new row", 4, kTwoAndThree, 3, 1, [] { return commandValue("goto_page"); }, false, {},
            nullptr },
    };
    for (const auto& c : cases) {
        ActionScript script(c.kind, QString::fromLatin1(c.text));
        // Link flags are not part of the script text, so they are worked out here before the model
        // is used. For the same reason the link and unlink cases expect an unchanged text and show
        // their effect only in the announcements.
        script.updateLinks(0);
        const QString before = script.toText();
        ActionModel model(&script, true, m_document.get(), 1);
        // The recorder is attached before the write and is new for each case, so its lines belong
        // to this one setData() call.
        Announcements seen(&model);
        // Wrapping the label in a QByteArray compares the characters; two plain char pointers
        // would be compared by address.
        const int role = QByteArray(c.what) == "another role" ? Qt::DisplayRole : Qt::EditRole;
        EXPECT_EQ(model.setData(model.index(c.row, c.column), c.value(), role), c.accepted) << c.what;
        EXPECT_EQ(seen.lines, c.announced) << c.what << ": " << qPrintable(seen.lines.join(QStringLiteral("; ")));
        EXPECT_EQ(script.toText(), c.after ? QString::fromLatin1(c.after) : before) << c.what;
    }
    // An invalid index has no row or column to act on. It cannot be expressed in the table above,
    // so it is tried separately.
    ActionScript script(2, QString::fromLatin1(kOneOfTwo));
    ActionModel model(&script, true, m_document.get(), 1);
    Announcements seen(&model);
    EXPECT_FALSE(model.setData(QModelIndex(), blank(), Qt::EditRole));
    EXPECT_TRUE(seen.lines.isEmpty());
}

TEST_F(ActionModelTest, LinksFlipOnBothCommandsAndALinkedPartnerIsNotEditable)
{
    ActionScript script(4, QString::fromLatin1(kLinks));
    script.updateLinks(0);
    ActionModel model(&script, true, m_document.get(), 1);
    const int both = ActionCommand::ComplementaryFlag | ActionCommand::LinkedFlag;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    EXPECT_EQ(script.events[0].commands[0].linkFlags, both);
    // When a pair is linked, the parameters are edited on the first event's side, and the second
    // event's cell is locked because it only mirrors them. Row 1 is not linked yet, so both of its
    // sides can be edited.
    EXPECT_EQ(model.flags(model.index(0, 6)), base);
    EXPECT_EQ(model.flags(model.index(0, 3)), base | Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(model.index(1, 6)), base | Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(model.index(2, 3)), base);
    // Linking sets the flag on both commands of the row, though only one cell was written. It does
    // not copy parameters, as the unchanged text of the "link" case shows; they are mirrored at
    // the next parameter write.
    EXPECT_TRUE(model.setData(model.index(1, 3), blank()));
    EXPECT_EQ(script.events[0].commands[1].linkFlags, both);
    EXPECT_EQ(script.events[1].commands[1].linkFlags, both);
    EXPECT_EQ(model.flags(model.index(1, 6)), base);
    // Parameters written to a linked command keep its link flags.
    EXPECT_TRUE(model.setData(model.index(1, 2), commandValue("play_sound", { "\"d.wav\"", "2" })));
    EXPECT_EQ(script.events[0].commands[1].linkFlags, both);
    EXPECT_EQ(script.events[1].commands[1].parameters, QStringList { QStringLiteral("\"d.wav\"") });
}

// A model that is not editable takes no add, remove or command change.
TEST_F(ActionModelTest, AFixedModelOnlyTakesParameters)
{
    ActionScript script(2, QString::fromLatin1(kOneOfTwo));
    ActionModel model(&script, false, m_document.get(), 1);
    Announcements seen(&model);
    // The three writes aim at cells that an editable model would accept, so the refusals and the
    // silence come from the flag passed to the constructor.
    EXPECT_FALSE(model.setData(model.index(0, 0), blank()));
    EXPECT_FALSE(model.setData(model.index(1, 1), commandValue("play_beep")));
    EXPECT_TRUE(seen.lines.isEmpty());
    // Parameters still go through, which shows that the model is not simply read-only.
    EXPECT_TRUE(model.setData(model.index(0, 2), commandValue("goto_page", { "first" })));
    EXPECT_EQ(script.toText(), QStringLiteral("onClick(goto_page(first);close_document());"));
}

// While the author picks objects on the page, commands are neither added,
// removed, linked nor renamed; a command chosen in the list ends the pick
// first, handing its objects on.
TEST_F(ActionModelTest, AnObjectChoiceInProgressFreezesTheCommands)
{
    // The choice is started on the document before the model exists. The model is given the same
    // document, which is how it can learn that a choice is running.
    m_document->startChooseTool(ActionCommand(QStringLiteral("hide_objects")));
    ASSERT_TRUE(m_document->isChooseToolActive());
    ActionScript script(4, QString::fromLatin1(kLinks));
    script.updateLinks(0);
    const QString before = script.toText();
    ActionModel model(&script, true, m_document.get(), 1);
    Announcements seen(&model);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // Both refused writes would succeed without the running choice: row 0 has a command to remove
    // and row 1 a pair that can be linked. The unchanged text and the silent recorder show that
    // nothing was done halfway.
    EXPECT_FALSE(model.setData(model.index(0, 0), blank()));
    EXPECT_FALSE(model.setData(model.index(1, 3), blank()));
    EXPECT_TRUE(seen.lines.isEmpty());
    EXPECT_EQ(script.toText(), before);

    CommandEditor editor(m_document.get(), nullptr);
    editor.setCommand(ActionCommand(QStringLiteral("show_objects")));
    QSignalSpy ended(m_document.get(), &Document::chooseToolEnded);
    // Reading command() is the step that ends the choice, so this getter has a side effect. The
    // spy has to be in place before it, and the checks on the tool only hold after it.
    EXPECT_EQ(editor.command().name, QStringLiteral("show_objects"));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(m_document->isChooseToolActive());
    // The same model offers the cell for editing again without being rebuilt, so the flags are
    // worked out from the document's state at each call and not stored.
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

} // namespace
