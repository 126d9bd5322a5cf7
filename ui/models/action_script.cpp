/*
 * Reads action-script text into events that hold commands with parameters, keeps paired commands
 * of two-event scripts in step, and writes the events back as text. Reading goes down in three
 * steps: the constructor finds the events, readEvent the commands in a body, splitParameters the
 * parameters, which stay as written, quotes included. Commands at the same index of the two events
 * form a pair. updateLinks stores what linkState finds in linkFlags, and mirrorLinkedCommands
 * later relies on those stored flags instead of comparing again.
 */
#include "action_script.h"

#include <QDebug>

#include <algorithm>

#include "action_patterns.h"
#include "text_escapes.h"

namespace {

// The patterns of the reader, built once from the shared pieces: a
// parameter is a quoted text, a named value or a plain value (possibly
// empty), matched greedily, longest at the leftmost place. Events are
// searched with indexOfWordCall, hence anchored.
struct ScriptPatterns {
    QRegExp event;
    // Not anchored, unlike the event pattern: readEvent and splitParameters search onward from a
    // moving offset with plain indexIn.
    QRegExp command;
    QRegExp parameterStep;
};

const ScriptPatterns& scriptPatterns()
{
    // Built on the first call and then shared. A QRegExp keeps the captures of its last match in
    // itself, so callers match with a copy of their own.
    static const ScriptPatterns patterns = {
        QRegExp(QLatin1Char('^') + actionEventPattern()),
        QRegExp(actionCommandPattern()),
        QRegExp(actionParameterStepPattern()),
    };
    return patterns;
}

// Two names renamed since scripts were first written.
QString currentCommandName(const QString& name)
{
    // Names are replaced while reading, so toText writes the new ones. A command built directly by
    // name keeps the name it was given.
    if (name == QLatin1String("open_parent_document"))
        return QStringLiteral("close_document");
    if (name == QLatin1String("reset_timers"))
        return QStringLiteral("reset_objects");
    return name;
}

// Each step takes one parameter and the comma after it, so "$1,$2" gives $1 and $2, and a comma
// inside quotes does not split. "a," gives only a, while "a,," gives a and an empty parameter. An
// empty text gives an empty list, not a list with one empty entry.
QStringList splitParameters(const QString& text)
{
    QRegExp step = scriptPatterns().parameterStep;
    QStringList parameters;
    int at = 0;
    while (at < text.size()) {
        const int found = step.indexIn(text, at);
        // A text the command pattern accepted always moves on; the test
        // only keeps a stray empty match from looping.
        if (found < 0 || step.matchedLength() == 0)
            break;
        parameters.append(step.cap(1));
        at = found + step.matchedLength();
    }
    return parameters;
}

// The default constructor is used for each command, so the default parameters that go with a name
// are not mixed into those read from the text. Link flags are not worked out here; that is left to
// updateLinks.
ActionEvent readEvent(const QString& name, const QString& body)
{
    QRegExp command = scriptPatterns().command;
    ActionEvent event(name);
    int at = 0;
    for (int found; (found = command.indexIn(body, at)) >= 0 && command.matchedLength() > 0;) {
        ActionCommand c;
        c.name = currentCommandName(command.cap(1));
        c.parameters = splitParameters(command.cap(2));
        event.commands.append(c);
        at = found + command.matchedLength();
    }
    return event;
}

// The parameters written back so that they read again as the same list: a
// last empty parameter would fold into the comma before it, so a list of
// two or more that ends with one gets a closing comma. A single empty
// parameter stays empty parentheses.
QString joinParameters(const QStringList& parameters)
{
    QString text = parameters.join(QLatin1Char(','));
    if (parameters.size() > 1 && parameters.last().isEmpty())
        text += QLatin1Char(',');
    return text;
}

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == QLatin1String(n); });
}

bool isSoundCommand(const QString& name)
{
    return isOneOf(name, { "play_sound", "stop_sound" });
}

// The commands whose link is about their objects only: their other
// parameters (a state, a duration) may differ.
bool linksByObjects(const QString& name)
{
    return isOneOf(name, { "set_container_state", "pulse_objects", "unpulse_objects" });
}

