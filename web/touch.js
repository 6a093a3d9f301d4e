// The canvas's touches for the game (web/page_touch.cpp): each finger's
// start, moves and end, its point in the drawing buffer's pixels, and the
// buffer's pixels per CSS pixel before a finger lands, so that the game
// draws its touch controls at a finger's size. The page scrolls, zooms and
// makes up mouse events from none of them.
'use strict';

(function () {
    var canvas = null;
    // The browser's identifiers can be large; the game is told small ones,
    // each kept while its finger is down.
    var ids = {};

    function ready() {
        return typeof Module !== 'undefined' && typeof Module._stompwick_touch === 'function' &&
            (Module.calledRun === undefined || Module.calledRun);
    }

    function freeId() {
        var used = {};
        Object.keys(ids).forEach(function (k) { used[ids[k]] = true; });
        for (var i = 0; ; ++i) {
            if (!used[i]) {
                return i;
            }
        }
    }

    function tell(phase, touch, rect) {
        var sx = rect.width > 0 ? canvas.width / rect.width : 1;
        var sy = rect.height > 0 ? canvas.height / rect.height : 1;
        var x = Math.round((touch.clientX - rect.left) * sx);
        var y = Math.round((touch.clientY - rect.top) * sy);
        var id = ids[touch.identifier];
        if (phase === 0) {
            if (id === undefined) {
                id = freeId();
                ids[touch.identifier] = id;
            }
            Module._stompwick_touch_scale(Math.round(sx * 100));
        } else if (id === undefined) {
            return;
        }
        Module._stompwick_touch(phase, id, x, y);
        if (phase === 2) {
            delete ids[touch.identifier];
        }
    }

    function handler(phase) {
        return function (e) {
            e.preventDefault();
            if (!ready()) {
                return;
            }
            var rect = canvas.getBoundingClientRect();
            for (var i = 0; i < e.changedTouches.length; ++i) {
                tell(phase, e.changedTouches[i], rect);
            }
        };
    }

    function attach() {
        canvas = document.getElementById('canvas');
        if (!canvas) {
            return;
        }
        canvas.style.touchAction = 'none';
        var options = {passive: false};
        canvas.addEventListener('touchstart', handler(0), options);
        canvas.addEventListener('touchmove', handler(1), options);
        canvas.addEventListener('touchend', handler(2), options);
        canvas.addEventListener('touchcancel', handler(2), options);
    }

    if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', attach);
    } else {
        attach();
    }
})();
