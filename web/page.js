// The page's side of the game (emscripten's --pre-js): the query as the
// game's arguments, the kept directory in IndexedDB, the canvas fitted to
// the visual viewport, the one Pause button, and the few things only the
// page can do (full screen, the focus, writing the kept files through,
// reporting to the console for tests). Every menu is the game's own.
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

    // The canvas fills the visual viewport (what is shown of the page, less
    // an on-screen keyboard, a pinch's zoom, the browser's own bars) inside
    // the safe area's insets (a notch, rounded corners), so that the HUD and
    // the screens, drawn by the game inside the canvas, stay clear of them.
    // The drawing buffer follows this CSS size at the device pixel ratio
    // (times the picture's scale) at the next animation frame
    // (followCanvasSize in page_main.cpp), so nothing is stretched.
    var inset = function (style, side) { return parseFloat(style['padding' + side]) || 0; };
    var fitCanvas = function () {
        var canvas = $('canvas');
        if (canvas === null) {
            return;
        }
        var view = window.visualViewport;
        var left = view ? view.offsetLeft : 0;
        var top = view ? view.offsetTop : 0;
        var width = view ? view.width : window.innerWidth;
        var height = view ? view.height : window.innerHeight;
        var safe = getComputedStyle($('safe-area'));
        var l = inset(safe, 'Left'), r = inset(safe, 'Right'), t = inset(safe, 'Top'), b = inset(safe, 'Bottom');
        canvas.style.left = (left + l) + 'px';
        canvas.style.top = (top + t) + 'px';
        canvas.style.width = Math.max(1, Math.floor(width - l - r)) + 'px';
        canvas.style.height = Math.max(1, Math.floor(height - t - b)) + 'px';
        var pause = $('pause');
        pause.style.top = (top + t + 4) + 'px';
        pause.style.left = (left + l + 4) + 'px';
    };
    var followViewport = function () {
        fitCanvas();
        ['resize', 'orientationchange', 'fullscreenchange'].forEach(function (name) {
            window.addEventListener(name, fitCanvas);
        });
        if (window.visualViewport) {
            window.visualViewport.addEventListener('resize', fitCanvas);
            window.visualViewport.addEventListener('scroll', fitCanvas);
        }
        // A pinch or a double tap would zoom the page instead of playing.
        document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
        document.addEventListener('dblclick', function (e) { e.preventDefault(); });
    };

    // Full screen is the whole page, so that the pause button stays on it.
    var fullscreenShown = function () { return document.fullscreenElement !== null && document.fullscreenElement !== undefined; };
    var enterFullscreen = function () {
        var root = document.documentElement;
        if (fullscreenShown() || !root.requestFullscreen) {
            return;
        }
        root.requestFullscreen().then(function () {
            // A phone plays its game across; where a browser refuses
            // (desktops, iOS) the page stays as it is held.
            if (screen.orientation && screen.orientation.lock) {
                screen.orientation.lock('landscape').catch(function () {});
            }
        }).catch(function (e) { say('no full screen: ' + e.message); });
    };

    var page = {
        fitCanvas: fitCanvas,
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
            if (fullscreenShown()) {
                document.exitFullscreen();
            } else {
                enterFullscreen();
            }
        },
        // The game's Options asked for full screen on or off (from the key
        // or the tap that chose it, a gesture the browser still counts).
        wantFullscreen: function (on) {
            if (on !== fullscreenShown()) {
                on ? enterFullscreen() : document.exitFullscreen();
            }
        },
        fullscreenShown: fullscreenShown,
        // The game's Options asked for the pointer lock on or off.
        wantPointerLock: function (on) {
            var locked = document.pointerLockElement === Module.canvas;
            if (on && !locked) {
                // Refused, it may throw, reject, or send pointerlockerror.
                try {
                    var asked = Module.canvas.requestPointerLock();
                    if (asked && asked.catch) {
                        asked.catch(function () {});
                    }
                } catch (e) {
                    say('the browser did not lock the pointer');
                    Module._stompwick_pointer_locked(0);
                }
            } else if (!on && locked) {
                document.exitPointerLock();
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
        // A replay's progress, while it runs between the animation frames.
        replayProgress: function (done, total) {
            var note = $('replay-note');
            note.hidden = false;
            note.textContent = done < total ? 'Replaying: frame ' + done + ' of ' + total
                : 'Replayed ' + total + ' frames';
        },
    };

    var setUpPage = function () {
        var pause = $('pause');
        noFocus(pause);
        pause.addEventListener('click', function () {
            Module._stompwick_pause();
            // A touch screen plays full screen; a desktop's browser keeps
            // its window (Options and Alt+Enter give full screen there).
            if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) {
                enterFullscreen();
            }
        });
        // Leaving the page or its tab pauses a game (the Options say
        // whether, and whether it mutes), as the desktop window does.
        var away = function () { Module._stompwick_focus(0); };
        var back = function () { Module._stompwick_focus(1); };
        window.addEventListener('blur', away);
        window.addEventListener('focus', back);
        document.addEventListener('visibilitychange', function () { document.hidden ? away() : back(); });
        // The browser's Escape leaves full screen and lets the pointer go,
        // and may keep the key from the page: in a game that is Pause.
        document.addEventListener('fullscreenchange', function () {
            Module._stompwick_fullscreen(fullscreenShown() ? 1 : 0);
        });
        document.addEventListener('pointerlockchange', function () {
            Module._stompwick_pointer_locked(document.pointerLockElement === Module.canvas ? 1 : 0);
        });
        document.addEventListener('pointerlockerror', function () {
            say('the browser did not lock the pointer');
            Module._stompwick_pointer_locked(0);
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
            window.removeEventListener('touchend', heard);
        };
        window.addEventListener('keydown', heard);
        window.addEventListener('mousedown', heard);
        window.addEventListener('touchend', heard);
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
    Module.onRuntimeInitialized = setUpPage;
    followViewport();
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
