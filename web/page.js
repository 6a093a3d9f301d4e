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
    // How long a recording asked for by ?replay= may take to come.
    var replayWaitSeconds = 20;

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

    // The Keys dialog: every action and its keys, as the desktop's Controls
    // dialog has them. A click on the keys waits for one key and binds it
    // alone (Escape keeps the old ones), "+" adds a key, "x" leaves the
    // action without one. A gamepad's button binds as a key does. While it
    // is open the keys and the pad are the dialog's.
    var keysDialog = {
        open: false,
        waiting: -1,
        adding: false,
        shown: null,
        show: function () {
            keysDialog.open = true;
            keysDialog.waiting = -1;
            keysDialog.shown = null;
            $('keys-dialog').hidden = false;
            $('keys').classList.add('on');
            keysDialog.follow();
        },
        hide: function () {
            keysDialog.open = false;
            keysDialog.waiting = -1;
            $('keys-dialog').hidden = true;
            $('keys').classList.remove('on');
        },
        // A change reaches the game at its next step: the table follows
        // the game's own bindings while the dialog is open.
        follow: function () {
            if (!keysDialog.open) {
                return;
            }
            var text = Module.ccall('stompwick_bindings_text', 'string', [], []);
            if (text !== keysDialog.shown) {
                keysDialog.shown = text;
                keysDialog.build(text);
            }
            requestAnimationFrame(keysDialog.follow);
        },
        wait: function (row, adding) {
            keysDialog.waiting = row;
            keysDialog.adding = adding;
            keysDialog.build(keysDialog.shown);
        },
        build: function (text) {
            var table = $('keys-table');
            table.textContent = '';
            text.split('\n').filter(function (l) { return l !== ''; }).forEach(function (line, row) {
                var fields = line.split('\t');
                var tr = table.insertRow();
                tr.insertCell().textContent = fields[0];
                var cell = function (label, className, onClick) {
                    var button = document.createElement('button');
                    button.textContent = label;
                    button.className = className;
                    noFocus(button);
                    button.addEventListener('click', onClick);
                    tr.insertCell().appendChild(button);
                    return button;
                };
                var keys = cell(keysDialog.waiting === row ? 'press a key...' : fields[1], 'keys',
                    function () { keysDialog.wait(row, false); });
                keys.classList.toggle('waiting', keysDialog.waiting === row);
                cell('+', 'add', function () { keysDialog.wait(row, true); });
                cell('x', 'clear', function () { Module._stompwick_clear_keys(row); });
                var conflict = tr.insertCell();
                conflict.className = 'conflict';
                conflict.textContent = fields[2] ? 'also ' + fields[2] : '';
            });
        },
        // The key the dialog waits for, in the game's codes; 0 keeps the
        // old ones.
        take: function (code) {
            if (keysDialog.waiting < 0) {
                return;
            }
            var row = keysDialog.waiting;
            keysDialog.waiting = -1;
            if (code !== 0) {
                Module._stompwick_bind_key(row, code, keysDialog.adding ? 1 : 0);
            }
            keysDialog.build(keysDialog.shown);
        },
        onKey: function (e) {
            if (!keysDialog.open) {
                return;
            }
            // Other keys stay the browser's (F5 still reloads); the game
            // leaves them alone while the dialog is open.
            if (keysDialog.waiting < 0 && e.keyCode !== 27) {
                return;
            }
            e.preventDefault();
            e.stopImmediatePropagation();
            if (keysDialog.waiting >= 0) {
                keysDialog.take(e.keyCode === 27 ? 0 : Module._stompwick_key_code(e.keyCode, e.ctrlKey ? 1 : 0));
            } else {
                // After this key's turn: the game must not take it for Quit.
                setTimeout(keysDialog.hide, 0);
            }
        },
    };

    var page = {
        // The name box and the Keys dialog take the keys while they are used.
        typing: function () {
            var active = document.activeElement;
            return keysDialog.open || (active !== null && active.tagName === 'INPUT' && active.type === 'text');
        },
        // The gamepad is the Keys dialog's while it is open: a button
        // pressed then is the key it may be waiting for.
        keysDialogOpen: function () { return keysDialog.open; },
        dialogKey: function (code) { keysDialog.take(code); },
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
        // A replay's progress, while it runs between the animation frames.
        replayProgress: function (done, total) {
            var note = $('replay-note');
            note.hidden = false;
            note.textContent = done < total ? 'Replaying: frame ' + done + ' of ' + total
                : 'Replayed ' + total + ' frames';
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
        $('keys').addEventListener('click', function () {
            keysDialog.open ? keysDialog.hide() : keysDialog.show();
        });
        $('keys-defaults').addEventListener('click', function () { Module._stompwick_default_keys(); });
        $('keys-close').addEventListener('click', keysDialog.hide);
        noFocus($('keys-defaults'));
        noFocus($('keys-close'));
        // Before the game's own handler, which leaves the keys alone while
        // the dialog is open.
        window.addEventListener('keydown', keysDialog.onKey, true);
        $('fullscreen').addEventListener('click', page.toggleFullscreen);
        $('lock').addEventListener('click', function () { Module.canvas.requestPointerLock(); });
        $('choose-name').addEventListener('click', function () { page.askName(false); });
        $('name-form').addEventListener('submit', function (e) {
            e.preventDefault();
            Module.ccall('stompwick_name', null, ['string'], [$('name').value]);
            $('name-form').classList.remove('asking');
            $('name').blur();
        });
        // A modifier alone does not count as a gesture for the browser's
        // sound, so the note stays until a key or a click that does.
        var heard = function (e) {
            if (e.type === 'keydown' && ['Shift', 'Control', 'Alt', 'Meta'].indexOf(e.key) >= 0) {
                return;
            }
            $('sound-note').hidden = true;
            window.removeEventListener('keydown', heard);
            window.removeEventListener('mousedown', heard);
        };
        window.addEventListener('keydown', heard);
        window.addEventListener('mousedown', heard);
    };

    // When the browser gives no WebGL 2 context, or takes it away for a
    // while, the page says so in words over the canvas, not only on the
    // console: the player sees a black page otherwise.
    var glNote = function (text) {
        var note = $('gl-note');
        if (note === null) {
            note = document.createElement('div');
            note.id = 'gl-note';
            note.setAttribute('role', 'alert');
            note.style.cssText = 'position: fixed; left: 50%; top: 50%; transform: translate(-50%, -50%); ' +
                'max-width: min(34em, 90vw); padding: 14px 18px; background: #1b1d26; border: 1px solid #666; ' +
                'font: 16px/1.4 sans-serif; color: #ddd; z-index: 5; box-sizing: border-box;';
            document.body.appendChild(note);
        }
        note.hidden = text === '';
        note.textContent = text;
    };
    page.noWebGl = function () {
        glNote('This browser gives the page no WebGL 2 context, which the game draws with. ' +
               'Try another browser (a recent Chrome, Edge, Firefox or Safari), switch on hardware ' +
               'acceleration in its settings, update the graphics driver, or close other tabs that draw ' +
               'in 3D and reload.');
    };
    page.contextLost = function (lost) {
        glNote(lost ? 'The browser took the picture away for a moment (its WebGL context was lost); ' +
                      'the game goes on and the picture comes back when the browser gives it back.' : '');
    };

    // The service worker keeps the page's files for a visit without the
    // network (sw.js); browsers allow one only in a secure context, which
    // this machine's own address is.
    if ('serviceWorker' in navigator && window.isSecureContext) {
        navigator.serviceWorker.register('sw.js').then(function () {
            return navigator.serviceWorker.ready;
        }).then(function () {
            say('the page is kept for offline visits');
        }).catch(function (error) {
            say('the page cannot be kept for offline visits: ' + error.message);
        });
    }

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
            // A server that never answers must not leave the page silent:
            // the fetch gives up, says so, and the replay reports no file.
            var giveUp = new AbortController();
            var timer = setTimeout(function () { giveUp.abort(); }, replayWaitSeconds * 1000);
            fetch(params.get('replay'), {signal: giveUp.signal}).then(function (response) {
                if (!response.ok) {
                    throw new Error(params.get('replay') + ': ' + response.status + ' ' + response.statusText);
                }
                return response.arrayBuffer();
            }).then(function (bytes) {
                FS.writeFile('/replay.rec', new Uint8Array(bytes));
            }).catch(function (error) {
                say('the recording could not be fetched: ' +
                    (giveUp.signal.aborted ? 'no answer within ' + replayWaitSeconds + ' s' : error.message));
            }).finally(function () {
                clearTimeout(timer);
                removeRunDependency('replay');
            });
        }
    });
    Module.onRuntimeInitialized = setUpBar;
    // The picture's scale (auto, 100, 75 or 50 per cent of the canvas's
    // size in device pixels): ?scale= chooses it, and this browser keeps
    // it for the visits after.
    Module.postRun = Module.postRun || [];
    Module.postRun.push(function () {
        var kept = 'stompwick-picture-scale';
        // A browser that keeps no local storage for the page (it throws
        // then) still takes ?scale= for this visit.
        var stored = null;
        try {
            stored = localStorage.getItem(kept);
        } catch (e) {
            stored = null;
        }
        var chosen = params.get('scale') || stored || 'auto';
        if (Module.ccall('stompwick_picture_scale_setting', 'number', ['string'], [chosen]) !== 1) {
            say('no picture scale ' + chosen + ' (auto, 100, 75 or 50)');
        } else if (chosen !== stored) {
            try {
                localStorage.setItem(kept, chosen);
            } catch (e) {
                say('the picture scale cannot be kept: ' + e.message);
            }
        }
    });
    return page;
})();
