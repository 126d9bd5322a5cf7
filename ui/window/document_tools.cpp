// Tools chosen by name from the menus, the edit-buttons mode in which a
// chosen tool arms a button that will select it, and the choose tools that
// pick the objects of an action command.
#include "ui/window/document.h"

#include "document/vkd_doc.h"
#include "ui/models/action_script.h"
#include "ui/models/button_presets.h"

namespace {

const char kPointerTool[] = "pointer_tool";
const char kSequenceRecording[] = "sequence_recording_action";

// Command names and the choose tool that picks their objects; any other
// command takes the plain choose tool.
const struct {
    const char* command;
    const char* tool;
} kChooseTools[] = {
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
};

bool isGenericPreset(const QString& name)
{
    return name == QLatin1String("generic_push_action") || name == QLatin1String("generic_toggle_action");
}

// The script of a button that selects the tool: a push button's event
// running select_tool with it (the pointer tool without the return to it).
ActionScript toolButtonScript(const QString& tool)
{
    ActionScript script(2);
    ActionCommand command(QStringLiteral("select_tool"));
    command.parameters[0] = tool;
    if (tool == QLatin1String(kPointerTool))
        command.parameters[1] = QStringLiteral("0");
    if (!script.events.isEmpty())
        script.events.first().commands.append(command);
    return script;
}

}  // namespace

// The texts the settings point to live in this frame until the core has
// copied them.
void Document::armButtonTool(const QString& name)
{
    ActionScript script = buttonPresetScript(name);
    int32_t tool = TOOL_CMD_TOGGLE_BUTTON;
    if (script.isEmpty()) {
        script = toolButtonScript(name);
        tool = TOOL_CMD_PUSH_BUTTON;
    } else {
        m_presetMode = buttonPresetMode(name);
    }
    const QByteArray text = script.toText().toUtf8();
    const QByteArray label = isGenericPreset(name) ? QByteArray() : name.toLatin1();
    const QByteArray caption = tr(name.toLatin1().constData()).toUtf8();
    ToolSettings settings {};
    settings.button_script = text.constData();
    settings.button_icon = label.constData();
    settings.button_text = caption.constData();
    settings.button_option = script.events.size() > 1 ? 1 : 0;
    m_lastButtonTool = name;
    doc_select_tool(m_core, tool, 1, &settings);
}

void Document::selectTool(const QString& name, bool direct)
{
    m_presetMode = 0;
    if (m_editButtonsMode && !direct) {
        armButtonTool(name);
    } else if (name == QLatin1String(kSequenceRecording)) {
        toggleSequenceRecording();
    } else {
        // An empty name is the tool to restore when no other was current.
        const QByteArray tool = name.isEmpty() ? QByteArray(kPointerTool) : name.toLatin1();
        doc_select_tool(m_core, tool_id_from_name(tool.constData()), -1, nullptr);
    }
    Q_EMIT stopEdition();
    dispatchChanges();
}

// Turning the mode on twice keeps the tool of before the first: the
// current tool is then the pointer or a button tool of the mode itself.
void Document::setEditButtonsMode(bool on)
{
    const bool wasOn = m_editButtonsMode;
    m_editButtonsMode = on;
    if (on) {
        if (!wasOn)
            m_toolToRestore = QString::fromLatin1(tool_name_from_id(doc_get_tool(m_core, nullptr)));
        selectTool(QLatin1String(kPointerTool), true);
    } else {
        selectTool(m_toolToRestore, true);
    }
    Q_EMIT toolbarChanged();
}

void Document::setPointerTool()
{
    if (m_editButtonsMode && doc_is_pointer_tool(m_core)) {
        m_editButtonsMode = false;
        selectTool(m_toolToRestore, true);
        Q_EMIT toolbarChanged();
    }
    selectTool(QLatin1String(kPointerTool), true);
}

QString Document::chooseToolName(const QString& commandName)
{
    for (const auto& row : kChooseTools)
        if (commandName == QLatin1String(row.command))
            return QString::fromLatin1(row.tool);
    return QStringLiteral("choose_tool");
}

void Document::startChooseTool(const ActionCommand& command)
{
    m_pendingObject = -1;
    const QByteArray tool = chooseToolName(command.name).toLatin1();
    const QByteArray preselected = command.parameters.join(QLatin1Char(',')).toUtf8();
    doc_select_choose_tool(m_core, tool_id_from_name(tool.constData()), preselected.constData());
    dispatchChanges();
}

void Document::validChooseTool()
{
    char* ids = nullptr;
    if (doc_chosen_arguments(m_core, &ids) == 1)
        Q_EMIT chooseToolEnded(QString::fromUtf8(ids ? ids : ""));
    mem_free(ids);
    setPointerTool();
}

// The choice ends here whatever the script makes of it, so that a later
// choice started elsewhere does not write into this object.
void Document::updateChosenObjectsForObjectVector(const QString& ids)
{
    if (m_pendingObject < 0)
        return;
    const int index = m_pendingObject;
    m_pendingObject = -1;
    disconnect(this, &Document::chooseToolEnded, this, &Document::updateChosenObjectsForObjectVector);
    ActionScript script(objectEventKind(index), objectScript(index));
    if (script.setObjectList(ids) && setObjectScript(index, script))
        dispatchChanges();
}

int Document::pendingObject() const
{
    return m_pendingObject;
}

void Document::setPendingObject(int index)
{
    m_pendingObject = index;
}

// The recording tool of the menus arms a fresh recording, or ends the one
// running keeping what it captured.
void Document::toggleSequenceRecording()
{
    if (doc_get_sequence_record_state(m_core) != 0)
        stopSequenceRecording();
    else if (doc_toggle_sequence_recording(m_core))
        dispatchChanges();
}

void Document::stopSequenceRecording()
{
    if (doc_stop_sequence_recording(m_core))
        dispatchChanges();
}
