/*
 * Builds whole HTML documents as strings. PageHead opens the document and leaves the body open;
 * RenderRefusalPage and Render append their content and close it. Names, commands, notices and
 * headings go through EscapeHtml on their way in, while the formatted run time is inserted as it
 * is. HomePage refers to the account and runs without copying them, so both must outlive it and
 * stay unchanged while Render reads them.
 */
#include "standin/HomePage.h"

namespace standin {

// Reads the input once and writes to a separate string, so an ampersand it has just written is not
// escaped again. Bytes of multi-byte UTF-8 characters never equal one of the five and pass
// unchanged.
std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

namespace {

std::string PageHead() {
    return "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<title>Vantrel (local stand-in)</title>"
           "<style>body{font-family:sans-serif;max-width:42em;margin:2em auto;padding:0 1em;line-height:1.4}"
           "summary{font-size:1.5em;cursor:pointer}form{margin:1em 0}input{font-size:1.2em;width:8em}"
           "button{font-size:1.2em}.notice{border:1px solid #888;padding:.5em 1em}"
           "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.2em .6em;text-align:left}</style>"
           "</head><body>\n<h1>Vantrel</h1>\n";
}

} // namespace

std::string RenderRefusalPage(std::string_view heading, std::string_view advice) {
    return PageHead() + "<h2>" + EscapeHtml(heading) + "</h2>\n<p>" + EscapeHtml(advice) + "</p>\n</body></html>\n";
}

std::string HomePage::Render() const {
    std::string html = PageHead();
    if (!notice.empty()) html += "<p class=\"notice\">" + EscapeHtml(notice) + "</p>\n";

    // A notice unfolds the pair form, so after a pairing attempt the code field is in view without
    // another click.
    html += notice.empty() ? "<details>" : "<details open>";
    // The handler of the post has to read the field as "code". The numeric input mode only
    // suggests a keypad and "required" is enforced by the browser alone, so the server can still
    // receive empty or non-numeric text.
    html += "<summary>" + EscapeHtml(account.GetUserName()) + "</summary>\n"
            "<form method=\"post\" action=\"/pair/confirm\"><label>Pair code "
            "<input name=\"code\" inputmode=\"numeric\" autocomplete=\"off\" required></label> "
            "<button type=\"submit\">Pair</button></form></details>\n";

    html += "<h2>Computers</h2>\n<ul>\n";
    for (const Computer& computer : account.GetComputers()) {
        html += "<li>" + EscapeHtml(computer.name) + ":";
        // Gives "Workstation: Shutdown, Lock screen": a space before the first command, a comma
        // before the later ones. A computer without commands ends at its colon.
        const char* separator = " ";
        for (const std::string& command : computer.commands) {
            html += separator + EscapeHtml(command);
            separator = ", ";
        }
        html += "</li>\n";
    }
    html += "</ul>\n<h2>Runs received</h2>\n";

    if (runs.empty()) {
        html += "<p>None yet.</p>\n";
    } else {
        html += "<table><tr><th>Time (UTC)</th><th>Computer</th><th>Command</th></tr>\n";
        // Rows keep the order of runs; nothing is sorted here.
        for (const RunRecord& run : runs) {
            html += "<tr><td>" + FormatUtcTime(run.time) + "</td><td>" + EscapeHtml(run.computer) + "</td><td>" +
                    EscapeHtml(run.trigger) + "</td></tr>\n";
        }
        html += "</table>\n";
    }
    html += "<p><a href=\"/\">Refresh</a></p>\n</body></html>\n";
    return html;
}

} // namespace standin