bool areOpposites(const QString& a, const QString& b)
{
    // Either order of a pair counts. Objects and layers may be crossed, so show_objects is also
    // the opposite of hide_layers. set_container_state is paired with itself, since its two uses
    // differ in a parameter and not in the name.
    static const char* const pairs[][2] = {
        { "show_objects", "hide_objects" },
        { "show_objects", "hide_layers" },
        { "show_layers", "hide_objects" },
        { "show_layers", "hide_layers" },
        { "animate_objects", "deanimate_objects" },
        { "lock_objects", "unlock_objects" },
        { "edit_lock_objects", "edit_unlock_objects" },
        { "increment_objects", "decrement_objects" },
        { "freeze_timers", "unfreeze_timers" },
        { "play_sound", "stop_sound" },
        { "pulse_objects", "unpulse_objects" },
        { "set_container_state", "set_container_state" },
    };
    for (const auto& pair : pairs) {
        if ((a == QLatin1String(pair[0]) && b == QLatin1String(pair[1]))
            || (a == QLatin1String(pair[1]) && b == QLatin1String(pair[0])))
            return true;
    }
    return false;
}

// The name a mirrored show or hide command takes in the other event.
QString mirroredName(const QString& source, const QString& target)
{
    static const char* const swaps[][2] = {
        { "show_objects", "hide_objects" },
        { "hide_objects", "show_objects" },
        { "show_layers", "hide_layers" },
        { "hide_layers", "show_layers" },
    };
    for (const auto& swap : swaps) {
        if (source == QLatin1String(swap[0]))
            return QLatin1String(swap[1]);
    }
    // Outside show and hide the target keeps its own name: lock_objects mirrored onto
    // unlock_objects must stay unlock_objects.
    return target;
}

// The whole parameter must be a dollar sign and digits: "$12" passes, while "$a" or " $12" with a
// leading space does not.
bool isObjectReference(const QString& parameter)
{
    static const QRegExp reference(QStringLiteral("\\$\\d+"));
    return reference.exactMatch(parameter);
}

// The values of a command that an object list leaves in place.
QString keptValues(const ActionCommand& command)
{
    // For these commands nothing is kept: a new object list replaces all their parameters.
    if (isOneOf(command.name, { "locate_objects", "locate_objects_ex", "valuate_objects" }))
        return QString();
    // A value is kept when, once trimmed, it does not start with a dollar sign: $1,$2,500 leaves
    // "500". A lone empty parameter joins to an empty text, which setObjectList takes as nothing
    // to keep.
    QStringList kept;
    for (const QString& parameter : command.parameters) {
        const QString value = parameter.trimmed();
        if (!value.startsWith(QLatin1Char('$')))
            kept.append(value);
    }
    return kept.join(QLatin1Char(','));
}

} // namespace

ActionCommand::ActionCommand() = default;

// Gives a new command the parameters it starts with, in the form a script would hold them, so text
// values carry their quotes. A name found in neither the list nor the tests below starts with no
// parameters at all, which differs from one empty parameter.
ActionCommand::ActionCommand(const QString& commandName)
    : name(commandName)
{
    static const char* const takeOneEmpty[] = {
        "toggle_objects_visibility", "toggle_layers_visibility", "show_objects", "hide_objects", "show_layers",
        "hide_layers", "animate_objects", "deanimate_objects", "lock_objects", "unlock_objects",
        "edit_lock_objects", "edit_unlock_objects", "locate_objects", "valuate_objects", "locate_objects_ex",
        "increment_objects", "decrement_objects", "reset_objects", "freeze_timers", "unfreeze_timers",
        "reset_timers", "trigger_object_action", "pulse_objects", "unpulse_objects", "enable_turnpage",
        "disable_turnpage", "play_beep", "open_document",
    };
    if (name == QLatin1String("select_tool"))
        parameters = QStringList { QStringLiteral("point_tool"), QStringLiteral("1") };
    else if (name == QLatin1String("goto_page"))
        parameters = QStringList { QStringLiteral("next") };
    else if (name == QLatin1String("open_url"))
        parameters = QStringList { QStringLiteral("\"http://\"") };
    else if (name == QLatin1String("play_sound"))
        parameters = QStringList { QStringLiteral("\"\""), QStringLiteral("1") };
    else if (name == QLatin1String("stop_sound"))
        parameters = QStringList { QStringLiteral("\"\"") };
    else if (name == QLatin1String("print_page"))
        parameters = QStringList { QStringLiteral("orientation=\"portrait\"") };
    else if (std::any_of(std::begin(takeOneEmpty), std::end(takeOneEmpty),
                 [&](const char* n) { return name == QLatin1String(n); }))
        parameters = QStringList { QString() };
}

