/*
 * Keeps the table of ready-made button actions and answers look-ups both ways: from a preset name
 * to its mode or script, and from a script back to a name. Name look-ups scan the raw table, while
 * matching runs over the row scripts that presetScripts parses once. The parsed list and the table
 * share one index, so a row found in one is valid in the other. The first hit wins, which makes
 * row order part of the behaviour.
 */
#include "button_presets.h"

#include <QList>

// The earlier of two matching rows decides the name: goto_page(next) stands under both
// next_page_action and goto_page_action, so such a script is reported as next_page_action.
const ButtonActionPreset ButtonActionPresets[] = {
    { "previous_page_action", 2, "onClick(goto_page(previous));", 0 },
    { "previous_page_action", 2, "onClick(goto_page(first));", 0 },
    { "previous_page_action", 2, "onClick(goto_page(latest_displayed));", 0 },
    { "next_page_action", 2, "onClick(goto_page(next));", 0 },
    { "next_page_action", 2, "onClick(goto_page(last));", 0 },
    { "goto_page_action", 2, "onClick(goto_page(next));", 1 },
    { "goto_page_action", 2, "onClick(goto_page());", 1 },
    { "open_url_action", 2, "onClick(open_url(\"http://\"));", 1 },
    { "open_document_action", 2, "onClick(open_document());", 1 },
    { "close_document_action", 2, "onClick(close_document());", 0 },
    { "reset_document_action", 2, "onClick(reset_document());", 1 },
    { "toggle_visibility_action", 2, "onClick(toggle_objects_visibility());", 0 },
    { "hideshow_action", 4, "onDown(hide_objects());onUp(show_objects());", 1 },
    { "animation_action", 4, "onDown(animate_objects());onUp(deanimate_objects());", 1 },
    { "timers_action", 4, "onDown(unfreeze_timers());onUp(freeze_timers());", 1 },
    { "print_page_action", 2, "onClick(print_page(orientation=\"portrait\"));", 0 },
    { "print_page_action", 2, "onClick(print_page());", 0 },
    { "play_sound_action", 2, "onClick(play_sound());", 1 },
    { "stop_sound_action", 2, "onClick(stop_sound());", 1 },
    { "sound_action", 4, "onDown(play_sound());onUp(stop_sound());", 1 },
    { "generic_push_action", 2, "onClick();", 2 },
    { "generic_toggle_action", 4, "onDown();onUp();", 2 },
    { "sequence_recording_action", 2, "onClick(sequence_recording());", 0 },
};

const int ButtonActionPresetCount = int(sizeof ButtonActionPresets / sizeof ButtonActionPresets[0]);

namespace {

// The rows' scripts, read once: the matcher compares against all of them.
const QList<ActionScript>& presetScripts()
{
    static const QList<ActionScript> scripts = [] {
        QList<ActionScript> list;
        // One entry per row, in table order; skipping a row here would shift the index that
        // buttonPresetScript and buttonPresetName rely on.
        for (int i = 0; i < ButtonActionPresetCount; ++i)
            list.append(ActionScript(ButtonActionPresets[i].kind, QLatin1String(ButtonActionPresets[i].script)));
        return list;
    }();
    return scripts;
}

int presetRow(const QString& name)
{
    for (int i = 0; i < ButtonActionPresetCount; ++i) {
        if (name == QLatin1String(ButtonActionPresets[i].name))
            return i;
    }
    return -1;
}

bool commandMatches(const ActionCommand& command, const ActionCommand& preset)
{
    // The size test must come first, because the loop indexes the command's parameters by the
    // row's count. Extra parameters of the command are not looked at.
    if (command.name != preset.name || command.parameters.size() < preset.parameters.size())
        return false;
    for (int i = 0; i < preset.parameters.size(); ++i) {
        // Parameters are compared as written, quotes included; an empty one in the row accepts
        // whatever the command has there.
        if (!preset.parameters[i].isEmpty() && preset.parameters[i] != command.parameters[i])
            return false;
    }
    return true;
}

// The event-family code takes no part: a toggle button that comes up by
// itself keeps the preset of its two-state script.
bool scriptMatches(const ActionScript& script, const ActionScript& preset)
{
    if (script.events.size() != preset.events.size())
        return false;
    for (int e = 0; e < preset.events.size(); ++e) {
        const ActionEvent& event = script.events[e];
        const ActionEvent& presetEvent = preset.events[e];
        // Equal command counts keep the indexing below in range, and one added command is enough
        // to end the match.
        if (event.name != presetEvent.name || event.commands.size() != presetEvent.commands.size())
            return false;
        for (int c = 0; c < presetEvent.commands.size(); ++c) {
            if (!commandMatches(event.commands[c], presetEvent.commands[c]))
                return false;
        }
    }
    return true;
}

} // namespace

int buttonPresetMode(const QString& name)
{
    const int row = presetRow(name);
    return row < 0 ? 0 : ButtonActionPresets[row].mode;
}

ActionScript buttonPresetScript(const QString& name)
{
    const int row = presetRow(name);
    return row < 0 ? ActionScript() : presetScripts()[row];
}

QString buttonPresetName(const ActionScript& script)
{
    const QList<ActionScript>& presets = presetScripts();
    for (int i = 0; i < presets.size(); ++i) {
        if (scriptMatches(script, presets[i]))
            return QLatin1String(ButtonActionPresets[i].name);
    }
    return QString();
}

QString ActionScript::presetName() const
{
    // Only the first event is tested: a script with an empty onDown gives a null text even when
    // onUp holds commands. The test also guards the first() calls below, which need a non-empty
    // list.
    if (events.isEmpty() || events.first().commands.isEmpty())
        return QString();
    const ActionCommand& first = events.first().commands.first();
    // No table row uses select_tool, so the name is taken from the command's own first parameter,
    // as written.
    if (events.size() == 1 && first.name == QLatin1String("select_tool"))
        return first.parameters.isEmpty() ? QString() : first.parameters.first();
    return buttonPresetName(*this);
}
