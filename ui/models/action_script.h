// The user interface's model of an action script: the text that names the
// events of an object or a page and, for each event, the commands to run,
// such as onDown(hide_objects($1,$2));onUp(show_objects($1,$2));
//
// The document core keeps and runs the text with its own reader; this model
// is what the action editor, the button presets, the sound cache and the
// action interpreter work on. All three types are plain values that need
// QtCore only.
#pragma once

#include <QList>
#include <QMetaType>
#include <QRegExp>
#include <QString>
#include <QStringList>

// One command of an event: its name and its parameters as written.
class ActionCommand {
public:
    enum LinkFlag {
        // This command and the one at the same index of the other event of
        // a two-event script are opposites (show/hide and the like).
        ComplementaryFlag = 1,
        // The second of them mirrors the first (same objects, same sound).
        LinkedFlag = 2,
    };

    // A blank command: empty name, no parameter. It is never written out.
    ActionCommand();
    // The command with the default parameters of its name.
    explicit ActionCommand(const QString& name);

    // 0 when the two commands are not opposites; otherwise 3
    // (ComplementaryFlag | LinkedFlag) when they act on the same thing (the
    // same parameters, the same objects for container and pulse commands,
    // the same first parameter for sounds), else 1.
    int linkState(const ActionCommand& other) const;
    // The parameters that are an object reference as a whole ("$" and
    // digits), in order.
    QStringList objectParameters() const;
    // Every other parameter, in order.
    QStringList otherParameters() const;

    QString name;
    // Exactly as written: quoted parameters keep their quotes and escapes,
    // named ones the form name="value".
    QStringList parameters;
    // 0, or ComplementaryFlag | LinkedFlag as recomputed from the text;
    // never written to it.
    int linkFlags = 0;
};

bool operator==(const ActionCommand& a, const ActionCommand& b);
bool operator!=(const ActionCommand& a, const ActionCommand& b);

// The name under which an ActionCommand travels in a QVariant.
typedef ActionCommand CommandType;
Q_DECLARE_METATYPE(CommandType)
// The meta-type of "CommandType", registered by the first call.
int actionCommandMetaType();

// One event and its commands in text order.
class ActionEvent {
public:
    explicit ActionEvent(const QString& name = QString());

    QString name;
    QList<ActionCommand> commands;
};

bool operator==(const ActionEvent& a, const ActionEvent& b);
bool operator!=(const ActionEvent& a, const ActionEvent& b);

class ActionScript {
public:
    // The default events of the kind, without commands (none for kind 0 or
    // any code that is no event family).
    explicit ActionScript(int kind = 0);
    // Reads the text, skipping whatever does not fit the grammar, then
    // appends the default events of the kind that the text lacks. Never
    // fails: damaged text gives fewer events and commands.
    ActionScript(int kind, const QString& text);

    // The script text; blank commands are left out.
    QString toText() const;
    // True when the script has no event.
    bool isEmpty() const;
    // True when some event holds a command with a name.
    bool hasCommands() const;
    // 0 for a push button (kind 2), 1 for a two-state button (4), 2 for a
    // two-state button that comes up by itself (8), -1 otherwise.
    int buttonMode() const;
    // Kinds 4 and 8 only: 8 when on, 4 when off.
    void setToggleButton(bool on);

    // Two-event scripts only: both commands at the index get the link state
    // of the first against the second; a command without a partner gets 0.
    void updateLink(int index);
    // updateLink for every index from the first up to the longer event's
    // command count.
    void updateLinks(int first);
    // Copies the linked part of the command at the index from the source
    // event to the target event: the sound file of a sound command (a
    // target without parameters gets it as its only parameter; a source
    // without one changes nothing), the object parameters of container and
    // pulse commands, otherwise every parameter, with show and hide names
    // swapped. Nothing happens when either event or command is missing.
    void mirrorLinkedCommand(int index, int sourceEvent, int targetEvent);
    // Two-event scripts only: mirrors every linked command of the first
    // event into the second.
    void mirrorLinkedCommands();

    // True for one event with one command that takes objects, or two events
    // with one command each, linked (state 3), the first taking objects.
    // Refreshes the link flags on the way.
    bool isObjectListAction();
    // Puts the comma-separated object list into the command of each event,
    // keeping its other values (except for locate and valuate commands);
    // false, with nothing changed, when isObjectListAction is false.
    bool setObjectList(const QString& objects);

    // The preset this button script was made from, a tool name for a
    // select_tool button, or a null text (see button_presets.h).
    QString presetName() const;

    // Writes the script to the debug output.
    void dump() const;

    // The event-family code of the owner: one bit, see defaultActionEvents.
    int kind = 0;
    QList<ActionEvent> events;
};

// The default events of an event-family code: onTrue, onFalse (1); onClick
// (2 and 32 to 1024); onDown, onUp (4, 8); onEnter (16); none otherwise.
QList<ActionEvent> defaultActionEvents(int kind);
// True when the command's parameter is a list of objects or layers.
bool actionCommandTakesObjects(const QString& name);

// The text between double quotes, backslashes and quotes escaped.
QString quoteParameter(const QString& text);
// Drops surrounding double quotes (a text of at least 2 characters), then
// undoes the escapes whether or not there were quotes; reverses
// quoteParameter exactly.
QString unquoteParameter(const QString& text);
// Matches one named parameter (name="value") as a whole; capture 1 is the
// name, capture 2 the value as written, escapes kept.
QRegExp actionNamedParameterRegExp();