// Answers 0 for commands that are not opposites, ComplementaryFlag for opposites, and LinkedFlag
// as well when they also act on the same things. The order of objects counts: lock_objects($1,$2)
// and unlock_objects($2,$1) are complementary but not linked.
int ActionCommand::linkState(const ActionCommand& other) const
{
    if (!areOpposites(name, other.name))
        return 0;
    const int linked = ComplementaryFlag | LinkedFlag;
    if (isSoundCommand(name)) {
        if (parameters.isEmpty() || other.parameters.isEmpty())
            return ComplementaryFlag;
        // Only the sound itself is compared, because play_sound may carry a second parameter that
        // stop_sound lacks: the defaults "",1 and "" are linked. The test above keeps first() from
        // being called on an empty list.
        return parameters.first() == other.parameters.first() ? linked : ComplementaryFlag;
    }
    if (linksByObjects(name))
        return objectParameters() == other.objectParameters() ? linked : ComplementaryFlag;
    return parameters == other.parameters ? linked : ComplementaryFlag;
}

// Together with otherParameters this splits the list in two without loss, each part in its
// original order; mirrorLinkedCommand joins such parts from two commands.
QStringList ActionCommand::objectParameters() const
{
    QStringList objects;
    for (const QString& parameter : parameters) {
        if (isObjectReference(parameter))
            objects.append(parameter);
    }
    return objects;
}

QStringList ActionCommand::otherParameters() const
{
    QStringList others;
    for (const QString& parameter : parameters) {
        if (!isObjectReference(parameter))
            others.append(parameter);
    }
    return others;
}

// The link flags take part, so commands with equal names and parameters still differ if
// updateLinks has run on only one of them. Event comparison inherits this.
bool operator==(const ActionCommand& a, const ActionCommand& b)
{
    return a.name == b.name && a.parameters == b.parameters && a.linkFlags == b.linkFlags;
}

bool operator!=(const ActionCommand& a, const ActionCommand& b)
{
    return !(a == b);
}

int actionCommandMetaType()
{
    // The static makes registration happen once, on the first call; later calls return the same
    // id.
    static const int type = qRegisterMetaType<ActionCommand>("CommandType");
    return type;
}

ActionEvent::ActionEvent(const QString& eventName)
    : name(eventName)
{
}

bool operator==(const ActionEvent& a, const ActionEvent& b)
{
    return a.name == b.name && a.commands == b.commands;
}

bool operator!=(const ActionEvent& a, const ActionEvent& b)
{
    return !(a == b);
}

ActionScript::ActionScript(int scriptKind)
    : kind(scriptKind)
    , events(defaultActionEvents(scriptKind))
{
}

// Events keep the order of the text, and default events it lacks are appended without commands.
// For kind 4, a text holding only onUp therefore gives onUp at index 0 and onDown at index 1.
// Events that are not defaults of the kind are kept too, which can take the count past the two
// that linking requires.
ActionScript::ActionScript(int scriptKind, const QString& text)
    : kind(scriptKind)
{
    QRegExp event = scriptPatterns().event;
    int at = 0;
    // The search passes over text that does not form an event, so reading resumes at the next one
    // that matches.
    for (int found; (found = indexOfWordCall(event, text, at)) >= 0 && event.matchedLength() > 0;) {
        events.append(readEvent(event.cap(1), event.cap(2)));
        at = found + event.matchedLength();
    }
    for (const ActionEvent& missing : defaultActionEvents(scriptKind)) {
        const bool present = std::any_of(
            events.cbegin(), events.cend(), [&](const ActionEvent& e) { return e.name == missing.name; });
        if (!present)
            events.append(missing);
    }
}

// Two commands come out as onClick(show_objects($1);goto_page(next)); and an event without
// commands as onClick(); which the event pattern also accepts.
QString ActionScript::toText() const
{
    QString text;
    for (const ActionEvent& event : events) {
        text += event.name + QLatin1Char('(');
        bool first = true;
        for (const ActionCommand& command : event.commands) {
            // Skipping a nameless command before touching the separator avoids a doubled
            // semicolon, which the event pattern would not accept between commands.
            if (command.name.isEmpty())
                continue;
            if (!first)
                text += QLatin1Char(';');
            first = false;
            text += command.name + QLatin1Char('(') + joinParameters(command.parameters) + QLatin1Char(')');
        }
        text += QLatin1String(");");
    }
    return text;
}

// Counts events, not commands: a fresh script of a known kind is not empty even though
// hasCommands() is false.
bool ActionScript::isEmpty() const
{
    return events.isEmpty();
}

