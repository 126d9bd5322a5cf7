// Records the signals without arguments that a document raises, by a short
// name and in the order raised; optionally the prompter's warning boxes join
// the same list as "box:<text>", so a test sees what the user saw first.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

#include "ui/window/prompter.h"
#include "ui/window/document.h"

class SignalLog {
public:
    // Records every signal, or only those named in only when it is not
    // empty; withBoxes also records the warning boxes until destruction.
    explicit SignalLog(Document* document, const QStringList& only = {}, bool withBoxes = false)
    {
        const std::pair<const char*, void (Document::*)()> signals[] = {
            { "created", &Document::documentCreated },
            { "loaded", &Document::documentLoaded },
            { "changed", &Document::documentChanged },
            { "name", &Document::documentNameChanged },
            { "parents", &Document::parentDocumentsChanged },
            { "recording", &Document::recordingStateChanged },
            { "playing", &Document::playingStateChanged },
            { "profile", &Document::profileChanged },
            { "context", &Document::updateWindowContextRequest },
            { "selection", &Document::selectionChanged },
            { "selectionValues", &Document::selectionValuesChanged },
            { "pages", &Document::documentPagesChanged },
            { "next", &Document::documentNextPage },
            { "previous", &Document::documentPreviousPage },
            { "pageStates", &Document::pageStatesChanged },
            { "pageLayers", &Document::pageLayersChanged },
            { "pageContents", &Document::pageContentsChanged },
            { "toolbar", &Document::toolbarChanged },
            { "tools", &Document::toolsChanged },
            { "media", &Document::mediaListChanged },
            { "cursor", &Document::cursorChanged },
            { "format", &Document::documentFormatChanged },
            { "textCache", &Document::emptyTextCache },
        };
        for (const auto& signal : signals) {
            const QString name = QString::fromLatin1(signal.first);
            if (!only.isEmpty() && !only.contains(name))
                continue;
            m_connections.push_back(QObject::connect(document, signal.second, [this, name] { names << name; }));
        }
        if (withBoxes) {
            m_boxes = true;
            m_warning = prompter().warning;
            prompter().warning = [this](QWidget*, const QString& text) { names << QStringLiteral("box:") + text; };
        }
    }
    ~SignalLog()
    {
        if (m_boxes)
            prompter().warning = m_warning;
        for (const QMetaObject::Connection& connection : m_connections)
            QObject::disconnect(connection);
    }
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;

    QString text() const { return names.join(QLatin1Char(' ')); }
    QStringList names;

private:
    std::vector<QMetaObject::Connection> m_connections;
    std::function<void(QWidget*, const QString&)> m_warning;
    bool m_boxes = false;
};
