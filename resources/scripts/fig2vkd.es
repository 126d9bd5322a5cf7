// Converts a figure file of the older product into this program's figure
// text.
//
// The program defines `buffer` (the whole file, one character per byte)
// and, when a whole document is wanted, `create_page`; `print` does
// nothing. The entry point is fig2vkd(fig), which answers the text.
//
// The figure file is line based. Its first line starts with "Figure
// Orbalt" (a version may follow). Each other line is one record, its words
// separated by blanks or tabs; a line starting with "#" or ";" and a blank
// line are skipped. Names are case-sensitive and given once. Records:
//
//   point NAME X Y            a free point
//   segment NAME A B          the segment of the points A and B
//   line NAME A B             the line through A and B
//   ray NAME A B              the ray from A through B
//   circle NAME O A           the circle of centre O through A
//   midpoint NAME A B         the middle of A and B
//   number NAME VALUE         a free number
//   color NAME R G B          the pen colour (0..255) of an object already named
//
// A record that is not understood, a name used twice or a reference to an
// unknown name stops the conversion with an error naming the line.

if (typeof strict_mode === "undefined") strict_mode = false;
if (typeof display_input === "undefined") display_input = false;
if (typeof display_output === "undefined") display_output = false;
if (typeof create_page === "undefined") create_page = false;

function fig2vkd(fig) {
    var lines = String(fig).split(/\r\n|\r|\n/);
    if (lines.length === 0 || lines[0].indexOf("Figure Orbalt") !== 0)
        throw new Error("not a figure file");
    if (display_input) print(fig);

    var serials = {};
    var next = 1;
    var out = [];

    function number(word, lineNumber) {
        if (!/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(word))
            throw new Error("line " + lineNumber + ": \"" + word + "\" is not a number");
        var value = parseFloat(word);
        if (!isFinite(value))
            throw new Error("line " + lineNumber + ": \"" + word + "\" is not a finite number");
        return value;
    }
    function known(name, lineNumber) {
        if (!serials.hasOwnProperty(name))
            throw new Error("line " + lineNumber + ": unknown object \"" + name + "\"");
        return serials[name];
    }
    function quoted(text) {
        return String(text).replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");
    }
    function create(name, command, args, lineNumber) {
        if (!/^[A-Za-z_][A-Za-z0-9_']*$/.test(name))
            throw new Error("line " + lineNumber + ": \"" + name + "\" is not a name");
        if (serials.hasOwnProperty(name))
            throw new Error("line " + lineNumber + ": \"" + name + "\" is named twice");
        var serial = next++;
        serials[name] = serial;
        out.push(command + "(" + [serial].concat(args).join(",") + ");");
        var attributes = "comments=\"" + quoted(name) + "\"";
        if (create_page) attributes = "layer=\"1\"," + attributes;
        out.push("set_attributes(" + serial + "," + attributes + ");");
    }

    var arity = { point: 4, segment: 4, line: 4, ray: 4, circle: 4, midpoint: 4, number: 3, color: 5 };
    for (var i = 1; i < lines.length; i++) {
        var lineNumber = i + 1;
        var text = lines[i].replace(/^\s+|\s+$/g, "");
        if (text === "" || text.charAt(0) === "#" || text.charAt(0) === ";") continue;
        var w = text.split(/[ \t]+/);
        var record = w[0].toLowerCase();
        if (!arity.hasOwnProperty(record))
            throw new Error("line " + lineNumber + ": unknown record \"" + w[0] + "\"");
        if (w.length !== arity[record])
            throw new Error("line " + lineNumber + ": \"" + record + "\" takes " + (arity[record] - 1) + " values");
        switch (record) {
        case "point":
            create(w[1], "create_freepoint", [number(w[2], lineNumber), number(w[3], lineNumber)], lineNumber);
            break;
        case "segment":
            create(w[1], "create_segment", [known(w[2], lineNumber), known(w[3], lineNumber)], lineNumber);
            break;
        case "line":
            create(w[1], "create_line2pts", [known(w[2], lineNumber), known(w[3], lineNumber)], lineNumber);
            break;
        case "ray":
            create(w[1], "create_ray2pts", [known(w[2], lineNumber), known(w[3], lineNumber)], lineNumber);
            break;
        case "circle":
            create(w[1], "create_circle2pts", [known(w[2], lineNumber), known(w[3], lineNumber)], lineNumber);
            break;
        case "midpoint":
            create(w[1], "create_pt_mid2pts", [known(w[2], lineNumber), known(w[3], lineNumber)], lineNumber);
            break;
        case "number":
            create(w[1], "create_freenumber", [number(w[2], lineNumber)], lineNumber);
            break;
        case "color":
            var channels = [w[2], w[3], w[4]].map(function (c) {
                var v = number(c, lineNumber);
                if (v < 0 || v > 255) throw new Error("line " + lineNumber + ": a colour channel is 0 to 255");
                return (v / 255).toFixed(6);
            });
            out.push("set_attributes(" + known(w[1], lineNumber) + ",pencolor=\"" + channels.join(",") + ",1.000000\");");
            break;
        }
    }

    var figure = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">\n" + out.join("\n") + (out.length ? "\n" : "")
        + "</rn_figure>\n";
    if (display_output) print(figure);
    if (!create_page) return figure;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vkd_data>\n"
        + "<kmt_document version=\"0.0.0 (0)\" platform=\"Windows\">\n<kmt_properties>\n</kmt_properties>\n"
        + "<![CDATA[\n" + figure + "<tz_view version=\"1.0.1\" format=\"1.0\">\n</tz_view>\n]]>\n\n"
        + "<kmt_document_structure format=\"0.2\">\n"
        + "\t<layout>\n\t\t<size width=\"21cm\" height=\"14.85cm\"/>\n\t</layout>\n"
        + "\t<layerlist>\n\t\t<layer id=\"1\" name=\"1.1\"/>\n\t</layerlist>\n"
        + "\t<pagelist current=\"1\">\n\t\t<page>\n\t\t\t<layers>\n\t\t\t\t<layer id=\"1\" main=\"true\"/>\n"
        + "\t\t\t</layers>\n\t\t</page>\n\t</pagelist>\n"
        + "</kmt_document_structure>\n</kmt_document>\n</vkd_data>\n";
}
