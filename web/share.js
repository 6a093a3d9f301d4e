// Finished games to the score service from the page (emscripten's --pre-js,
// beside page.js). The game hands a finished game's recording to submit()
// (web/page_share.cpp); it is kept in IndexedDB first and then posted, in
// the background, to the service at the page's own origin (or the one
// ?scores=URL names). What the service took or refused for good leaves
// IndexedDB and its answer goes to the game, for the summary; with no
// server or no network it waits there and goes later: at the next start,
// when the browser says it is online again, and after the next game. One
// sending at a time, oldest first, so each waits to be sent at most once at
// a time (and a game sent twice is one run anyway: the service knows a
// recording by its content).
var stompwickShare = (function () {
    'use strict';
    var params = new URLSearchParams(location.search);
    var server = (params.get('scores') || location.origin).replace(/\/+$/, '');
    var say = function (text) { console.log('stompwick-page: share: ' + text); };
    var ready = false;
    var sending = false;
    var sendAgain = false;
    var opened = null;

    var database = function () {
        if (opened === null) {
            opened = new Promise(function (resolve, reject) {
                var request = indexedDB.open('stompwick-share', 1);
                request.onupgradeneeded = function () {
                    request.result.createObjectStore('waiting', {autoIncrement: true});
                };
                request.onsuccess = function () { resolve(request.result); };
                request.onerror = function () { reject(request.error); };
            });
        }
        return opened;
    };
    // One transaction on the store; `work` makes its request, whose result
    // comes once the transaction is done.
    var transact = function (mode, work) {
        return database().then(function (db) {
            return new Promise(function (resolve, reject) {
                var tx = db.transaction('waiting', mode);
                var request = work(tx.objectStore('waiting'));
                tx.oncomplete = function () { resolve(request.result); };
                tx.onerror = function () { reject(tx.error); };
                tx.onabort = function () { reject(tx.error); };
            });
        });
    };
    var keep = function (text) {
        return transact('readwrite', function (store) { return store.add({text: text, made: Date.now()}); });
    };
    var drop = function (key) {
        return transact('readwrite', function (store) { return store.delete(key); });
    };
    var keys = function () {
        return transact('readonly', function (store) { return store.getAllKeys(); });
    };
    var read = function (key) {
        return transact('readonly', function (store) { return store.get(key); });
    };

    var tell = function (accepted, body) {
        var number = function (name) { return typeof body[name] === 'number' ? body[name] : 0; };
        Module.ccall('stompwick_share_answer', null,
                     ['number', 'number', 'number', 'number', 'number', 'string', 'string'],
                     [accepted ? 1 : 0, number('rank'), number('of'), number('daily_rank'), number('daily_of'),
                      String(body.error || (accepted ? '' : 'refused')), String(body.reason || '')]);
    };

    // Posts a recording: `done` when the service took it or refused it for
    // good (then `report` says so and hands the answer to the game), not
    // when it must wait (busy); a failed fetch (no server, no network)
    // rejects.
    var post = function (text) {
        return fetch(server + '/api/v1/runs', {method: 'POST', headers: {'Content-Type': 'text/plain'}, body: text})
            .then(function (response) {
                return response.json().catch(function () { return {}; }).then(function (body) {
                    if (response.status === 200 || response.status === 201) {
                        return {done: true, report: function () {
                            say('sent: run ' + body.id + ', score ' + body.score + ', world rank ' + body.rank +
                                ' of ' + body.of);
                            tell(true, body);
                        }};
                    }
                    // Refused for good: sending it again would get the same answer.
                    if ([400, 410, 413, 422].indexOf(response.status) >= 0) {
                        return {done: true, report: function () {
                            say('refused (' + response.status + '): ' + (body.reason || body.error || ''));
                            tell(false, body);
                        }};
                    }
                    say('the service is busy (' + response.status + '); the game waits');
                    return {done: false};
                });
            });
    };

    // Sends one kept game: true when it is done with, false when it must
    // wait.
    var sendOne = function (key) {
        return read(key).then(function (entry) {
            if (!entry) {
                return true; // another tab of the page sent it
            }
            return post(entry.text).then(function (result) {
                if (!result.done) {
                    return false;
                }
                return drop(key).then(function () {
                    result.report();
                    return true;
                });
            }, function (error) {
                say('no score service at ' + server + ' (' + error.message + '); the game waits');
                return false;
            });
        });
    };

    var flush = function () {
        if (!ready) {
            return;
        }
        if (sending) {
            sendAgain = true;
            return;
        }
        sending = true;
        keys().then(function (waiting) {
            var chain = Promise.resolve(true);
            waiting.forEach(function (key) {
                chain = chain.then(function (goOn) { return goOn ? sendOne(key) : false; });
            });
            return chain.then(function () { return keys(); }).then(function (left) {
                if (left.length > 0) {
                    say(left.length + ' waiting in IndexedDB');
                }
            });
        }).catch(function (error) {
            say('IndexedDB failed: ' + error);
        }).then(function () {
            sending = false;
            if (sendAgain) {
                sendAgain = false;
                flush();
            }
        });
    };

    window.addEventListener('online', flush);

    return {
        // The game runs: what waits from earlier visits goes.
        ready: function () {
            ready = true;
            flush();
        },
        // A finished game's recording; kept before it is sent, so closing
        // the tab loses nothing. Never waits.
        submit: function (text) {
            keep(text).then(function () {
                say('kept a finished game');
                flush();
            }, function (error) {
                // No IndexedDB (a private window may refuse it): sent once
                // now, and lost if that fails.
                say('the finished game could not be kept (' + error + '); sent without keeping it');
                post(text).then(function (result) {
                    if (result.done) {
                        result.report();
                    }
                }, function (failure) {
                    say('no score service at ' + server + ' (' + failure.message + '); the game is lost');
                });
            });
            return true;
        },
        // For tests: how many wait.
        waiting: function () { return keys().then(function (k) { return k.length; }); },
        server: server,
    };
})();
