// The page's side of the game (emscripten's --pre-js): the query as the
// game's arguments, the kept directory in IndexedDB, the bar of choices,
// and the few things only the page can do (full screen, the pointer lock,
// writing the kept files through, reporting to the console for tests).
var stompwickPage = (function () {
    'use strict';
    var params = new URLSearchParams(location.search);
    var flushing = false;
    var flushAgain = false;
    var say = function (text) { console.log('stompwick-page: ' + text); };

    window.addEventListener('error', function (e) {
        say('uncaught error: ' + e.message + ' (' + e.filename + ':' + e.lineno + ')');
    });
    window.addEventListener('unhandledrejection', function (e) {
        say('uncaught error: ' + e.reason);
    });

    var $ = function (id) { return document.getElementById(id); };

    // Buttons must not keep the focus: Space and Enter belong to the game.
    var noFocus = function (element) {
        element.addEventListener('mousedown', function (e) { e.preventDefault(); });
    };

    var page = {
        // The name box takes the keys while it is being typed in.
        typing: function () {
            var active = document.activeElement;
            return active !== null && active.tagName === 'INPUT' && active.type === 'text';
        },
        flushKept: function () {
            if (flushing) {
                flushAgain = true;
                return;
            }
            flushing = true;
            FS.syncfs(false, function (error) {
                flushing = false;
                if (error) {
                    say('the kept files could not be written: ' + error);
                } else {
                    say('kept files written');
                }
                if (flushAgain) {
                    flushAgain = false;
                    page.flushKept();
                }
            });
        },
        toggleFullscreen: function () {
            if (document.fullscreenElement) {
                document.exitFullscreen();
            } else if (Module.canvas.requestFullscreen) {
                Module.canvas.requestFullscreen().catch(function (e) { say('no full screen: ' + e.message); });
            }
        },
        titleDrawn: function () {
            say('title drawn ' + Math.round(performance.now()) + ' ms after the page began loading');
        },
        printPicture: function () {
            var url = Module.canvas.toDataURL('image/png');
            for (var i = 0; i < url.length; i += 16000) {
                console.log('stompwick-picture: ' + url.slice(i, i + 16000));
            }
            console.log('stompwick-picture-end');
        },
        followGame: function (detail, sound, music, steering, view, help) {
            $('detail').value = String(detail);
            $('sound').checked = sound !== 0;
            $('music').checked = music !== 0;
            $('steering').checked = steering !== 0;
            $('help').classList.toggle('on', help !== 0);
            var views = document.querySelectorAll('#views button');
            for (var i = 0; i < views.length; ++i) {
                views[i].classList.toggle('on', Number(views[i].dataset.view) === view);
            }
        },
        askName: function (afterGame) {
            $('name-label').textContent = afterGame ? 'Your score is in the table. Name:' : 'Name:';
            $('name-form').classList.add('asking');
            $('name').focus();
            $('name').select();
        },
    };

    var key = function (code) {
        Module._stompwick_key(code, 1);
        Module._stompwick_key(code, 0);
    };

    var setUpBar = function () {
        var bar = $('bar');
        bar.querySelectorAll('button, select, input[type=checkbox]').forEach(noFocus);
        $('detail').addEventListener('change', function (e) {
            Module._stompwick_detail(Number(e.target.value));
            e.target.blur();
        });
        ['sound', 'music', 'steering'].forEach(function (id) {
            var setting = {sound: 'sound', music: 'music', steering: 'pointer-steering'}[id];
            $(id).addEventListener('change', function (e) {
                Module.ccall('stompwick_setting', null, ['string', 'number'], [setting, e.target.checked ? 1 : 0]);
            });
        });
        document.querySelectorAll('#views button').forEach(function (button) {
            button.addEventListener('click', function () { key(Number(button.dataset.key)); });
        });
        $('help').addEventListener('click', function () { key(112); });
        $('fullscreen').addEventListener('click', page.toggleFullscreen);
        $('lock').addEventListener('click', function () { Module.canvas.requestPointerLock(); });
        $('choose-name').addEventListener('click', function () { page.askName(false); });
        $('name-form').addEventListener('submit', function (e) {
            e.preventDefault();
            Module.ccall('stompwick_name', null, ['string'], [$('name').value]);
            $('name-form').classList.remove('asking');
            $('name').blur();
        });
        var heard = function () {
            $('sound-note').hidden = true;
            window.removeEventListener('keydown', heard);
            window.removeEventListener('mousedown', heard);
        };
        window.addEventListener('keydown', heard);
        window.addEventListener('mousedown', heard);
    };

    // The query, as name and value pairs, is what main reads.
    var args = [];
    ['seed', 'replay', 'fast', 'frames', 'record', 'shot', 'bench', 'size'].forEach(function (name) {
        if (params.has(name)) {
            args.push(name, params.get(name) || '1');
        }
    });
    Module.arguments = args;
    Module.canvas = $('canvas');
    Module.print = function (text) { console.log(text); };
    Module.printErr = function (text) { console.log(text); };
    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
        FS.mkdir('/kept');
        FS.mount(IDBFS, {}, '/kept');
        addRunDependency('kept');
        FS.syncfs(true, function (error) {
            if (error) {
                say('the kept files could not be read: ' + error);
            }
            removeRunDependency('kept');
        });
        if (params.has('replay')) {
            addRunDependency('replay');
            fetch(params.get('replay')).then(function (response) {
                if (!response.ok) {
                    throw new Error(params.get('replay') + ': ' + response.status + ' ' + response.statusText);
                }
                return response.arrayBuffer();
            }).then(function (bytes) {
                FS.writeFile('/replay.rec', new Uint8Array(bytes));
            }).catch(function (error) {
                say('the recording could not be fetched: ' + error.message);
            }).finally(function () {
                removeRunDependency('replay');
            });
        }
    });
    Module.onRuntimeInitialized = setUpBar;
    return page;
})();