bool ActionScript::hasCommands() const
{
    for (const ActionEvent& event : events) {
        for (const ActionCommand& command : event.commands) {
            if (!command.name.isEmpty())
                return true;
        }
    }
    return false;
}

int ActionScript::buttonMode() const
{
    switch (kind) {
    case 2:
        return 0;
    case 4:
        return 1;
    case 8:
        return 2;
    default:
        return -1;
    }
}

// Kinds 4 and 8 have the same default events, onDown and onUp, so switching between them leaves
// the events valid. Other kinds are left alone.
void ActionScript::setToggleButton(bool on)
{
    if (kind == 4 || kind == 8)
        kind = on ? 8 : 4;
}

// Works only with exactly two events. A command without a partner at its index loses its flags,
// and an index beyond both lists changes nothing.
void ActionScript::updateLink(int index)
{
    if (events.size() != 2 || index < 0)
        return;
    qDebug() << "- updateLink @" << index;
    QList<ActionCommand>& first = events[0].commands;
    QList<ActionCommand>& second = events[1].commands;
    const bool inFirst = index < first.size();
    const bool inSecond = index < second.size();
    if (inFirst && inSecond) {
        // One result serves both sides, because linkState gives the same answer whichever command
        // is asked.
        const int state = first[index].linkState(second[index]);
        first[index].linkFlags = state;
        second[index].linkFlags = state;
    } else if (inFirst) {
        first[index].linkFlags = 0;
    } else if (inSecond) {
        second[index].linkFlags = 0;
    }
}

void ActionScript::updateLinks(int first)
{
    if (events.size() != 2)
        return;
    // The longer list sets the end, so that commands left without a partner get their old flags
    // cleared. Pairs go by position: inserting or removing a command changes the pairs from that
    // index on, so that index is enough as `first`.
    const int end = std::max(events[0].commands.size(), events[1].commands.size());
    for (int i = first; i < end; ++i)
        updateLink(i);
}

// Copies onto the target what the pair must share and leaves the rest of it alone. It neither
// checks nor updates linkFlags; choosing linked pairs is up to the caller. Bad event numbers,
// equal events or an index missing from either list do nothing.
void ActionScript::mirrorLinkedCommand(int index, int sourceEvent, int targetEvent)
{
    if (sourceEvent < 0 || sourceEvent >= events.size() || targetEvent < 0 || targetEvent >= events.size()
        || sourceEvent == targetEvent)
        return;
    const QList<ActionCommand>& sources = events[sourceEvent].commands;
    QList<ActionCommand>& targets = events[targetEvent].commands;
    if (index < 0 || index >= sources.size() || index >= targets.size())
        return;
    const ActionCommand source = sources[index];
    ActionCommand& target = targets[index];
    if (isSoundCommand(source.name)) {
        if (source.parameters.isEmpty())
            return;
        // An empty list has no element 0 to assign, so the sound is appended. Otherwise only the
        // first parameter changes and any later ones of the target remain.
        if (target.parameters.isEmpty())
            target.parameters.append(source.parameters.first());
        else
            target.parameters[0] = source.parameters.first();
    } else if (linksByObjects(source.name)) {
        // The source gives the objects, the target keeps its own state or duration: $1,$2,2
        // mirrored onto $9,0 gives $1,$2,0.
        target.parameters = source.objectParameters() + target.otherParameters();
    } else {
        // The parameters are copied whole, so the name must follow the source between objects and
        // layers: show_objects mirrored onto hide_layers turns it into hide_objects.
        target.parameters = source.parameters;
        target.name = mirroredName(source.name, target.name);
    }
}

// The first event wins: its linked commands overwrite their partners in the second. The flags must
// still be those from before the edit, since running updateLinks after changing one side would
// clear LinkedFlag where the parameters now differ, and that pair would be skipped.
void ActionScript::mirrorLinkedCommands()
{
    if (events.size() != 2)
        return;
    for (int i = 0; i < events[0].commands.size(); ++i) {
        if (events[0].commands[i].linkFlags & ActionCommand::LinkedFlag)
            mirrorLinkedCommand(i, 0, 1);
    }
}

// True when the script comes down to one list of objects: a single command that takes objects, or
// two events with one linked command each. With two such events it also refreshes the stored
// flags, so it is not const. Linked play_sound and stop_sound fail the last test because they take
// no objects.
bool ActionScript::isObjectListAction()
{
    if (events.size() == 1) {
        const QList<ActionCommand>& commands = events[0].commands;
        return commands.size() == 1 && actionCommandTakesObjects(commands[0].name);
    }
    if (events.size() != 2 || events[0].commands.size() != 1 || events[1].commands.size() != 1)
        return false;
    updateLinks(0);
    const ActionCommand& first = events[0].commands[0];
    return first.linkState(events[1].commands[0]) == (ActionCommand::ComplementaryFlag | ActionCommand::LinkedFlag)
        && actionCommandTakesObjects(first.name);
}

