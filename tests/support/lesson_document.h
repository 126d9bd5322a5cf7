// A small document of free texts with its properties, written to a file:
// the collection tests' and benchmarks' fixture.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "document/doc_record.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style_defaults.h"
#include "objects/text_kind.h"
#include "ui/window/document.h"

// True when the document was written.
inline bool writeLessonDocument(const QString& file, const QStringList& texts, const QString& title = QString(),
                                const QString& rubric = QString(), const QString& type = QString())
{
    Document doc(0, nullptr);
    Figure* fig = doc.record()->figure;
    // The first text stands at y = 3 and each next one a unit lower, so a third text is at y = 1.
    double y = 3;
    for (const QString& text : texts) {
        FigObject* t = obj_create_freetext(fig->objects);
        int32_t layer = 0;
        fig_get_active_layer(fig, &layer);
        obj_add_layer(t, layer);
        fig_register_object(t, fig);
        fig_apply_default_style(fig, t);
        const Vec2 at = { -2, y };
        y -= 1;
        txt_set_position(t, &at);
        // The text goes in unescaped, so a "<" or "&" in it is part of the markup.
        txt_set_markup(t, ("<FONT face=\"Arial\" size=\"18\">" + text + "</FONT>").toUtf8().constData());
    }
    // Starts from the document's current properties, so those not set here keep their values.
    DocumentPropertiesData p = doc.properties();
    p.title = title;
    p.rubric = rubric;
    p.type = type;
    doc.setProperties(p);
    // The result is not looked at: if the folder cannot be made, writing the file fails and the
    // caller gets that answer.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return doc.writeFile(file, nullptr);
}
