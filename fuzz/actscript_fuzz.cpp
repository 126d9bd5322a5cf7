// Action scripts come from documents and pasted objects: whatever the text,
// the user interface's reader must not crash or hang, what it writes must
// read back and be written again unchanged, and the link, object-list and
// preset operations must work on whatever it read. The first byte picks the
// owner's event family.
#include <cstdint>
#include <cstdlib>

#include <QString>
#include <QtGlobal>

#include "ui/models/action_script.h"
#include "ui/models/button_presets.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// The link updates list themselves on the debug output.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    if (size == 0)
        return 0;
    static const int kinds[] = { 0, 1, 2, 4, 8, 16, 32, 1024 };
    const int kind = kinds[data[0] % 8];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1));

    ActionScript script(kind, text);
    const QString once = script.toText();
    check(ActionScript(kind, once).toText() == once);
    check(script.events.size() >= ActionScript(kind).events.size());

    for (const ActionEvent& event : script.events) {
        for (const ActionCommand& command : event.commands) {
            check(command.objectParameters().size() + command.otherParameters().size() == command.parameters.size());
            for (const QString& parameter : command.parameters)
                check(unquoteParameter(quoteParameter(parameter)) == parameter);
        }
    }
    (void)script.presetName();
    script.updateLinks(0);
    script.mirrorLinkedCommands();
    ActionScript listed = script;
    if (listed.setObjectList(QStringLiteral("$1,$2")))
        check(ActionScript(kind, listed.toText()).toText() == listed.toText());
    else
        check(listed.toText() == script.toText());
    return 0;
}