// Puts the same objects in every event and each command's own other values after them:
// pulse_objects($1,500) given "$4,$5" becomes pulse_objects($4,$5,500). Returns false and leaves
// the commands' parameters alone if the script is not an object list action. An empty text leaves
// one empty parameter in front.
bool ActionScript::setObjectList(const QString& objects)
{
    if (!isObjectListAction())
        return false;
    for (ActionEvent& event : events) {
        // Index 0 exists, since isObjectListAction accepts only events with exactly one command.
        // The values to keep must be read before the parameters are overwritten.
        ActionCommand& command = event.commands[0];
        const QString kept = keptValues(command);
        command.parameters = objects.split(QLatin1Char(','));
        if (!kept.isEmpty())
            command.parameters += kept.split(QLatin1Char(','));
    }
    return true;
}

void ActionScript::dump() const
{
    qDebug() << "Action_____________________";
    for (const ActionEvent& event : events) {
        qDebug().nospace() << "\t" << event.name;
        for (const ActionCommand& command : event.commands) {
            QStringList quoted;
            // The added quotes make empty parameters visible; qPrintable below stops QDebug from
            // quoting and escaping the joined text again.
            for (const QString& parameter : command.parameters)
                quoted.append(QLatin1Char('"') + parameter + QLatin1Char('"'));
            qDebug().nospace() << "\t\t" << command.name << " ("
                               << ((command.linkFlags & ActionCommand::ComplementaryFlag) ? "c" : "-")
                               << ((command.linkFlags & ActionCommand::LinkedFlag) ? "L" : "-")
                               << "): " << qPrintable(quoted.join(QLatin1Char(',')));
        }
    }
}

// Kinds are compared whole, not as bits: 6 gives no events, though 2 and 4 do. Order matters where
// there are two events, because mirrorLinkedCommands copies from index 0 to index 1, here from
// onTrue to onFalse or from onDown to onUp.
QList<ActionEvent> defaultActionEvents(int kind)
{
    QList<ActionEvent> events;
    const auto add = [&](const char* name) { events.append(ActionEvent(QLatin1String(name))); };
    switch (kind) {
    case 1:
        add("onTrue");
        add("onFalse");
        break;
    case 2:
    case 32:
    case 64:
    case 128:
    case 256:
    case 512:
    case 1024:
        add("onClick");
        break;
    case 4:
    case 8:
        add("onDown");
        add("onUp");
        break;
    case 16:
        add("onEnter");
        break;
    default:
        break;
    }
    return events;
}

// Decides which commands setObjectList may rewrite. set_container_state is not among them, even
// though its parameters can include object references.
bool actionCommandTakesObjects(const QString& name)
{
    return isOneOf(name,
        { "show_objects", "hide_objects", "toggle_objects_visibility", "show_layers", "hide_layers",
            "toggle_layers_visibility", "animate_objects", "deanimate_objects", "lock_objects", "unlock_objects",
            "edit_lock_objects", "edit_unlock_objects", "freeze_timers", "unfreeze_timers", "reset_timers",
            "trigger_object_action", "pulse_objects", "unpulse_objects", "locate_objects", "valuate_objects",
            "locate_objects_ex", "increment_objects", "decrement_objects", "reset_objects" });
}

QString quoteParameter(const QString& text)
{
    QString quoted = text;
    return QLatin1Char('"') + escapeQuotedText(quoted) + QLatin1Char('"');
}

QString unquoteParameter(const QString& text)
{
    QString plain = text;
    // The length test matters for a lone quote, which both starts and ends the text and would
    // otherwise be stripped away. Text without both quotes keeps its ends but is still unescaped.
    if (plain.size() >= 2 && plain.startsWith(QLatin1Char('"')) && plain.endsWith(QLatin1Char('"')))
        plain = plain.mid(1, plain.size() - 2);
    return unescapeQuotedText(plain);
}

QRegExp actionNamedParameterRegExp()
{
    // Anchored at both ends, so the whole text must be one named parameter: orientation="portrait"
    // matches, but not with a comma after it.
    return QRegExp(QLatin1Char('^') + keyValuePattern() + QLatin1Char('$'));
}
