// The screenshot key in the page (emscripten's --pre-js): the canvas's
// picture as a PNG download. Called right after the step's picture was
// drawn, in the same animation frame: the canvas still holds it, and
// toBlob copies it at once (the encoding follows later).
var stompwickScreenshot = (function () {
    'use strict';
    var two = function (n) { return (n < 10 ? '0' : '') + n; };
    // The desktop's names: they sort by the local time of the shot.
    var fileName = function (d) {
        return 'stompwick-' + d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) + '-' +
            two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds()) + '.png';
    };
    // The line on the game's screen, and on the console for the tests.
    var note = function (text) {
        console.log('stompwick-page: ' + text);
        Module.ccall('stompwick_platform_note', null, ['string'], [text]);
    };
    return {
        take: function () {
            var canvas = document.getElementById('canvas');
            var name = fileName(new Date());
            if (!canvas || !canvas.toBlob) {
                note('Screenshot not saved: this browser cannot turn the picture into a file');
                return;
            }
            canvas.toBlob(function (blob) {
                if (!blob) {
                    note('Screenshot not saved: the browser gave no picture');
                    return;
                }
                var url = URL.createObjectURL(blob);
                var link = document.createElement('a');
                link.href = url;
                link.download = name;
                link.hidden = true;
                document.body.appendChild(link);
                link.click();
                link.remove();
                // The download has the picture long before this.
                setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
                note('Screenshot downloaded: ' + name);
            }, 'image/png');
        }
    };
})();
