// The service's own page: the tables of this version, all time, today's
// city and per monster, each row with a Watch link into the game's page.
// Names are set as text, never as markup. And the game's page itself,
// from the same origin.
#include "server/service.h"

#include <httplib.h>

namespace stompwick::scores {

void serveSite(httplib::Server& server, const std::string& dir)
{
    // The types a browser insists on: a script, a module's wasm streamed
    // only as application/wasm, and the manifest that makes the page
    // installable.
    const std::pair<const char*, const char*> types[] = {
        {"html", "text/html"},
        {"js", "text/javascript"},
        {"wasm", "application/wasm"},
        {"data", "application/octet-stream"},
        {"webmanifest", "application/manifest+json"},
        {"png", "image/png"},
        {"rec", "text/plain"},
    };
    for (const auto& [extension, type] : types) {
        server.set_file_extension_and_mimetype_mapping(extension, type);
    }
    server.set_mount_point("/", dir);
    // A rebuilt page is fetched anew, never taken from the HTTP cache: the
    // service worker keeps its own copy by the build's version, and a sw.js
    // the browser had cached would hold the old build for a day.
    server.set_file_request_handler([](const httplib::Request&, httplib::Response& res) {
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
