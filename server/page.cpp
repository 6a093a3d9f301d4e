// The service's own page: the tables of this version, all time, today's
// city and per monster, each row with a Watch link into the game's page.
// Names are set as text, never as markup. And the game's page itself,
// from the same origin.
#include "server/service.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include <httplib.h>

namespace stompwick::scores {

void serveSite(httplib::Server& server, const std::string& dir)
{
    // The page's own files, at the top of DIR, by the types a browser
    // insists on (a script, a wasm streamed only as application/wasm, the
    // manifest that makes the page installable). Nothing else of DIR: a
    // build tree's cache and makefiles are no part of the site.
    static constexpr std::pair<const char*, const char*> kTypes[] = {
        {"html", "text/html"},
        {"js", "text/javascript"},
        {"wasm", "application/wasm"},
        {"data", "application/octet-stream"},
        {"webmanifest", "application/manifest+json"},
        {"png", "image/png"},
        {"rec", "text/plain"},
    };
    server.Get(R"(/([A-Za-z0-9_-][A-Za-z0-9_.-]*)?)", [dir](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1].length() > 0 ? req.matches[1].str() : "index.html";
        const std::size_t dot = name.rfind('.');
        const char* type = nullptr;
        for (const auto& [known, itsType] : kTypes) {
            if (dot != std::string::npos && name.compare(dot + 1, std::string::npos, known) == 0) {
                type = itsType;
            }
        }
        std::error_code ec;
        const bool file = type != nullptr && std::filesystem::is_regular_file(dir + "/" + name, ec);
        std::ifstream in;
        if (file) {
            in.open(dir + "/" + name, std::ios::binary);
        }
        const std::string body = in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
        if (!file || !in || in.bad()) {
            res.status = 404;
            res.set_content("not part of the site\n", "text/plain; charset=utf-8");
            return;
        }
        res.set_content(body, type);
        // A rebuilt page is fetched anew, never taken from the HTTP cache:
        // the service worker keeps its own copy by the build's version, and
        // a sw.js the browser had cached would hold the old build for a day.
        res.set_header("Cache-Control", "no-cache");
    });
}

const char* scoresPage()
{
    return R"PAGE(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>stompwick scores</title>
<style>
body { font-family: sans-serif; background: #10141c; color: #e8e8e8; margin: 2em; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
p.note { color: #9aa; margin-top: 0; }
section { display: inline-block; vertical-align: top; margin: 0 2em 2em 0; min-width: 22em; }
table { border-collapse: collapse; }
th, td { padding: 0.2em 0.7em; text-align: left; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
tr:nth-child(even) td { background: #1a2030; }
a { color: #8cf; }
.empty { color: #789; font-style: italic; }
</style>
</head>
<body>
<h1>stompwick scores</h1>
<p class="note" id="about">Every run here was checked by replaying its recording.</p>
<div id="tables"></div>
<script>
'use strict';
const boards = [
  {title: 'All time', query: 'board=all'},
  {title: "Today's city", query: 'board=daily'},
  {title: 'Googelon', query: 'board=all&monster=googelon'},
  {title: 'The Vapour', query: 'board=all&monster=vapour'},
  {title: 'Techs', query: 'board=all&monster=techs'},
  {title: 'Flutter', query: 'board=all&monster=flutter'},
];
function cell(row, text, cls) {
  const td = document.createElement('td');
  td.textContent = text;
  if (cls) td.className = cls;
  row.appendChild(td);
  return td;
}
function show(board, data) {
  const section = document.createElement('section');
  const h = document.createElement('h2');
  h.textContent = board.title + (data.day && board.query === 'board=daily' ? ' (' + data.day + ')' : '');
  section.appendChild(h);
  if (!data.runs.length) {
    const p = document.createElement('p');
    p.className = 'empty';
    p.textContent = 'No runs yet.';
    section.appendChild(p);
  } else {
    const table = document.createElement('table');
    const head = table.insertRow();
    ['#', 'Name', 'Monster', 'Score', 'Day', ''].forEach(function (t) {
      const th = document.createElement('th');
      th.textContent = t;
      head.appendChild(th);
    });
    data.runs.forEach(function (run) {
      const row = table.insertRow();
      row.className = 'run';
      cell(row, run.rank, 'n');
      cell(row, run.name === '' ? '(no name)' : run.name, 'name');
      cell(row, run.monster);
      cell(row, run.score, 'n score');
      cell(row, run.day || '');
      const a = document.createElement('a');
      a.textContent = 'Watch';
      a.href = run.watch;
      a.className = 'watch';
      cell(row, '').appendChild(a);
    });
    section.appendChild(table);
  }
  return section;
}
fetch('/api/v1/info').then(function (r) { return r.json(); }).then(function (info) {
  document.getElementById('about').textContent =
    'stompwick ' + info.version + ': every run here was checked by replaying its recording.';
});
Promise.all(boards.map(function (b) {
  return fetch('/api/v1/scores?limit=20&' + b.query).then(function (r) { return r.json(); });
})).then(function (all) {
  const place = document.getElementById('tables');
  all.forEach(function (data, i) { place.appendChild(show(boards[i], data)); });
  document.body.setAttribute('data-loaded', '1');
}).catch(function (e) {
  document.getElementById('tables').textContent = 'The tables did not load: ' + e;
});
</script>
</body>
</html>
)PAGE";
}

} // namespace stompwick::scores
